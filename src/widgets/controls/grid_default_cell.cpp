/*
 * Gives default cells their starting format and margin, and lets their font be replaced by copy.
 */
#include "widgets/controls/grid_default_cell.h"

namespace kestrova {

CGridDefaultCell::CGridDefaultCell() {
  SetFormat(DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetMargin(3);
}

void CGridDefaultCell::SetFont(const GridFont* font) {
  // A null font leaves the current one in place.
  if (font) m_Font = *font;
}

}  // namespace kestrova
