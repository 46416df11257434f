/*
 * Resolves a text cell's unset format, font and margin through the default cell, or to 0 or null
 * when there is none, and starts in-place editing through the host, which creates the edit window.
 */
#include "widgets/controls/grid_cell.h"

#include "widgets/controls/grid_cell_edit_host.h"
#include "widgets/controls/grid_default_cell.h"

namespace kestrova {

void CGridCell::SetFont(const GridFont* font) {
  if (font)
    m_plfFont = std::make_unique<GridFont>(*font);
  else
    m_plfFont.reset();
}

int CGridCell::GetFormat() const {
  if (m_nFormat != -1) return m_nFormat;
  const CGridDefaultCell* def = GetDefaultCell();
  return def ? def->GetFormat() : 0;
}

const GridFont* CGridCell::GetFont() const {
  if (m_plfFont) return m_plfFont.get();
  const CGridDefaultCell* def = GetDefaultCell();
  return def ? def->GetFont() : nullptr;
}

int CGridCell::GetMargin() const {
  if (m_nMargin != -1) return m_nMargin;
  const CGridDefaultCell* def = GetDefaultCell();
  return def ? def->GetMargin() : 0;
}

// Also detaches the cell from its grid, so no default cell is reachable until SetGrid is called
// again.
void CGridCell::Reset() {
  CGridCellBase::Reset();
  m_strText.clear();
  m_lParam = 0;
  m_nImage = -1;
  m_nFormat = -1;
  m_crFgClr = CLR_DEFAULT;
  m_crBkClr = CLR_DEFAULT;
  m_plfFont.reset();
  m_nMargin = -1;
  m_bEditing = false;
  m_pGrid = nullptr;
}

bool CGridCell::Edit(int row, int col, const RECT& rect, POINT /*point*/, int /*id*/, GridKey key,
                     CGridCellEditHost& host) {
  if (m_bEditing) {
    host.SendKeyToEdit(row, col, key);
    return true;
  }
  const int format = GetFormat();
  int style = ES_LEFT;
  // Right is tested first and wins if both bits are set.
  if (format & DT_RIGHT)
    style = ES_RIGHT;
  else if (format & DT_CENTER)
    style = ES_CENTER;
  // Set before the call so that the host already finds IsEditing true while it creates the window.
  m_bEditing = true;
  if (!host.CreateInPlaceEdit(row, col, rect, style, GetText(), key)) m_bEditing = false;
  return m_bEditing;
}

}  // namespace kestrova
