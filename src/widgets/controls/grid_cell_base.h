// The interface every grid cell offers, and the state and merge data all cells
// share. Storage of texts and looks is CGridCell's; drawing is the widget's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "widgets/controls/grid_types.h"

namespace kestrova {

class CGridModel;
class CGridCellEditHost;
class CGridDefaultCell;

class CGridCellBase {
 public:
  CGridCellBase() = default;
  virtual ~CGridCellBase() = default;
  CGridCellBase(const CGridCellBase&) = delete;
  CGridCellBase& operator=(const CGridCellBase&) = delete;

  // A fresh cell of the same class (the run-time class of SetCellType).
  virtual std::unique_ptr<CGridCellBase> CreateSameKind() const = 0;

  virtual void SetText(const std::string& text) = 0;
  virtual void SetImage(int image) = 0;
  virtual void SetData(std::intptr_t data) = 0;
  virtual void SetState(int state) { m_nState = state; }
  virtual void SetFormat(int format) = 0;
  virtual void SetTextColor(COLORREF colour) = 0;
  virtual void SetBackColor(COLORREF colour) = 0;
  virtual void SetFont(const GridFont* font) = 0;  // null: the default cell's
  virtual void SetMargin(int margin) = 0;
  virtual void SetGrid(CGridModel* grid) = 0;
  virtual void SetCoords(int /*row*/, int /*col*/) {}

  virtual const std::string& GetText() const = 0;
  virtual const std::string& GetTipText() const { return GetText(); }
  virtual int GetImage() const = 0;
  virtual std::intptr_t GetData() const = 0;
  virtual int GetState() const { return m_nState; }
  virtual int GetFormat() const = 0;
  virtual COLORREF GetTextColor() const = 0;
  virtual COLORREF GetBackColor() const = 0;
  virtual const GridFont* GetFont() const = 0;
  virtual CGridModel* GetGrid() const = 0;
  virtual int GetMargin() const = 0;
  virtual const CGridDefaultCell* GetDefaultCell() const;
  virtual bool IsDefaultFont() const = 0;
  virtual bool IsEditing() const = 0;

  bool IsFocused() const { return (GetState() & GVIS_FOCUSED) != 0; }
  bool IsFixed() const { return (GetState() & GVIS_FIXED) != 0; }
  bool IsFixedCol() const { return (GetState() & GVIS_FIXEDCOL) != 0; }
  bool IsFixedRow() const { return (GetState() & GVIS_FIXEDROW) != 0; }
  bool IsSelected() const { return (GetState() & GVIS_SELECTED) != 0; }
  bool IsReadOnly() const { return (GetState() & GVIS_READONLY) != 0; }
  bool IsModified() const { return (GetState() & GVIS_MODIFIED) != 0; }
  bool IsDropHighlighted() const { return (GetState() & GVIS_DROPHILITED) != 0; }

  virtual void CopyFrom(const CGridCellBase& source);
  virtual void Reset();

  // Editing; the host is the grid that lays the edit window.
  virtual bool Edit(int row, int col, const RECT& rect, POINT point, int id, GridKey key,
                    CGridCellEditHost& host) = 0;
  virtual bool ValidateEdit(const std::string& /*text*/) { return true; }
  virtual void EndEdit(int row, int col, CGridCellEditHost& host);
  virtual void OnEndEdit() = 0;

  // Mouse hooks; the program's cells do nothing in them.
  virtual void OnMouseOver() {}
  virtual void OnClick(POINT /*point*/) {}
  virtual void OnClickDown(POINT /*point*/) {}
  virtual void OnRClick(POINT /*point*/) {}
  virtual void OnDblClick(POINT /*point*/) {}

  // Merging. A cell owns a merge when its own range covers more than itself.
  bool IsShow() const { return !m_bHide; }
  void SetShow(bool show) { m_bHide = !show; }
  const CellRange& GetMergeRange() const { return m_MergeRange; }
  void SetMergeRange(const CellRange& range) { m_MergeRange = range; }
  bool IsMergeOwner() const { return m_MergeRange.IsValid() && m_MergeRange.Area() > 1; }
  bool IsMerged() const { return m_bMerged; }
  CellId GetMergeOwner() const { return m_MergeOwner; }
  void SetMergeOwner(CellId owner) {
    m_MergeOwner = owner;
    m_bMerged = owner.row != -1;
  }

 protected:
  int m_nState = 0;

 private:
  CellRange m_MergeRange;
  bool m_bMerged = false;
  CellId m_MergeOwner;
  bool m_bHide = false;
};

}  // namespace kestrova
