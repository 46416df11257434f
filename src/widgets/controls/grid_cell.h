// The grid's ordinary text cell: text, colours, format, font and margin, each
// falling back to the default cell's when unset.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "widgets/controls/grid_cell_base.h"

namespace kestrova {

// Unset values are kept as markers: -1 for format, margin and image, CLR_DEFAULT for colours, a
// null pointer for the font. Format, margin and font are looked up in the default cell on each
// read, so a cell follows later changes there until it gets a value of its own.
class CGridCell : public CGridCellBase {
 public:
  CGridCell() = default;

  std::unique_ptr<CGridCellBase> CreateSameKind() const override {
    // The new cell is empty and belongs to no grid until SetGrid is called.
    return std::make_unique<CGridCell>();
  }

  void SetText(const std::string& text) override { m_strText = text; }
  void SetImage(int image) override { m_nImage = image; }
  void SetData(std::intptr_t data) override { m_lParam = data; }
  void SetFormat(int format) override { m_nFormat = format; }
  void SetTextColor(COLORREF colour) override { m_crFgClr = colour; }
  void SetBackColor(COLORREF colour) override { m_crBkClr = colour; }
  void SetFont(const GridFont* font) override;
  void SetMargin(int margin) override { m_nMargin = margin; }
  void SetGrid(CGridModel* grid) override { m_pGrid = grid; }

  const std::string& GetText() const override { return m_strText; }
  int GetImage() const override { return m_nImage; }
  std::intptr_t GetData() const override { return m_lParam; }
  int GetFormat() const override;
  // Colours come back as stored, so the caller has to handle CLR_DEFAULT itself.
  COLORREF GetTextColor() const override { return m_crFgClr; }
  COLORREF GetBackColor() const override { return m_crBkClr; }
  const GridFont* GetFont() const override;
  CGridModel* GetGrid() const override { return m_pGrid; }
  int GetMargin() const override;
  bool IsDefaultFont() const override { return !m_plfFont; }
  bool IsEditing() const override { return m_bEditing; }

  void Reset() override;

  bool Edit(int row, int col, const RECT& rect, POINT point, int id, GridKey key,
            CGridCellEditHost& host) override;
  void OnEndEdit() override { m_bEditing = false; }

 protected:
  void SetEditing(bool editing) { m_bEditing = editing; }
  // Lets a derived cell tell an unset -1 from the value that GetFormat resolves; RawMargin does
  // the same for the margin.
  int RawFormat() const { return m_nFormat; }
  int RawMargin() const { return m_nMargin; }

 private:
  std::string m_strText;
  std::intptr_t m_lParam = 0;
  int m_nImage = -1;
  int m_nFormat = -1;
  COLORREF m_crFgClr = CLR_DEFAULT;
  COLORREF m_crBkClr = CLR_DEFAULT;
  // The cell's own copy of the font given to SetFont, so the caller's object need not outlive that
  // call.
  std::unique_ptr<GridFont> m_plfFont;
  int m_nMargin = -1;
  bool m_bEditing = false;
  CGridModel* m_pGrid = nullptr;
};

}  // namespace kestrova
