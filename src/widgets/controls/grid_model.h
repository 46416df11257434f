// The grid's table without a window: cells, row heights and column widths,
// the four default cells, merges, the state bits, the focus cell and the
// selection, plus the pure rules built on them (the selection as text, how a
// pasted text falls into cells, where the focus goes on a key).
//
// Invariants: every row holds exactly GetColumnCount() cells; the size tables
// have one entry per row and column; a cell's selected bit and its presence in
// the selected-cells map agree; only the focus cell has the focused bit; every
// merge lies inside the table and no two merges overlap.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "widgets/controls/grid_cell_base.h"
#include "widgets/controls/grid_default_cell.h"
#include "widgets/controls/grid_types.h"

namespace kestrova {

class CGridModel {
 public:
  // Which repaint a change asks of the widget: Cell draws the cell at once
  // (with its grid lines again), Invalidate marks it for the next paint.
  enum class RedrawKind { Cell, Invalidate, All };
  using RedrawHook = std::function<void(int row, int col, RedrawKind kind)>;
  using CellFactory = std::unique_ptr<CGridCellBase> (*)();

  CGridModel();
  ~CGridModel();
  CGridModel(const CGridModel&) = delete;
  CGridModel& operator=(const CGridModel&) = delete;

  void SetRedrawHook(RedrawHook hook) { m_RedrawHook = std::move(hook); }

  // Counts.
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  int GetFixedRowCount() const { return m_nFixedRows; }
  int GetFixedColumnCount() const { return m_nFixedCols; }
  bool SetRowCount(int n);
  bool SetColumnCount(int n);
  bool SetFixedRowCount(int n);
  bool SetFixedColumnCount(int n);

  // Sizes in pixels; 0 hides a row or column.
  bool SetRowHeight(int row, int height);
  bool SetColumnWidth(int col, int width);
  int GetRowHeight(int row) const;
  int GetColumnWidth(int col) const;
  int GetFixedRowHeight() const { return static_cast<int>(RowStart(m_nFixedRows)); }
  int GetFixedColumnWidth() const { return static_cast<int>(ColStart(m_nFixedCols)); }
  long long GetVirtualHeight() const { return RowStart(m_nRows); }
  long long GetVirtualWidth() const { return ColStart(m_nCols); }
  // Sum of the heights of the rows before row (widths of the columns before col).
  long long RowStart(int row) const;
  long long ColStart(int col) const;
  // Bumped by every change of a size or count; the geometry caches on it.
  unsigned GetLayoutVersion() const { return m_nLayoutVersion; }

  // Cells.
  bool IsValid(int row, int col) const {
    return row >= 0 && row < m_nRows && col >= 0 && col < m_nCols;
  }
  bool IsValid(CellId cell) const { return IsValid(cell.row, cell.col); }
  CGridCellBase* GetCell(int row, int col) const;
  bool SetItemText(int row, int col, const std::string& text);
  bool SetItemInt(int row, int col, int value);      // "%d"
  bool SetItemFloat(int row, int col, float value);  // "%.2f" of the value widened to double
  std::string GetItemText(int row, int col) const;
  bool SetItem(const GridItem* item);
  int GetItemState(int row, int col) const;
  bool SetItemState(int row, int col, int state);
  bool SetItemBackColor(int row, int col, COLORREF colour);
  bool SetItemFgColor(int row, int col, COLORREF colour);
  bool SetItemFormat(int row, int col, int format);
  // Replaces the cell by one of class T, keeping what the old one held.
  template <class T>
  bool SetCellType(int row, int col) {
    return SetCellType(row, col, [] { return std::unique_ptr<CGridCellBase>(new T()); });
  }
  bool SetCellType(int row, int col, CellFactory factory);
  // The class of cells made from now on.
  void SetDefaultCellType(CellFactory factory) { m_CellFactory = factory; }
  // False (and nothing changes) for a range outside the table, of one cell, or
  // overlapping another merge.
  bool MergeCells(int minRow, int minCol, int maxRow, int maxCol);
  void SetModified(bool modified = true, int row = -1, int col = -1);
  bool GetModified(int row = -1, int col = -1) const;
  void DeleteAllCells();

  // The program's own count of rows that carry data; the grid never reads it.
  void SetUsedRowCount(int n) { m_nUsedRows = n; }
  int GetUsedRowCount() const { return m_nUsedRows; }

  // Default cells: normal, fixed column, fixed row, fixed both.
  CGridDefaultCell* GetDefaultCell(bool fixedRow, bool fixedCol) const;

  // Behaviour flags.
  bool IsEditable() const { return m_bEditable; }
  void SetEditable(bool editable) { m_bEditable = editable; }
  bool GetListMode() const { return m_bListMode; }
  void SetListMode(bool on) { m_bListMode = on; }
  bool GetSingleRowSelection() const { return m_bSingleRowSelection; }
  void SetSingleRowSelection(bool on) { m_bSingleRowSelection = on; }
  bool IsSelectable() const { return m_bEnableSelection; }
  void EnableSelection(bool on) { m_bEnableSelection = on; }

  // Focus and selection.
  CellId GetFocusCell() const { return m_idCurrentCell; }
  CellId SetFocusCell(int row, int col);
  CellId SetFocusCell(CellId cell) { return SetFocusCell(cell.row, cell.col); }
  void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint = false,
                        bool select = true);
  void SetSelectedRange(const CellRange& range, bool forceRepaint = false, bool select = true) {
    SetSelectedRange(range.minRow, range.minCol, range.maxRow, range.maxCol, forceRepaint, select);
  }
  void SelectAllCells();
  void SelectCells(CellId cell, bool forceRepaint = false, bool select = true);
  void ResetSelectedRange();
  bool IsCellSelected(int row, int col) const;
  CellRange GetSelectedCellRange() const;
  std::size_t GetSelectedCount() const { return m_SelectedCellMap.size(); }
  std::vector<CellId> GetSelectedCells() const;
  bool IsCellEditable(int row, int col) const;
  CellId GetSelectionStartCell() const { return m_SelectionStartCell; }
  void SetSelectionStartCell(CellId cell) { m_SelectionStartCell = cell; }
  // The selection kept by Ctrl during a mouse selection.
  void ClearPreviousSelection() { m_PrevSelectedCellMap.clear(); }
  void KeepSelectionAsPrevious() { m_PrevSelectedCellMap = m_SelectedCellMap; }

  // The selection as tab- and line-separated text; nullopt when the selection
  // is empty or no longer lies in the table.
  std::optional<std::string> GetSelectionText() const;

  // Where a pasted text goes: one field per cell in the table, from (row, col)
  // on, skipping hidden rows and columns; *pasted receives the covered range.
  struct PasteField {
    int row;
    int col;
    std::string text;
  };
  std::vector<PasteField> PlanPaste(int row, int col, std::string_view text,
                                    CellRange* pasted) const;

  // The focus after an arrow key or Tab. toDefault is set when Tab (or
  // Shift+Tab) runs off the last (first) cell and the key is not the grid's.
  CellId NextFocus(CellId focus, int vk, bool shift, bool* toDefault) const;
  int FirstVisibleColumn() const;  // of non-zero width, after the fixed ones; -1 none
  int LastVisibleColumn() const;
  int FirstVisibleRow() const;
  int LastVisibleRow() const;

#ifndef NDEBUG
  // Checks the invariants at the top of this file; on a breach returns false
  // with the first one found in *why.
  bool CheckInvariants(std::string* why = nullptr) const;
#endif

 private:
  using CellMap = std::unordered_map<std::uint64_t, CellId>;
  // 32 bits each, so rows past 65,535 keep keys of their own.
  static std::uint64_t CellKey(int row, int col) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(col)) << 32) |
           static_cast<std::uint32_t>(row);
  }

  std::unique_ptr<CGridCellBase> CreateCell(int row, int col);
  void DestroyCell(int row, int col);
  void Redraw(int row, int col, RedrawKind kind) const {
    if (m_RedrawHook) m_RedrawHook(row, col, kind);
  }
  void LayoutChanged() {
    ++m_nLayoutVersion;
    m_bRowStartDirty = m_bColStartDirty = true;
  }
  static void RefixCell(CGridCellBase& cell, int axisBit, bool nowFixed, bool fixedOnOtherAxis);
  void DissolveMergesOutside();
  void DissolveMerge(CGridCellBase* owner);

  RedrawHook m_RedrawHook;
  int m_nRows = 0;
  int m_nFixedRows = 0;
  int m_nCols = 0;
  int m_nFixedCols = 0;
  std::vector<int> m_arRowHeights;
  std::vector<int> m_arColWidths;
  mutable std::vector<long long> m_RowStart;
  mutable std::vector<long long> m_ColStart;
  mutable bool m_bRowStartDirty = true;
  mutable bool m_bColStartDirty = true;
  unsigned m_nLayoutVersion = 0;
  std::vector<std::vector<std::unique_ptr<CGridCellBase>>> m_RowData;
  CellFactory m_CellFactory;
  std::unique_ptr<CGridDefaultCell> m_cellDefault;
  std::unique_ptr<CGridDefaultCell> m_cellFixedColDef;
  std::unique_ptr<CGridDefaultCell> m_cellFixedRowDef;
  std::unique_ptr<CGridDefaultCell> m_cellFixedRowColDef;

  bool m_bEditable = true;
  bool m_bModified = false;
  bool m_bListMode = false;
  bool m_bSingleRowSelection = false;
  bool m_bEnableSelection = true;
  int m_nSortColumn = -1;
  int m_nUsedRows = 2;

  CellId m_idCurrentCell;
  CellId m_SelectionStartCell;
  CellMap m_SelectedCellMap;
  CellMap m_PrevSelectedCellMap;
};

}  // namespace kestrova
