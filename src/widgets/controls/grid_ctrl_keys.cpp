// Keys: focus moves, typing into a cell and the editing shortcuts.
#include "widgets/controls/grid_ctrl.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>

#include "widgets/controls/grid_in_place_edit.h"
#include "widgets/controls/grid_virtual_key.h"

namespace kestrova {
namespace {

using ScrollCode = CGridGeometry::ScrollCode;

}  // namespace

// QWidget's own handling of Tab would move the focus to another widget, so the key is passed
// straight to keyPressEvent and true ends its handling here. With Ctrl held, or with
// m_bHandleTabKey off, the base class gets it as usual.
bool CGridCtrl::event(QEvent* e) {
  // Tab is the grid's own key (not focus navigation) unless Ctrl is held.
  if (e->type() == QEvent::KeyPress && m_bHandleTabKey) {
    auto* ke = static_cast<QKeyEvent*>(e);
    if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) &&
        !(ke->modifiers() & Qt::ControlModifier)) {
      keyPressEvent(ke);
      return true;
    }
  }
  return QAbstractScrollArea::event(e);
}

// One Qt key event does the work of two Win32 messages: OnKeyDown gets the virtual key first, then
// OnChar gets each character typed. Either call can end with the grid deleted, so self is tested
// before members are used again.
void CGridCtrl::keyPressEvent(QKeyEvent* e) {
  QPointer<CGridCtrl> self(this);
  // Qt reports Shift+Tab as Key_Backtab, so that key counts as shifted whatever the modifiers say.
  const bool shift = (e->modifiers() & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  if (const int vk = VirtualKeyOf(e->key())) OnKeyDown(vk, shift, ctrl);
  if (!self) return;
  // The characters the key types, as WM_CHAR would bring them.
  const QString text = e->text();
  for (const char32_t ch : text.toUcs4()) {
    // Of the control characters only Backspace, Return, Tab and Escape go on. Ctrl+C, for
    // instance, types 0x03, which is below 0x20 and not in the list, so it is skipped.
    if (ch == 0x7F ||
        (ch < 0x20 && ch != VK_BACK && ch != VK_RETURN && ch != VK_TAB && ch != VK_ESCAPE))
      continue;
    OnChar(GridKey::Char(static_cast<int>(ch)), ctrl);
    if (!self) return;
  }
  e->accept();
}

// Text committed by an input method comes without key presses. With no open edit a character
// starts one on the focus cell; once it is open, the remaining characters of the same commit are
// posted to it.
void CGridCtrl::inputMethodEvent(QInputMethodEvent* e) {
  const std::u32string chars = e->commitString().toStdU32String();
  for (const char32_t ch : chars) {
    if (m_pEdit && !m_pEdit->IsClosed())
      m_pEdit->PostKey(GridKey::Char(static_cast<int>(ch)));
    else if (m_MouseMode == MOUSE_NOTHING) {
      const CellId focus = GetFocusCell();
      OnEditCell(focus.row, focus.col, POINT{-1, -1}, GridKey::Char(static_cast<int>(ch)));
    }
  }
  e->accept();
}

// Starts an edit with the typed character. The point -1, -1 stands where the mouse code passes a
// click position inside the cell.
void CGridCtrl::OnChar(GridKey key, bool ctrl) {
  if (ctrl || m_MouseMode != MOUSE_NOTHING) return;
  if (key.IsChar(VK_ESCAPE) || (m_bHandleTabKey && key.IsChar(VK_TAB))) return;
  const CellId focus = GetFocusCell();
  OnEditCell(focus.row, focus.col, POINT{-1, -1}, key);
}

// Works in three stages: clipboard and selection shortcuts, then the cell the key leads to, then
// selection, focus and scrolling for that cell. OnAutoScrollTimer also calls it with arrow keys
// during a mouse selection.
void CGridCtrl::OnKeyDown(int vk, bool shift, bool ctrl) {
  QPointer<CGridCtrl> self(this);
  const CellId focus = GetFocusCell();
  if (!m_Model.IsValid(focus)) return;
  // Keys handled here still reach the second switch: 'C' ends in its default branch, while
  // Ctrl+Home and Ctrl+End do their work there.
  if (ctrl) {
    switch (vk) {
      case 'C':
      case VK_INSERT:
        CopySelection();
        break;
      case 'A':
        SelectAllCells();
        break;
      case 'V':
        PasteClipboard();
        break;
      case 'X':
        CutSelection();
        break;
      default:
        break;
    }
    if (!self) return;
  }
  if (shift && vk == VK_INSERT) {
    PasteClipboard();
    return;
  }

  CellId next = focus;
  bool toDefault = false;
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_TAB:
      next = m_Model.NextFocus(focus, vk, shift, &toDefault);
      if (toDefault) return;
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      // The focus moves by as many rows as the view really did. If the top row goes from 10 to 25,
      // a focus on row 12 moves to 27. When the view cannot move, the focus jumps to the first
      // non-fixed or the last row.
      const int before = GetTopLeftNonFixedCell().row;
      OnVScroll(vk == VK_PRIOR ? ScrollCode::PageUp : ScrollCode::PageDown);
      if (!self) return;
      const int moved = GetTopLeftNonFixedCell().row - before;
      if (moved != 0)
        next.row = std::clamp(focus.row + moved, GetFixedRowCount(), GetRowCount() - 1);
      else
        next.row = vk == VK_PRIOR ? GetFixedRowCount() : GetRowCount() - 1;
      break;
    }
    case VK_HOME:
      OnHScroll(ScrollCode::Top);
      if (const int c = m_Model.FirstVisibleColumn(); c >= 0) next.col = c;
      if (ctrl) {
        OnVScroll(ScrollCode::Top);
        next.row = GetFixedRowCount();
      }
      break;
    case VK_END:
      OnHScroll(ScrollCode::Bottom);
      if (const int c = m_Model.LastVisibleColumn(); c >= 0) next.col = c;
      if (ctrl) {
        OnVScroll(ScrollCode::Bottom);
        next.row = GetRowCount() - 1;
      }
      break;
    case VK_DELETE:
      ClearSelectedCells();
      return;
    case VK_F2:
      OnEditCell(focus.row, focus.col, POINT{-1, -1}, GridKey::Virtual(VK_LBUTTON));
      return;
    default:
      return;
  }
  if (!self || next == focus) return;

  // While the mouse is selecting, OnSelecting looks after the selection, so only the focus moves
  // here.
  if (m_MouseMode == MOUSE_NOTHING) {
    m_Model.ClearPreviousSelection();
    // With Shift the start cell stays put and the selection grows from it. Shift+Tab is a move
    // backwards, not an extension, so it sets a new start as well.
    if (!shift || vk == VK_TAB) m_Model.SetSelectionStartCell(next);
    SendNotify(next.row, next.col, GVN_SELCHANGING);
    if (!self) return;
    m_Model.SelectCells(next);
    SendNotify(next.row, next.col, GVN_SELCHANGED);
    if (!self) return;
  }
  SetFocusCell(next.row, next.col);
  if (!IsCellVisible(next.row, next.col)) {
    switch (vk) {
      case VK_RIGHT:
        OnHScroll(ScrollCode::LineDown);
        break;
      case VK_LEFT:
        OnHScroll(ScrollCode::LineUp);
        break;
      case VK_DOWN:
        OnVScroll(ScrollCode::LineDown);
        break;
      case VK_UP:
        OnVScroll(ScrollCode::LineUp);
        break;
      case VK_TAB:
        // Tab has wrapped to another row, so the view also goes to the opposite side: forward to
        // the left end, backward to the right end.
        if (next.row != focus.row) {
          const bool back = shift;
          OnVScroll(back ? ScrollCode::LineUp : ScrollCode::LineDown);
          OnHScroll(back ? ScrollCode::Bottom : ScrollCode::Top);
        } else {
          OnHScroll(shift ? ScrollCode::LineUp : ScrollCode::LineDown);
        }
        break;
      default:
        break;
    }
    EnsureVisible(next.row, next.col);
    Refresh();
  }
  // Cells already counted as visible pass here too, because EnsureVisible also scrolls in a right
  // or bottom edge that is cut off.
  EnsureVisible(next.row, next.col);
}

}  // namespace kestrova
