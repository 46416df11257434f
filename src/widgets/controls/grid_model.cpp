/*
 * Keeps the grid's table in memory: the cells, row and column sizes, fixed bands, focus,
 * selection, merges and the modified marks. Selection is stored twice, as a bit in the cell and as
 * an entry in a map, so changes to that bit go through SetItemState or repair both sides
 * themselves. Methods that shrink the table release focus, selection and cells while the old
 * counts still hold, then lower the counts and dissolve merges that were cut. Pixel offsets are
 * running sums, rebuilt on the first query after they were marked dirty. CheckInvariants spells
 * out in debug builds what has to agree.
 */
#include "widgets/controls/grid_model.h"

#include <algorithm>
#include <new>

#include "core/platform/invariant_guard.h"
#include "core/platform/number_text.h"
#include "widgets/controls/grid_cell.h"

namespace kestrova {
namespace {

// The result is a view into the caller's text, so it must not outlive it. Text of blanks alone
// gives an empty view.
std::string_view TrimBlanks(std::string_view s) {
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::unique_ptr<CGridCellBase> MakeTextCell() { return std::make_unique<CGridCell>(); }

// There is one more start than there are sizes, the last being the total: sizes 20, 0, 30 give 0,
// 20, 20, 50. A hidden row shares its start with the row after it.
void RebuildStarts(const std::vector<int>& sizes, std::vector<long long>& starts) {
  starts.resize(sizes.size() + 1);
  long long sum = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    starts[i] = sum;
    sum += sizes[i];
  }
  starts[sizes.size()] = sum;
}

}  // namespace

CGridModel::CGridModel()
    : m_CellFactory(&MakeTextCell),
      m_cellDefault(std::make_unique<CGridDefaultCell>()),
      m_cellFixedColDef(std::make_unique<CGridDefaultCell>()),
      m_cellFixedRowDef(std::make_unique<CGridDefaultCell>()),
      m_cellFixedRowColDef(std::make_unique<CGridDefaultCell>()) {
  // The default cells do not come from CreateCell, so they are tied to this model here.
  for (CGridDefaultCell* def : {m_cellDefault.get(), m_cellFixedColDef.get(),
                                m_cellFixedRowDef.get(), m_cellFixedRowColDef.get()})
    def->SetGrid(this);
}

CGridModel::~CGridModel() = default;

CGridDefaultCell* CGridModel::GetDefaultCell(bool fixedRow, bool fixedCol) const {
  // The corner case has to be tested first, or a cell fixed both ways would get the fixed-row
  // default.
  if (fixedRow && fixedCol) return m_cellFixedRowColDef.get();
  if (fixedRow) return m_cellFixedRowDef.get();
  if (fixedCol) return m_cellFixedColDef.get();
  return m_cellDefault.get();
}

// ---- counts -------------------------------------------------------------

std::unique_ptr<CGridCellBase> CGridModel::CreateCell(int row, int col) {
  // A missing factory, or one that returns null, leaves an empty slot in the table; this is why
  // code that uses GetCell tests for null even inside the table.
  if (!m_CellFactory) return nullptr;
  std::unique_ptr<CGridCellBase> cell = m_CellFactory();
  if (!cell) return nullptr;
  cell->SetGrid(this);
  cell->SetCoords(row, col);
  // A corner cell collects both axis bits, and RefixCell later relies on them to take one away and
  // keep the other.
  int state = 0;
  if (col < m_nFixedCols) state |= GVIS_FIXED | GVIS_FIXEDCOL;
  if (row < m_nFixedRows) state |= GVIS_FIXED | GVIS_FIXEDROW;
  cell->SetState(state);
  // The cell gets its own copy of the format; a default with a negative raw format hands on 0.
  if (const CGridDefaultCell* def = cell->GetDefaultCell()) cell->SetFormat(def->GetFormat());
  return cell;
}

// The state has to go first: once the slot is empty, SetItemState finds no cell and would leave
// the map entry behind. The row and column must still be inside the current counts.
void CGridModel::DestroyCell(int row, int col) {
  SetItemState(row, col, 0);  // leaves the selection map
  m_RowData[row][col].reset();
}

bool CGridModel::SetRowCount(int n) {
  KESTROVA_INVARIANTS_ON_RETURN(CGridModel);
  if (n < 0) return false;
  if (n == m_nRows) return true;
  if (n < m_nFixedRows) m_nFixedRows = n;
  // Focus is released while its cell still exists, so that SetFocusCell can clear the bit and
  // redraw it.
  if (m_idCurrentCell.row >= n) SetFocusCell(-1, -1);

  bool ok = true;
  try {
    if (n < m_nRows) {
      // m_nRows is lowered after this loop, because DestroyCell reaches cells through GetCell,
      // which rejects rows past the count.
      for (int row = n; row < m_nRows; ++row)
        for (int col = 0; col < m_nCols; ++col) DestroyCell(row, col);
      m_RowData.resize(n);
      m_nRows = n;
      m_arRowHeights.resize(n);
      // Runs after the new count is set, since it judges merges by the current table size.
      DissolveMergesOutside();
    } else {
      // Reserving both vectors up front keeps the two push_back calls below from allocating. A
      // failure can then strike only before a row is added, never between its cells and its
      // height, and m_nRows matches both.
      m_RowData.reserve(n);
      m_arRowHeights.reserve(n);
      // New rows take the height of the plain default cell, including those that land in the fixed
      // band.
      const int height = m_cellDefault->GetHeight();
      while (m_nRows < n) {
        std::vector<std::unique_ptr<CGridCellBase>> rowCells(m_nCols);
        for (int col = 0; col < m_nCols; ++col) rowCells[col] = CreateCell(m_nRows, col);
        m_RowData.push_back(std::move(rowCells));
        m_arRowHeights.push_back(height);
        ++m_nRows;
      }
    }
  } catch (const std::bad_alloc&) {
    ok = false;  // the rows made so far stay
  }
  LayoutChanged();
  SetModified();
  Redraw(-1, -1, RedrawKind::All);
  return ok;
}

bool CGridModel::SetColumnCount(int n) {
  KESTROVA_INVARIANTS_ON_RETURN(CGridModel);
  if (n < 0) return false;
  if (n == m_nCols) return true;
  if (n < m_nFixedCols) m_nFixedCols = n;
  if (m_idCurrentCell.col >= n) SetFocusCell(-1, -1);

  bool ok = true;
  const int old = m_nCols;
  try {
    if (n < old) {
      for (int row = 0; row < m_nRows; ++row)
        for (int col = n; col < old; ++col) DestroyCell(row, col);
    }
    // Existing widths stay; columns added at the end take the default cell's width.
    m_arColWidths.resize(n, m_cellDefault->GetWidth());
    for (int row = 0; row < m_nRows; ++row) {
      m_RowData[row].resize(n);
      for (int col = old; col < n; ++col) m_RowData[row][col] = CreateCell(row, col);
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // Rows that could not grow keep their old length; the table stays square by
  // trimming the others back.
  if (!ok) {
    // Takes the shortest length reached. If growing from 3 to 5 columns fails while row 2 is being
    // resized, that row still has 3 cells, so n becomes 3 and the rows and widths already grown
    // are cut back. The cells dropped here are new and unselected, so the selection map needs no
    // update.
    n = std::min<int>(n, static_cast<int>(m_arColWidths.size()));
    for (auto& rowCells : m_RowData) n = std::min<int>(n, static_cast<int>(rowCells.size()));
    for (auto& rowCells : m_RowData) rowCells.resize(n);
    m_arColWidths.resize(n);
  }
  // The count changes after all rows have the same length; until then GetCell accepts just the old
  // columns.
  m_nCols = n;
  if (n < old) DissolveMergesOutside();
  LayoutChanged();
  SetModified();
  Redraw(-1, -1, RedrawKind::All);
  return ok;
}

// A cell entering or leaving the fixed band of one axis (axisBit is
// GVIS_FIXEDROW or GVIS_FIXEDCOL): it stays GVIS_FIXED while the other axis
// still holds it, and takes the default colours of its new kind.
void CGridModel::RefixCell(CGridCellBase& cell, int axisBit, bool nowFixed, bool fixedOnOtherAxis) {
  // Example: when the fixed rows go to 0 while column 0 stays fixed, the corner cell loses
  // GVIS_FIXEDROW but keeps GVIS_FIXED and GVIS_FIXEDCOL. The other bits pass through unchanged,
  // so writing the state straight to the cell does not upset the selection map.
  int state = cell.GetState();
  if (nowFixed)
    state |= GVIS_FIXED | axisBit;
  else if (fixedOnOtherAxis)
    state &= ~axisBit;
  else
    state &= ~(GVIS_FIXED | axisBit);
  cell.SetState(state);
  cell.SetBackColor(CLR_DEFAULT);
  cell.SetTextColor(CLR_DEFAULT);
}

bool CGridModel::SetFixedRowCount(int n) {
  KESTROVA_INVARIANTS_ON_RETURN(CGridModel);
  if (n < 0) return false;
  if (n == m_nFixedRows) return true;
  // Selection and focus are kept out of the fixed band by SetSelectedRange and SetFocusCell, so
  // they are given up before the band moves. They stay cleared even if the table then cannot grow.
  ClearPreviousSelection();
  SetSelectedRange(-1, -1, -1, -1);
  SetFocusCell(-1, -1);
  // The added rows are created under the old fixed count, so they start as non-fixed in this
  // direction and are converted by the loop below.
  if (n > m_nRows && !SetRowCount(n)) return false;
  for (int row = 0; row < m_nRows; ++row) {
    // Needs the old m_nFixedRows, which is why the member is assigned after the loop. Going from 1
    // to 3 touches rows 1 and 2 and leaves the other rows alone.
    const bool wasFixed = row < m_nFixedRows;
    const bool nowFixed = row < n;
    if (wasFixed == nowFixed) continue;
    for (int col = 0; col < m_nCols; ++col) {
      if (CGridCellBase* cell = GetCell(row, col))
        RefixCell(*cell, GVIS_FIXEDROW, nowFixed, col < m_nFixedCols);
    }
  }
  m_nFixedRows = n;
  LayoutChanged();
  Redraw(-1, -1, RedrawKind::All);
  return true;
}

// The mirror image of SetFixedRowCount: a cell that leaves the fixed columns stays fixed as long
// as its row is.
bool CGridModel::SetFixedColumnCount(int n) {
  KESTROVA_INVARIANTS_ON_RETURN(CGridModel);
  if (n < 0) return false;
  if (n == m_nFixedCols) return true;
  ClearPreviousSelection();
  SetSelectedRange(-1, -1, -1, -1);
  SetFocusCell(-1, -1);
  if (n > m_nCols && !SetColumnCount(n)) return false;
  for (int col = 0; col < m_nCols; ++col) {
    const bool wasFixed = col < m_nFixedCols;
    const bool nowFixed = col < n;
    if (wasFixed == nowFixed) continue;
    for (int row = 0; row < m_nRows; ++row) {
      if (CGridCellBase* cell = GetCell(row, col))
        RefixCell(*cell, GVIS_FIXEDCOL, nowFixed, row < m_nFixedRows);
    }
  }
  m_nFixedCols = n;
  LayoutChanged();
  Redraw(-1, -1, RedrawKind::All);
  return true;
}

// ---- sizes --------------------------------------------------------------

bool CGridModel::SetRowHeight(int row, int height) {
  // A height of 0 is allowed and hides the row; navigation, copy and paste skip such rows. No
  // redraw is requested here, so that is up to the caller.
  if (row < 0 || row >= m_nRows || height < 0) return false;
  m_arRowHeights[row] = height;
  LayoutChanged();
  return true;
}

bool CGridModel::SetColumnWidth(int col, int width) {
  if (col < 0 || col >= m_nCols || width < 0) return false;
  m_arColWidths[col] = width;
  LayoutChanged();
  return true;
}

// -1 means there is no such row, as distinct from 0 for a hidden one.
int CGridModel::GetRowHeight(int row) const {
  if (row < 0 || row >= m_nRows) return -1;
  return m_arRowHeights[row];
}

int CGridModel::GetColumnWidth(int col) const {
  if (col < 0 || col >= m_nCols) return -1;
  return m_arColWidths[col];
}

long long CGridModel::RowStart(int row) const {
  // The sums are rebuilt on demand, so a run of size changes costs one pass instead of one per
  // change.
  if (m_bRowStartDirty) {
    RebuildStarts(m_arRowHeights, m_RowStart);
    m_bRowStartDirty = false;
  }
  // The upper bound is m_nRows itself, not the last row: RowStart(m_nRows) is the total height of
  // all rows.
  row = std::clamp(row, 0, m_nRows);
  return m_RowStart[row];
}

long long CGridModel::ColStart(int col) const {
  if (m_bColStartDirty) {
    RebuildStarts(m_arColWidths, m_ColStart);
    m_bColStartDirty = false;
  }
  col = std::clamp(col, 0, m_nCols);
  return m_ColStart[col];
}

// ---- cells --------------------------------------------------------------

CGridCellBase* CGridModel::GetCell(int row, int col) const {
  // Null has two meanings, a position outside the table or an empty slot inside it.
  if (!IsValid(row, col)) return nullptr;
  return m_RowData[row][col].get();
}

bool CGridModel::SetItemText(int row, int col, const std::string& text) {
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return false;
  cell->SetText(text);
  // Marks the cell and the table as modified, and forgets the sort column if this text was in it,
  // even when the new text equals the old.
  SetModified(true, row, col);
  return true;
}

bool CGridModel::SetItemInt(int row, int col, int value) {
  return SetItemText(row, col, FormatInt(value));
}

bool CGridModel::SetItemFloat(int row, int col, float value) {
  return SetItemText(row, col, FormatFloat2(static_cast<double>(value)));
}

std::string CGridModel::GetItemText(int row, int col) const {
  const CGridCellBase* cell = GetCell(row, col);
  return cell ? cell->GetText() : std::string();
}

bool CGridModel::SetItem(const GridItem* item) {
  if (!item) return false;
  CGridCellBase* cell = GetCell(item->row, item->col);
  if (!cell) return false;
  SetModified(true, item->row, item->col);
  if (item->mask & GVIF_TEXT) cell->SetText(item->strText);
  if (item->mask & GVIF_PARAM) cell->SetData(item->lParam);
  if (item->mask & GVIF_IMAGE) cell->SetImage(item->iImage);
  // The state goes through SetItemState to keep the selection map in step. It replaces the whole
  // state, including the modified bit set above, so the caller's value has to contain every bit
  // that should remain.
  if (item->mask & GVIF_STATE) SetItemState(item->row, item->col, item->state);
  if (item->mask & GVIF_FORMAT) cell->SetFormat(item->nFormat);
  if (item->mask & GVIF_BKCLR) cell->SetBackColor(item->crBkClr);
  if (item->mask & GVIF_FGCLR) cell->SetTextColor(item->crFgClr);
  if (item->mask & GVIF_FONT) cell->SetFont(&item->lfFont);
  if (item->mask & GVIF_MARGIN) cell->SetMargin(item->nMargin);
  return true;
}

int CGridModel::GetItemState(int row, int col) const {
  const CGridCellBase* cell = GetCell(row, col);
  return cell ? cell->GetState() : 0;
}

bool CGridModel::SetItemState(int row, int col, int state) {
  CGridCellBase* cell = GetCell(row, col);
  // Only cells that exist enter the map, so the selected range never reaches
  // outside the table.
  if (!cell) return false;
  const std::uint64_t key = CellKey(row, col);
  // The map is updated before the cell, since the test for an entry to erase reads the old
  // selected bit. The given state replaces all bits; to change one, callers combine it with
  // GetItemState.
  if (state & GVIS_SELECTED)
    m_SelectedCellMap[key] = CellId{row, col};
  else if (cell->IsSelected())
    m_SelectedCellMap.erase(key);
  cell->SetState(state);
  return true;
}

bool CGridModel::SetItemBackColor(int row, int col, COLORREF colour) {
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return false;
  cell->SetBackColor(colour);
  return true;
}

bool CGridModel::SetItemFgColor(int row, int col, COLORREF colour) {
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return false;
  cell->SetTextColor(colour);
  return true;
}

bool CGridModel::SetItemFormat(int row, int col, int format) {
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return false;
  cell->SetFormat(format);
  return true;
}

bool CGridModel::SetCellType(int row, int col, CellFactory factory) {
  KESTROVA_INVARIANTS_ON_RETURN(CGridModel);
  if (!IsValid(row, col) || !factory) return false;
  std::unique_ptr<CGridCellBase> fresh = factory();
  if (!fresh) return false;
  // The old cell is copied while it is still in its slot; the assignment below destroys it, and
  // pointers obtained earlier from GetCell become invalid. The selection map holds coordinates, so
  // it is not left with a dangling cell.
  if (const CGridCellBase* old = GetCell(row, col)) fresh->CopyFrom(*old);
  fresh->SetGrid(this);
  m_RowData[row][col] = std::move(fresh);
  return true;
}

bool CGridModel::MergeCells(int minRow, int minCol, int maxRow, int maxCol) {
  KESTROVA_INVARIANTS_ON_RETURN(CGridModel);
  const CellRange range{minRow, minCol, maxRow, maxCol};
  if (!range.IsValid() || maxRow >= m_nRows || maxCol >= m_nCols) return false;
  // A one-cell merge would only hide its cell.
  if (range.Area() <= 1) return false;
  // All cells are checked before one is changed, so a refused merge leaves the table as it was. A
  // cell already in another merge refuses the new one, which keeps merges from overlapping.
  for (int row = minRow; row <= maxRow; ++row)
    for (int col = minCol; col <= maxCol; ++col) {
      const CGridCellBase* cell = GetCell(row, col);
      if (!cell || cell->IsMerged() || cell->IsMergeOwner()) return false;
    }
  for (int row = minRow; row <= maxRow; ++row)
    for (int col = minCol; col <= maxCol; ++col) {
      CGridCellBase* cell = GetCell(row, col);
      cell->SetShow(false);
      // The top-left cell holds the range and the others point to it: merging (1,1) to (2,3) makes
      // (1,1) the owner and gives five cells its coordinates. The covered cells keep their text.
      if (row == minRow && col == minCol)
        cell->SetMergeRange(range);
      else
        cell->SetMergeOwner(CellId{minRow, minCol});
    }
  Redraw(-1, -1, RedrawKind::All);
  return true;
}

void CGridModel::DissolveMerge(CGridCellBase* owner) {
  // Must be a copy: the owner is the first cell visited below, and its stored range is reset there
  // while the loops still need the bounds.
  const CellRange range = owner->GetMergeRange();
  for (int row = range.minRow; row <= std::min(range.maxRow, m_nRows - 1); ++row)
    for (int col = range.minCol; col <= std::min(range.maxCol, m_nCols - 1); ++col) {
      CGridCellBase* cell = GetCell(row, col);
      if (!cell) continue;
      cell->SetShow(true);
      cell->SetMergeOwner(CellId{});
      cell->SetMergeRange(CellRange{});
    }
}

// A merge cut by a shrinking table falls apart, so no cell is left hidden
// behind an owner that is gone or reaches outside the table.
void CGridModel::DissolveMergesOutside() {
  for (int row = 0; row < m_nRows; ++row)
    for (int col = 0; col < m_nCols; ++col) {
      CGridCellBase* cell = GetCell(row, col);
      if (!cell) continue;
      // Example: a merge over columns 1 to 3 in a table cut to 3 columns has maxCol 3, outside the
      // table, so the remaining cells 1 and 2 are released and shown again.
      if (cell->IsMergeOwner()) {
        const CellRange& r = cell->GetMergeRange();
        if (r.maxRow >= m_nRows || r.maxCol >= m_nCols) DissolveMerge(cell);
      } else if (cell->IsMerged() && !IsValid(cell->GetMergeOwner())) {
        cell->SetShow(true);
        cell->SetMergeOwner(CellId{});
      }
    }
}

void CGridModel::SetModified(bool modified, int row, int col) {
  // A change to the whole table or to the sorted column means its order can no longer be relied
  // on. This happens for modified = false as well.
  if (col < 0 || col == m_nSortColumn) m_nSortColumn = -1;
  if (row < 0 || col < 0) {
    m_bModified = modified;
  } else if (CGridCellBase* cell = GetCell(row, col)) {
    if (modified) {
      cell->SetState(cell->GetState() | GVIS_MODIFIED);
      m_bModified = true;
    } else {
      // Clearing one cell leaves the table's flag alone, as other cells may still be modified.
      cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
    }
  }
  // An unmodified table must have no modified cells, so clearing the table's flag clears the bit
  // in every cell.
  if (!m_bModified) {
    for (auto& rowCells : m_RowData)
      for (auto& cell : rowCells)
        if (cell) cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
  }
}

bool CGridModel::GetModified(int row, int col) const {
  if (row < 0 || col < 0) return m_bModified;
  const CGridCellBase* cell = GetCell(row, col);
  return cell && cell->IsModified();
}

void CGridModel::DeleteAllCells() {
  KESTROVA_INVARIANTS_ON_RETURN(CGridModel);
  ClearPreviousSelection();
  SetSelectedRange(-1, -1, -1, -1);
  SetFocusCell(-1, -1);
  m_arRowHeights.clear();
  m_arColWidths.clear();
  // SetSelectedRange does nothing while selection is disabled, so the map is emptied here as well;
  // otherwise it could name cells that are about to be destroyed.
  m_SelectedCellMap.clear();
  m_RowData.clear();
  // The counts go to zero before the calls below, so nothing they reach can index the emptied
  // vectors.
  m_nRows = m_nCols = m_nFixedRows = m_nFixedCols = 0;
  m_SelectionStartCell = CellId{};
  LayoutChanged();
  SetModified();
  Redraw(-1, -1, RedrawKind::All);
}

// ---- focus and selection -----------------------------------------------

CellId CGridModel::SetFocusCell(int row, int col) {
  KESTROVA_INVARIANTS_ON_RETURN(CGridModel);
  if (row == m_idCurrentCell.row && col == m_idCurrentCell.col) return m_idCurrentCell;
  const CellId prev = m_idCurrentCell;
  // A target in the fixed band moves to the first cell past it: with 2 fixed rows, row 0 becomes
  // row 2. -1 is left alone because it means no focus.
  if (row != -1 && row < m_nFixedRows) row = m_nFixedRows;
  if (col != -1 && col < m_nFixedCols) col = m_nFixedCols;
  m_idCurrentCell = CellId{row, col};
  // The old bit is cleared before the new one is set. After the adjustment above both can be the
  // same cell, and in the opposite order it would lose its focus bit.
  if (IsValid(prev)) {
    SetItemState(prev.row, prev.col, GetItemState(prev.row, prev.col) & ~GVIS_FOCUSED);
    Redraw(prev.row, prev.col, RedrawKind::Cell);
  }
  if (IsValid(m_idCurrentCell)) {
    SetItemState(row, col, GetItemState(row, col) | GVIS_FOCUSED);
    Redraw(row, col, RedrawKind::Cell);
  }
  return prev;
}

// With select true the range replaces the selection, joined by the cells saved in
// m_PrevSelectedCellMap; with select false the range is just taken out of it. Negative bounds
// select nothing, so passing -1 four times clears the selection.
void CGridModel::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint,
                                  bool select) {
  KESTROVA_INVARIANTS_ON_RETURN(CGridModel);
  if (!m_bEnableSelection) return;
  const RedrawKind kind = forceRepaint ? RedrawKind::Cell : RedrawKind::Invalidate;
  // Bounds in the fixed band are moved to its far side. Negative values are left alone, or a call
  // meant to clear would turn into a selection.
  if (minRow >= 0 && minRow < m_nFixedRows) minRow = m_nFixedRows;
  if (maxRow >= 0 && maxRow < m_nFixedRows) maxRow = m_nFixedRows;
  if (minCol >= 0 && minCol < m_nFixedCols) minCol = m_nFixedCols;
  if (maxCol >= 0 && maxCol < m_nFixedCols) maxCol = m_nFixedCols;
  const CellRange range{minRow, minCol, maxRow, maxCol};
  const bool allValid = minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0;

  if (select) {
    // The map is moved out first because the loop below clears the bits directly on the cells.
    // Cells that stay in the range are not redrawn here, as the final loop selects and redraws
    // them again.
    const CellMap old = std::move(m_SelectedCellMap);
    m_SelectedCellMap.clear();
    for (const auto& [key, cell] : old) {
      CGridCellBase* c = GetCell(cell.row, cell.col);
      if (!c) continue;
      c->SetState(c->GetState() & ~GVIS_SELECTED);
      if (!range.InRange(cell)) Redraw(cell.row, cell.col, kind);
    }
    if (!(m_bListMode && m_bSingleRowSelection) && allValid) {
      for (const auto& [key, cell] : m_PrevSelectedCellMap) {
        if (!IsValid(cell)) continue;
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_SELECTED);
        // These cells are already selected when the final loop reaches them and are skipped there,
        // so their redraw has to happen here.
        if (range.InRange(cell)) Redraw(cell.row, cell.col, kind);
      }
    }
  }

  if (allValid && maxRow < m_nRows && maxCol < m_nCols && maxCol >= minCol) {
    for (int row = minRow; row <= maxRow; ++row)
      for (int col = minCol; col <= maxCol; ++col) {
        CGridCellBase* cell = GetCell(row, col);
        // Cells already in the wanted state are skipped, which avoids needless redraws when a
        // range grows during a drag.
        if (!cell || cell->IsSelected() == select) continue;
        const int state = cell->GetState();
        SetItemState(row, col, select ? (state | GVIS_SELECTED) : (state & ~GVIS_SELECTED));
        Redraw(row, col, kind);
      }
  }
}

void CGridModel::SelectAllCells() {
  KESTROVA_INVARIANTS_ON_RETURN(CGridModel);
  if (!m_bEnableSelection) return;
  // If every row is fixed this selects nothing: with 2 fixed rows of 2, the last row 1 is moved to
  // 2 and then fails the bounds check.
  SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
}

void CGridModel::SelectCells(CellId cell, bool forceRepaint, bool select) {
  KESTROVA_INVARIANTS_ON_RETURN(CGridModel);
  if (!m_bEnableSelection || !IsValid(cell)) return;
  if (cell.row < m_nFixedRows || cell.col < m_nFixedCols) return;
  const CellId start = m_SelectionStartCell;
  // The cell may lie on any side of the starting cell: from (5,4) to (2,6) the range is rows 2 to
  // 5 and columns 4 to 6.
  SetSelectedRange(std::min(start.row, cell.row), std::min(start.col, cell.col),
                   std::max(start.row, cell.row), std::max(start.col, cell.col), forceRepaint,
                   select);
}

void CGridModel::ResetSelectedRange() {
  KESTROVA_INVARIANTS_ON_RETURN(CGridModel);
  // Without this, the saved cells would come back with the next range that is selected.
  ClearPreviousSelection();
  SetSelectedRange(-1, -1, -1, -1);
  SetFocusCell(-1, -1);
}

bool CGridModel::IsCellSelected(int row, int col) const {
  if (!m_bEnableSelection) return false;
  const CGridCellBase* cell = GetCell(row, col);
  return cell && cell->IsSelected();
}

std::vector<CellId> CGridModel::GetSelectedCells() const {
  std::vector<CellId> cells;
  cells.reserve(m_SelectedCellMap.size());
  for (const auto& [key, cell] : m_SelectedCellMap) cells.push_back(cell);
  // Sorted by row and then column, so the result does not depend on the map's own order.
  std::sort(cells.begin(), cells.end(),
            [](CellId a, CellId b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
  return cells;
}

CellRange CGridModel::GetSelectedCellRange() const {
  // Starts inside out so that the first cell sets all four bounds. An empty selection keeps these
  // values, with -1 as both maxima. The result is a bounding box and may hold cells that are not
  // selected.
  CellRange range{m_nRows, m_nCols, -1, -1};
  for (const auto& [key, cell] : m_SelectedCellMap) {
    range.minRow = std::min(range.minRow, cell.row);
    range.minCol = std::min(range.minCol, cell.col);
    range.maxRow = std::max(range.maxRow, cell.row);
    range.maxCol = std::max(range.maxCol, cell.col);
  }
  return range;
}

bool CGridModel::IsCellEditable(int row, int col) const {
  if (!m_bEditable) return false;
  const CGridCellBase* cell = GetCell(row, col);
  // An empty slot counts as editable, so a true result does not prove that there is a cell.
  return !cell || !cell->IsReadOnly();
}

// ---- text rules ---------------------------------------------------------

std::optional<std::string> CGridModel::GetSelectionText() const {
  const CellRange range = GetSelectedCellRange();
  // No selection gives nullopt, which callers can tell from a selection of empty cells.
  if (!range.IsValid() || range.maxRow >= m_nRows || range.maxCol >= m_nCols) return std::nullopt;
  std::string text;
  for (int row = range.minRow; row <= range.maxRow; ++row) {
    if (GetRowHeight(row) == 0) continue;
    for (int col = range.minCol; col <= range.maxCol; ++col) {
      if (GetColumnWidth(col) == 0) continue;
      const CGridCellBase* cell = GetCell(row, col);
      // An unselected cell in the box leaves an empty field, so the columns stay aligned: "a" at
      // (0,0) and "b" at (1,1) give "a", tab, line feed, tab, "b".
      if (cell && cell->IsSelected()) text += cell->GetText();
      if (col != range.maxCol) text += '\t';
    }
    if (row != range.maxRow) text += '\n';
  }
  return text;
}

std::vector<CGridModel::PasteField> CGridModel::PlanPaste(int row, int col, std::string_view text,
                                                          CellRange* pasted) const {
  std::vector<PasteField> fields;
  // The maxima stay at -1 if no field lands in the table. Nothing is written here; the caller gets
  // a list of fields to apply.
  CellRange range{row, col, -1, -1};
  // The exchanged text ends at its first zero byte.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  int rowOffset = 0;
  bool last = false;
  while (!last) {
    std::string_view line;
    if (const auto lf = text.find('\n'); lf != std::string_view::npos) {
      line = text.substr(0, lf);
      text = text.substr(lf + 1);
    } else {
      line = text;
      last = true;
    }
    int targetRow = row + rowOffset;
    // Lines skip hidden rows, and rowOffset moves along so that later lines follow on. Pasting two
    // lines at row 1 with row 2 hidden fills rows 1 and 3. An empty line still uses up a row.
    while (targetRow < m_nRows && GetRowHeight(targetRow) == 0) {
      ++targetRow;
      ++rowOffset;
    }
    int colOffset = 0;
    while (!line.empty()) {
      // Commas separate as tabs do, so "1,5" fills two cells.
      const auto sep = line.find_first_of("\t,");
      const std::string_view field = line.substr(0, sep);
      int targetCol = col + colOffset;
      while (targetCol < m_nCols && GetColumnWidth(targetCol) == 0) {
        ++targetCol;
        ++colOffset;
      }
      if (IsValid(targetRow, targetCol)) {
        // Trimming also removes the carriage return left when lines end in CR LF. Fields past the
        // table's edge are dropped, not wrapped.
        fields.push_back(PasteField{targetRow, targetCol, std::string(TrimBlanks(field))});
        range.maxRow = std::max(range.maxRow, targetRow);
        range.maxCol = std::max(range.maxCol, targetCol);
      }
      // An empty field between separators is planned as empty text, but a separator at the end of
      // a line adds no further field: "a" and a tab give one field.
      line = sep == std::string_view::npos ? std::string_view() : line.substr(sep + 1);
      ++colOffset;
    }
    ++rowOffset;
  }
  if (pasted) *pasted = range;
  return fields;
}

// Fixed columns are not considered; -1 means that no column past them has a width. The other three
// searches follow the same rule.
int CGridModel::FirstVisibleColumn() const {
  for (int col = m_nFixedCols; col < m_nCols; ++col)
    if (GetColumnWidth(col) > 0) return col;
  return -1;
}

int CGridModel::LastVisibleColumn() const {
  for (int col = m_nCols - 1; col >= m_nFixedCols; --col)
    if (GetColumnWidth(col) > 0) return col;
  return -1;
}

int CGridModel::FirstVisibleRow() const {
  for (int row = m_nFixedRows; row < m_nRows; ++row)
    if (GetRowHeight(row) > 0) return row;
  return -1;
}

int CGridModel::LastVisibleRow() const {
  for (int row = m_nRows - 1; row >= m_nFixedRows; --row)
    if (GetRowHeight(row) > 0) return row;
  return -1;
}

// Arrows stop at the table's edge, while Tab goes on to the next or previous row. When Tab has
// nowhere left to go, toDefault is set and the focus comes back unchanged. Hidden rows and columns
// are passed over.
CellId CGridModel::NextFocus(CellId focus, int vk, bool shift, bool* toDefault) const {
  if (toDefault) *toDefault = false;
  CellId next = focus;
  auto prevCol = [&](int col) {
    for (int c = col - 1; c >= m_nFixedCols; --c)
      if (GetColumnWidth(c) > 0) return c;
    return -1;
  };
  auto nextCol = [&](int col) {
    for (int c = col + 1; c < m_nCols; ++c)
      if (GetColumnWidth(c) > 0) return c;
    return -1;
  };
  auto prevRow = [&](int row) {
    for (int r = row - 1; r >= m_nFixedRows; --r)
      if (GetRowHeight(r) > 0) return r;
    return -1;
  };
  auto nextRow = [&](int row) {
    for (int r = row + 1; r < m_nRows; ++r)
      if (GetRowHeight(r) > 0) return r;
    return -1;
  };
  const bool tab = vk == VK_TAB;
  // Shift+Tab is dealt with here, so a Tab that reaches the next branch is without Shift.
  if (vk == VK_LEFT || (tab && shift)) {
    if (const int c = prevCol(focus.col); c >= 0) {
      next.col = c;
    } else if (tab) {
      const int r = prevRow(focus.row);
      const int last = LastVisibleColumn();
      // Wrapping needs both a visible row and a visible column. With columns 0 to 2 visible and
      // none fixed, Shift+Tab at (3,0) goes to (2,2).
      if (r >= 0 && last >= 0) {
        next = CellId{r, last};
      } else if (toDefault) {
        *toDefault = true;
      }
    }
  } else if (vk == VK_RIGHT || tab) {
    if (const int c = nextCol(focus.col); c >= 0) {
      next.col = c;
    } else if (tab) {
      const int r = nextRow(focus.row);
      const int first = FirstVisibleColumn();
      if (r >= 0 && first >= 0) {
        next = CellId{r, first};
      } else if (toDefault) {
        *toDefault = true;
      }
    }
  } else if (vk == VK_UP) {
    if (const int r = prevRow(focus.row); r >= 0) next.row = r;
  } else if (vk == VK_DOWN) {
    if (const int r = nextRow(focus.row); r >= 0) next.row = r;
  }
  return next;
}

#ifndef NDEBUG
bool CGridModel::CheckInvariants(std::string* why) const {
  auto fail = [why](std::string reason, int row = -1, int col = -1) {
    if (row >= 0) reason += " at " + std::to_string(row) + "," + std::to_string(col);
    if (why) *why = std::move(reason);
    return false;
  };
  // The sizes are checked first because GetCell indexes the vectors by the counts, so the checks
  // below depend on them.
  if (m_RowData.size() != static_cast<std::size_t>(m_nRows)) return fail("row count");
  if (m_arRowHeights.size() != static_cast<std::size_t>(m_nRows)) return fail("row heights");
  if (m_arColWidths.size() != static_cast<std::size_t>(m_nCols)) return fail("column widths");
  for (int row = 0; row < m_nRows; ++row)
    if (m_RowData[row].size() != static_cast<std::size_t>(m_nCols))
      return fail("cells in the row", row, 0);

  // Selection is checked from both sides: each map entry must have a marked cell, and below, each
  // marked cell must have an entry.
  for (const auto& [key, id] : m_SelectedCellMap) {
    if (key != CellKey(id.row, id.col)) return fail("selection key", id.row, id.col);
    const CGridCellBase* cell = GetCell(id.row, id.col);
    if (!cell || !cell->IsSelected()) return fail("selected cell not marked", id.row, id.col);
  }
  for (int row = 0; row < m_nRows; ++row)
    for (int col = 0; col < m_nCols; ++col) {
      const CGridCellBase* cell = GetCell(row, col);
      if (!cell) continue;
      if (cell->IsSelected() && !m_SelectedCellMap.count(CellKey(row, col)))
        return fail("marked cell not in the selection", row, col);
      const bool isFocus = row == m_idCurrentCell.row && col == m_idCurrentCell.col;
      // Only, not always: a focus set outside the table keeps no bit when the
      // table later grows over it.
      if (cell->IsFocused() && !isFocus) return fail("focused bit", row, col);
      if (cell->IsMergeOwner()) {
        const CellRange& r = cell->GetMergeRange();
        if (r.minRow != row || r.minCol != col || r.maxRow >= m_nRows || r.maxCol >= m_nCols)
          return fail("merge outside the table", row, col);
        // Starting at the owner, each other cell in its range must point back to it; the check
        // further down starts at the covered cell and looks for its owner. Together they catch a
        // merge changed on one side alone.
        for (int mr = r.minRow; mr <= r.maxRow; ++mr)
          for (int mc = r.minCol; mc <= r.maxCol; ++mc) {
            if (mr == row && mc == col) continue;
            const CGridCellBase* part = GetCell(mr, mc);
            if (!part || !part->IsMerged() || part->GetMergeOwner() != CellId{row, col})
              return fail("merge part not owned by its merge", mr, mc);
          }
      }
      if (cell->IsMerged()) {
        if (cell->IsMergeOwner()) return fail("merges overlap", row, col);
        const CellId owner = cell->GetMergeOwner();
        const CGridCellBase* head = GetCell(owner.row, owner.col);
        if (!head || !head->IsMergeOwner() || !head->GetMergeRange().InRange(row, col))
          return fail("merged cell outside its owner's merge", row, col);
      }
    }
  return true;
}
#endif

}  // namespace kestrova
