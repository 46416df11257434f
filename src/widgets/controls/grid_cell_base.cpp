/*
 * Finds a cell's default cell through its grid, and copies or resets the state and merge data that
 * cells share. Copying goes through virtual getters and setters, so it does not depend on how
 * either cell stores its values.
 */
#include "widgets/controls/grid_cell_base.h"

#include "widgets/controls/grid_cell_edit_host.h"
#include "widgets/controls/grid_default_cell.h"
#include "widgets/controls/grid_model.h"

namespace kestrova {

const CGridDefaultCell* CGridCellBase::GetDefaultCell() const {
  const CGridModel* grid = GetGrid();
  if (!grid) return nullptr;
  // The fixed-row and fixed-column state bits choose which default applies.
  return grid->GetDefaultCell(IsFixedRow(), IsFixedCol());
}

void CGridCellBase::CopyFrom(const CGridCellBase& source) {
  if (&source == this) return;
  SetGrid(source.GetGrid());
  SetText(source.GetText());
  SetImage(source.GetImage());
  SetData(source.GetData());
  SetState(source.GetState());
  SetFormat(source.GetFormat());
  SetTextColor(source.GetTextColor());
  SetBackColor(source.GetBackColor());
  // Passing null keeps an inheriting cell inheriting; copying the resolved font would fix it in
  // place.
  SetFont(source.IsDefaultFont() ? nullptr : source.GetFont());
  SetMargin(source.GetMargin());
  // Sets the merged flag as well, which therefore has no copy step of its own.
  SetMergeOwner(source.GetMergeOwner());
  SetMergeRange(source.GetMergeRange());
  SetShow(source.IsShow());
}

void CGridCellBase::Reset() {
  m_nState = 0;
  m_MergeRange = CellRange{};
  m_bMerged = false;
  m_MergeOwner = CellId{};
  m_bHide = false;
}

void CGridCellBase::EndEdit(int row, int col, CGridCellEditHost& host) {
  if (IsEditing()) host.EndInPlaceEdit(row, col);
}

}  // namespace kestrova
