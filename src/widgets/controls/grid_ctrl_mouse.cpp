// The mouse-mode state machine: press, move, release, double click and auto-scroll.
#include "widgets/controls/grid_ctrl.h"

#include <QMouseEvent>
#include <algorithm>

#include "widgets/controls/grid_in_place_edit.h"
#include "widgets/controls/grid_title_tip.h"
#include "widgets/controls/qt_point.h"

namespace kestrova {

void CGridCtrl::mousePressEvent(QMouseEvent* e) {
  const POINT pt = ToPoint(e->position());
  // Kept for OnAutoScrollTimer, which has no event of its own to take the position from.
  m_CursorPoint = pt;
  if (e->button() == Qt::LeftButton) {
    OnLButtonDown(pt, e->modifiers() & Qt::ShiftModifier, e->modifiers() & Qt::ControlModifier);
  } else if (e->button() == Qt::RightButton) {
    EndEditing();
  }
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* e) {
  const POINT pt = ToPoint(e->position());
  m_CursorPoint = pt;
  OnMouseMove(pt, e->buttons() & Qt::LeftButton);
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* e) {
  const POINT pt = ToPoint(e->position());
  if (e->button() == Qt::LeftButton)
    OnLButtonUp(pt);
  else if (e->button() == Qt::RightButton)
    OnRButtonUp(pt);
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) OnLButtonDblClk(ToPoint(e->position()));
}

// Picks the mouse mode that OnMouseMove and OnLButtonUp act on. A plain click on the focused
// editable cell prepares an edit, a press on a selected cell may prepare a drag, and other presses
// start a selection with the auto-scroll timer running.
void CGridCtrl::OnLButtonDown(POINT point, bool shift, bool ctrl) {
  QPointer<CGridCtrl> self(this);
  // The edit ends before the grid takes the focus: its owner may delete the
  // grid on the cell-edited message, which must not happen inside setFocus.
  EndEditing();
  if (!self) return;
  setFocus(Qt::MouseFocusReason);
  m_LeftClickDownPoint = point;
  m_bLMouseButtonDown = true;
  // Stored before the validity test on purpose: a press outside the cells leaves an invalid cell
  // here, and OnMouseMove and OnLButtonDblClk then do not act on it.
  m_LeftClickDownCell = GetCellFromPt(point);
  const CellId clicked = m_LeftClickDownCell;
  if (!m_Model.IsValid(clicked)) return;

  // Shift keeps the earlier start cell so that the range runs from there to the click; the focus
  // cell steps in if there is no valid start yet.
  if (shift) {
    if (!m_Model.IsValid(m_Model.GetSelectionStartCell()))
      m_Model.SetSelectionStartCell(GetFocusCell());
  } else {
    m_Model.SetSelectionStartCell(clicked);
  }
  CGridCellBase* cell = GetCell(clicked.row, clicked.col);
  RECT rc;
  const bool onText = GetCellRect(clicked.row, clicked.col, &rc) && point.x >= rc.left &&
                      point.x <= rc.right && point.y >= rc.top && point.y <= rc.bottom;
  if (cell) cell->OnClickDown(POINT{point.x - rc.left, point.y - rc.top});

  // The edit opens only on release, since a move with the button held turns this mode into a drag.
  if (!ctrl && onText && clicked == GetFocusCell() && IsCellEditable(clicked.row, clicked.col)) {
    m_MouseMode = MOUSE_PREPARE_EDIT;
    return;
  }
  if (IsCellSelected(clicked.row, clicked.col)) {
    if (ctrl) {
      SetFocusCell(clicked.row, clicked.col);
      // The start cell may lie below or to the right of the click, so the corners are put in
      // order: start (5, 3) and click (2, 6) give rows 2 to 5 and columns 3 to 6.
      const CellId start = shift ? m_Model.GetSelectionStartCell() : clicked;
      m_Model.SetSelectedRange(std::min(start.row, clicked.row), std::min(start.col, clicked.col),
                               std::max(start.row, clicked.row), std::max(start.col, clicked.col),
                               false, false);
      return;
    }
    if (m_bAllowDragAndDrop) m_MouseMode = MOUSE_PREPARE_DRAG;
  } else {
    // A fixed cell does not take the focus; pressing one clears it instead.
    const bool fixed = clicked.row < GetFixedRowCount() || clicked.col < GetFixedColumnCount();
    if (fixed)
      SetFocusCell(-1, -1);
    else
      SetFocusCell(clicked.row, clicked.col);
  }

  // A press that may become a drag must leave the selection alone. If no drag follows, OnLButtonUp
  // resets it.
  if (m_MouseMode != MOUSE_PREPARE_DRAG) {
    SendNotify(clicked.row, clicked.col, GVN_SELCHANGING);
    if (!self) return;
    // Clearing has to come first, or it would drop the selection that Ctrl is meant to keep.
    m_Model.ClearPreviousSelection();
    if (ctrl) m_Model.KeepSelectionAsPrevious();
    m_MouseMode = m_Model.GetListMode() ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
    OnSelecting(clicked);
    m_AutoScrollTimer.start();
  }
  m_LastMousePoint = point;
}

void CGridCtrl::OnMouseMove(POINT point, bool leftDown) {
  const QRect client = viewport()->rect();
  // Outside the viewport the auto-scroll timer takes over, working from m_CursorPoint, which
  // mouseMoveEvent has already updated.
  if (!client.contains(point.x, point.y) && m_MouseMode != MOUSE_DRAGGING) return;

  if (m_pTitleTip->isVisible() && !m_pTitleTip->InHoverRect(point)) m_pTitleTip->Hide();

  if (leftDown && m_bLMouseButtonDown && m_MouseMode != MOUSE_NOTHING &&
      m_Model.IsValid(m_LeftClickDownCell)) {
    switch (m_MouseMode) {
      case MOUSE_SELECT_COL:
      case MOUSE_SELECT_ROW:
      case MOUSE_SELECT_CELLS: {
        const CellId cell = GetCellFromPt(point);
        if (!m_Model.IsValid(cell)) return;
        // Moves within one cell change nothing, so the selection is extended only when the pointer
        // enters a different cell.
        if (cell != GetFocusCell()) {
          OnSelecting(cell);
          SetFocusCell(cell.row, cell.col);
        }
        break;
      }
      case MOUSE_PREPARE_EDIT:
      case MOUSE_PREPARE_DRAG:
        // The first move with the button held is enough to give up a prepared edit; no distance is
        // tested here.
        m_MouseMode = MOUSE_PREPARE_DRAG;
        OnBeginDrag();
        break;
      default:
        break;
    }
  } else {
    // A move without the left button drops a leftover mode, so a release that never arrived does
    // not keep the selection following the pointer.
    if (m_MouseMode != MOUSE_NOTHING && m_MouseMode != MOUSE_DRAGGING) m_MouseMode = MOUSE_NOTHING;
    if (m_MouseMode == MOUSE_NOTHING) {
      const CellId cell = GetCellFromPt(point);
      if (CGridCellBase* c = GetCell(cell.row, cell.col)) {
        c->OnMouseOver();
        if (m_bTitleTips) OfferTitleTip(cell);
      }
    }
  }
  m_LastMousePoint = point;
}

// Finishes what the press prepared. The click notification names the cell that was pressed, even
// if the pointer has since moved to another one.
void CGridCtrl::OnLButtonUp(POINT point) {
  QPointer<CGridCtrl> self(this);
  m_bLMouseButtonDown = false;
  m_AutoScrollTimer.stop();
  const CellId clicked = m_LeftClickDownCell;
  const CellId focus = GetFocusCell();
  switch (m_MouseMode) {
    case MOUSE_PREPARE_EDIT: {
      POINT origin{0, 0};
      m_Geometry.GetCellOrigin(focus.row, focus.col, &origin);
      m_MouseMode = MOUSE_NOTHING;
      // The edit wants the click relative to the cell: x 130 in a cell that begins at 100 becomes
      // 30.
      OnEditCell(focus.row, focus.col, POINT{point.x - origin.x, point.y - origin.y},
                 GridKey::Virtual(VK_LBUTTON));
      if (!self) return;
      // A click on the selected cell opens it with its text selected, as a
      // spreadsheet does: typing replaces the value instead of appending to
      // it (253 and 250 made 253250). A double click or F2 amends it.
      if (CGridInPlaceEdit* edit = GetInPlaceEdit();
          edit && !edit->IsClosed() && edit->Row() == focus.row && edit->Column() == focus.col)
        edit->selectAll();
      break;
    }
    case MOUSE_PREPARE_DRAG: {
      if (CGridCellBase* cell = GetCell(focus.row, focus.col)) cell->OnClick(point);
      SendNotify(clicked.row, clicked.col, NM_CLICK);
      if (!self) return;
      SendNotify(clicked.row, clicked.col, GVN_SELCHANGING);
      if (!self) return;
      // The press left the selection standing for a possible drag; as this was a plain click, it
      // is reset now. The focus is read again afterwards because the earlier copy may be out of
      // date.
      ResetSelectedRange();
      const CellId cleared = GetFocusCell();
      SendNotify(cleared.row, cleared.col, GVN_SELCHANGED);
      break;
    }
    default:
      SendNotify(focus.row, focus.col, GVN_SELCHANGED);
      if (!self) return;
      if (CGridCellBase* cell = GetCell(focus.row, focus.col)) cell->OnClick(point);
      SendNotify(clicked.row, clicked.col, NM_CLICK);
      break;
  }
  if (!self) return;
  m_MouseMode = MOUSE_NOTHING;
}

// Qt sends this event in place of the second press, so OnLButtonDown does not run for it and
// m_LeftClickDownCell still holds the first press. The release that follows still goes through
// OnLButtonUp.
void CGridCtrl::OnLButtonDblClk(POINT point) {
  QPointer<CGridCtrl> self(this);
  const CellId cell = GetCellFromPt(point);
  if (!m_Model.IsValid(cell)) return;
  if (m_MouseMode == MOUSE_NOTHING) {
    RECT rc;
    const bool inRect = GetCellRect(cell.row, cell.col, &rc) && point.x >= rc.left &&
                        point.x <= rc.right && point.y >= rc.top && point.y <= rc.bottom;
    // Fixed cells get OnDblClick and the notification but no edit.
    const bool fixed = cell.row < GetFixedRowCount() || cell.col < GetFixedColumnCount();
    if (inRect && !fixed && m_Model.IsValid(m_LeftClickDownCell))
      OnEditCell(cell.row, cell.col, POINT{point.x - rc.left, point.y - rc.top},
                 GridKey::Virtual(VK_LBUTTON));
    if (!self) return;
    if (CGridCellBase* c = GetCell(cell.row, cell.col)) c->OnDblClick(point);
    SendNotify(cell.row, cell.col, NM_DBLCLK);
  }
}

void CGridCtrl::OnRButtonUp(POINT point) {
  const CellId cell = GetCellFromPt(point);
  QPointer<CGridCtrl> self(this);
  EndEditing();
  if (!self) return;
  if (!m_Model.IsValid(cell)) {
    SendNotify(-1, -1, NM_RCLICK);
    return;
  }
  // Clearing the focus first makes the next call a real change even if the cell already had it.
  SetFocusCell(-1, -1);
  // A right click on a fixed cell moves the focus to the nearest non-fixed one: with one fixed
  // row, row 0 becomes row 1. The notification still carries the clicked cell.
  SetFocusCell(std::max(cell.row, GetFixedRowCount()), std::max(cell.col, GetFixedColumnCount()));
  if (CGridCellBase* c = GetCell(cell.row, cell.col)) c->OnRClick(point);
  SendNotify(cell.row, cell.col, NM_RCLICK);
}

// Each tick goes one cell in one direction, vertical before horizontal. OnKeyDown moves the focus
// and scrolls, then OnSelecting stretches the selection to the cell now at that edge.
void CGridCtrl::OnAutoScrollTimer() {
  const QRect client = viewport()->rect();
  const POINT pt = m_CursorPoint;
  const int fixedW = m_Model.GetFixedColumnWidth();
  const int fixedH = m_Model.GetFixedRowHeight();
  // Brings the other coordinate back into the view so that a cell can be found: x 900 in a width
  // of 800 becomes 799. The inner max keeps the bounds in order for an empty viewport, as
  // std::clamp requires.
  const int x = std::clamp(pt.x, 0, std::max(0, client.width() - 1));
  const int y = std::clamp(pt.y, 0, std::max(0, client.height() - 1));
  if (pt.y > client.bottom()) {
    OnKeyDown(VK_DOWN, false, false);
    OnSelecting(GetCellFromPt(POINT{x, client.bottom()}));
  } else if (pt.y < fixedH) {
    OnKeyDown(VK_UP, false, false);
    // One pixel past the fixed rows, so that the lookup finds a scrolled cell and not a header.
    OnSelecting(GetCellFromPt(POINT{x, fixedH + 1}));
  } else if (pt.x > client.right()) {
    OnKeyDown(VK_RIGHT, false, false);
    OnSelecting(GetCellFromPt(POINT{client.right(), y}));
  } else if (pt.x < fixedW) {
    OnKeyDown(VK_LEFT, false, false);
    OnSelecting(GetCellFromPt(POINT{fixedW + 1, y}));
  }
}

}  // namespace kestrova
