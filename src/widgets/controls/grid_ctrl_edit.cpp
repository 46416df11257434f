// In-place editing: starting the edit, ending it and storing or refusing its text.
#include "widgets/controls/grid_ctrl.h"

#include "widgets/controls/grid_in_place_edit.h"

namespace kestrova {

void CGridCtrl::OnEditCell(int row, int col, POINT point, GridKey key) {
  QPointer<CGridCtrl> self(this);
  HideTitleTip();
  if (!m_Model.IsValid(row, col) || !IsEditable()) return;
  if (const CGridCellBase* cell = GetCell(row, col); cell && cell->IsReadOnly()) return;
  // Scrolling changes where the cell lies, so it must precede reading the rectangle.
  EnsureVisible(row, col);
  RECT rc;
  if (!IsCellVisible(row, col) || !GetCellRect(row, col, &rc)) return;
  if (SendNotify(row, col, GVN_BEGINLABELEDIT) < 0) return;
  if (!self) return;
  // The owner may have rebuilt the table while answering.
  CGridCellBase* cell = GetCell(row, col);
  if (!cell || !GetCellRect(row, col, &rc)) return;
  cell->Edit(row, col, rc, point, kEditId, key, *this);
}

bool CGridCtrl::CreateInPlaceEdit(int row, int col, const RECT& rect, int style,
                                  const std::string& text, GridKey firstKey) {
  // Lets the previous edit report its text before m_pEdit is pointed at the new one.
  if (m_pEdit && !m_pEdit->IsClosed()) m_pEdit->EndEdit();
  // A QRect built from two points includes both corners: left 10 and right 59 give a width of 50.
  const QRect r(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom));
  m_pEdit = new CGridInPlaceEdit(
      this, r, style, row, col, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
      firstKey);
  return true;
}

// A key for another cell, or for an edit already closed, is dropped.
void CGridCtrl::SendKeyToEdit(int row, int col, GridKey key) {
  if (m_pEdit && !m_pEdit->IsClosed() && m_pEdit->Row() == row && m_pEdit->Column() == col)
    m_pEdit->PostKey(key);
}

void CGridCtrl::EndInPlaceEdit(int row, int col) {
  if (m_pEdit && m_pEdit->Row() == row && m_pEdit->Column() == col) m_pEdit->EndEdit();
}

CGridInPlaceEdit* CGridCtrl::GetInPlaceEdit() const { return m_pEdit.data(); }

void CGridCtrl::EndEditing() {
  if (m_pEdit && !m_pEdit->IsClosed()) m_pEdit->EndEdit();
}

bool CGridCtrl::ValidateEdit(int row, int col, const std::string& text) {
  CGridCellBase* cell = GetCell(row, col);
  return !cell || cell->ValidateEdit(text);
}

// Stores the text first, then repeats a Tab or navigation key that ended the edit as a grid key
// and opens an edit on the new focus cell. Other keys just end the edit.
void CGridCtrl::OnEndEditNotify(int row, int col, const std::string& text, GridKey lastKey,
                                bool shift, bool ctrl) {
  QPointer<CGridCtrl> self(this);
  OnEndEditCell(row, col, text);
  if (!self) return;
  // VK_PRIOR to VK_DOWN is an unbroken run: Page Up, Page Down, End, Home and the four arrows.
  const bool moves =
      lastKey.kind == GridKey::Kind::Virtual &&
      (lastKey.code == VK_TAB || (lastKey.code >= VK_PRIOR && lastKey.code <= VK_DOWN));
  if (!moves) return;
  // Shift is passed on for Tab alone; an arrow moves as if Shift were up.
  OnKeyDown(lastKey.code, lastKey.code == VK_TAB && shift, ctrl);
  if (!self) return;
  const CellId focus = GetFocusCell();
  OnEditCell(focus.row, focus.col, POINT{-1, -1}, lastKey);
}

void CGridCtrl::OnEndEditCell(int row, int col, const std::string& text) {
  QPointer<CGridCtrl> self(this);
  // The table shrank under the open edit: there is no cell to keep the text,
  // and the owner must not hear of a row or column that is gone.
  if (!GetCell(row, col)) return;
  const std::string old = GetItemText(row, col);
  if (text != old) {
    // Stored before the owner is asked, so that its handler finds the new text in the cell.
    SetItemText(row, col, text);
    const bool valid = ValidateEdit(row, col, text);
    // Text the cell itself rejects does not reach the owner's veto.
    const bool accepted = valid && SendNotify(row, col, GVN_ENDLABELEDIT) >= 0;
    if (!self) return;
    if (accepted) {
      m_Model.SetModified(true, row, col);
      RedrawCell(row, col);
    } else {
      SetItemText(row, col, old);
      RedrawCell(row, col);
    }
    // Sent for refused text too: if "x" typed over "25" is refused, the cell shows 25 again and
    // the record says "x".
    if (m_pOwner || m_CellEdited) {
      m_CellEdit.column = col;
      m_CellEdit.row = row;
      m_CellEdit.text = text;
      if (m_pOwner)
        m_pOwner->OnMessage(WM_GRID_CELL_EDITED, 0, PackPayload<WM_GRID_CELL_EDITED>(&m_CellEdit));
      else
        m_CellEdited(m_CellEdit);
      // The owner may have deleted the grid or rebuilt its cells.
      if (!self) return;
    }
  }
  // Looked up afresh, because the owner may have rebuilt the cells; reached for unchanged text as
  // well.
  if (CGridCellBase* cell = GetCell(row, col)) cell->OnEndEdit();
}

void CGridCtrl::SetCellTextChecked(int row, int col, const std::string& text) {
  QPointer<CGridCtrl> self(this);
  if (!IsEditable()) return;
  const CGridCellBase* cell = GetCell(row, col);
  if (!cell || cell->IsReadOnly()) return;
  if (SendNotify(row, col, GVN_BEGINLABELEDIT) < 0 || !self) return;
  // Read after the first notification, since the owner may change the cell while answering it.
  const std::string old = GetItemText(row, col);
  if (text == old || !GetCell(row, col)) return;
  SetItemText(row, col, text);
  const bool accepted = ValidateEdit(row, col, text) && SendNotify(row, col, GVN_ENDLABELEDIT) >= 0;
  if (!self) return;
  if (accepted) {
    m_Model.SetModified(true, row, col);
  } else {
    SetItemText(row, col, old);
  }
  RedrawCell(row, col);
}

}  // namespace kestrova
