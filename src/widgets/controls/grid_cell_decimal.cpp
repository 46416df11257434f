#include "widgets/controls/grid_cell_decimal.h"

#include "widgets/controls/grid_cell_edit_host.h"

namespace kestrova {

// As a numeric cell, but the point and a leading minus are typed too: a
// digits-only edit would make 25.3 into 253 without a word. A key that
// reaches the grid while the edit is open goes on into it, as for a text cell.
bool CGridCellDecimal::Edit(int row, int col, const RECT& rect, POINT /*point*/, int /*id*/,
                            GridKey key, CGridCellEditHost& host) {
  if (IsEditing()) {
    host.SendKeyToEdit(row, col, key);
    return true;
  }
  SetEditing(true);
  if (!host.CreateInPlaceEdit(row, col, rect, ES_DECIMAL, GetText(), key)) SetEditing(false);
  return IsEditing();
}

}  // namespace kestrova
