#include "widgets/controls/grid_cell_numeric.h"

#include "widgets/controls/grid_cell_edit_host.h"

namespace kestrova {

// Digits only and always left-aligned; unlike a text cell it does not pass a
// key to an edit that is already open.
bool CGridCellNumeric::Edit(int row, int col, const RECT& rect, POINT /*point*/, int /*id*/,
                            GridKey key, CGridCellEditHost& host) {
  SetEditing(true);
  if (!host.CreateInPlaceEdit(row, col, rect, ES_NUMBER, GetText(), key)) SetEditing(false);
  return IsEditing();
}

}  // namespace kestrova
