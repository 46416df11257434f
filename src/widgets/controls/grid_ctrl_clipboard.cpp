// Clipboard and drag and drop of the selected cells as tab-separated text.
#include "widgets/controls/grid_ctrl.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>

#include "widgets/controls/grid_in_place_edit.h"
#include "widgets/controls/qt_point.h"

namespace kestrova {
namespace {

// The switch has no default, so a compiler can warn when a new effect is not handled; None leaves
// it by the break and gives IgnoreAction.
Qt::DropAction ToDropAction(CGridCtrl::DropEffect e) {
  switch (e) {
    case CGridCtrl::DropEffect::Copy:
      return Qt::CopyAction;
    case CGridCtrl::DropEffect::Move:
      return Qt::MoveAction;
    case CGridCtrl::DropEffect::None:
      break;
  }
  return Qt::IgnoreAction;
}

}  // namespace

std::unique_ptr<QMimeData> CGridCtrl::CreateSelectionData() const {
  const std::optional<std::string> text = m_Model.GetSelectionText();
  if (!text) return nullptr;
  auto data = std::make_unique<QMimeData>();
  // The size is passed explicitly, so the text does not end at an embedded null character.
  data->setText(QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())));
  return data;
}

void CGridCtrl::CopySelection() {
  std::unique_ptr<QMimeData> data = CreateSelectionData();
  // With nothing to copy, the clipboard keeps what it had.
  if (!data) return;
  // The clipboard takes ownership of the data, hence the release.
  QApplication::clipboard()->setMimeData(data.release());
}

// The copy has to come first, since clearing empties the cells it reads. A grid that is not
// editable does not even copy here. Clearing comes last because it can run owner code that deletes
// the grid.
void CGridCtrl::CutSelection() {
  if (!IsEditable()) return;
  CopySelection();
  ClearSelectedCells();
}

void CGridCtrl::ClearSelectedCells() {
  if (!IsEditable()) return;
  QPointer<CGridCtrl> self(this);
  for (const CellId& cell : m_Model.GetSelectedCells()) {
    // Goes through the checked path, so read-only cells and those the owner vetoes keep their
    // text.
    SetCellTextChecked(cell.row, cell.col, "");
    if (!self) return;
  }
}

// Picks the target in order: the top left of the selection, the focus cell, then the first
// non-fixed cell in view. With rows 2 to 4 and columns 1 to 3 selected, the paste starts at row 2,
// column 1, wherever the focus is.
void CGridCtrl::PasteClipboard() {
  const CellRange sel = GetSelectedCellRange();
  CellId target;
  if (sel.IsValid())
    target = CellId{sel.minRow, sel.minCol};
  else if (m_Model.IsValid(GetFocusCell()))
    target = GetFocusCell();
  else
    target = GetTopLeftNonFixedCell();
  if (!m_Model.IsValid(target)) return;
  // If the target is being edited, the text goes into the edit at its caret and is not spread over
  // cells.
  if (m_pEdit && !m_pEdit->IsClosed() && m_pEdit->Row() == target.row &&
      m_pEdit->Column() == target.col) {
    m_pEdit->paste();
    return;
  }
  if (const QMimeData* data = QApplication::clipboard()->mimeData())
    PasteTextAt(target.row, target.col, data, true);
}

bool CGridCtrl::PasteTextAt(int row, int col, const QMimeData* data, bool select) {
  if (!m_Model.IsValid(row, col) || !IsEditable()) return false;
  // A read-only first cell refuses the whole paste; read-only cells further on are merely skipped
  // by SetCellTextChecked.
  if (const CGridCellBase* cell = GetCell(row, col); cell && cell->IsReadOnly()) return false;
  if (!data || !data->hasText()) return false;
  QPointer<CGridCtrl> self(this);
  const std::string text = data->text().toStdString();
  CellRange pasted;
  // All target cells are worked out before the first is written, because each write can run owner
  // code.
  const std::vector<CGridModel::PasteField> fields = m_Model.PlanPaste(row, col, text, &pasted);
  for (const CGridModel::PasteField& f : fields) {
    SetCellTextChecked(f.row, f.col, f.text);
    if (!self) return false;
    SetItemState(f.row, f.col, GetItemState(f.row, f.col) & ~GVIS_SELECTED);
  }
  // A clipboard paste selects the area it filled; a drop passes false and ends with no selection.
  if (select) {
    m_Model.SetSelectedRange(pasted, true);
  } else {
    ResetSelectedRange();
    Refresh();
  }
  return true;
}

CGridCtrl::DropEffect CGridCtrl::ExecDrag(std::unique_ptr<QMimeData> data) {
  auto* drag = new QDrag(this);
  // The drag object takes ownership of the data.
  drag->setMimeData(data.release());
  const Qt::DropAction action = drag->exec(Qt::MoveAction | Qt::CopyAction);
  if (action == Qt::MoveAction) return DropEffect::Move;
  if (action == Qt::CopyAction) return DropEffect::Copy;
  return DropEffect::None;
}

void CGridCtrl::OnBeginDrag() {
  if (!m_bAllowDragAndDrop) return;
  // Taken before the owner is notified, so the drag carries the selection as it was when the drag
  // began.
  std::unique_ptr<QMimeData> data = CreateSelectionData();
  if (!data) return;
  QPointer<CGridCtrl> self(this);
  const CellRange sel = GetSelectedCellRange();
  SendNotify(sel.minRow, sel.minCol, GVN_BEGINDRAG);
  if (!self) return;
  m_MouseMode = MOUSE_DRAGGING;
  // The drag swallows the button release, so the pressed state and the auto-scroll timer are reset
  // here instead of in OnLButtonUp.
  m_bLMouseButtonDown = false;
  m_AutoScrollTimer.stop();
  const DropEffect effect = ExecDrag(std::move(data));
  if (!self) return;
  if (effect == DropEffect::Move) ClearSelectedCells();
  if (!self) return;
  m_MouseMode = MOUSE_NOTHING;
}

// Fixed cells are left out of the hit test. The cell is remembered even if it refuses the drop,
// and a later OnDragOver compares against it. Ctrl asks for a copy, otherwise the drop is a move.
CGridCtrl::DropEffect CGridCtrl::OnDragEnter(const QMimeData* data, bool ctrl, POINT point) {
  if (!m_bAllowDragAndDrop || !data || !data->hasText()) return DropEffect::None;
  m_LastDragOverCell = GetCellFromPt(point, false);
  const CellId cell = m_LastDragOverCell;
  if (!m_Model.IsValid(cell) || !IsCellEditable(cell.row, cell.col)) return DropEffect::None;
  SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_DROPHILITED);
  RedrawCell(cell.row, cell.col);
  return ctrl ? DropEffect::Copy : DropEffect::Move;
}

CGridCtrl::DropEffect CGridCtrl::OnDragOver(const QMimeData* data, bool ctrl, POINT point) {
  if (!m_bAllowDragAndDrop || !IsEditable() || !data || !data->hasText()) return DropEffect::None;
  const CellId cell = GetCellFromPt(point, false);
  if (!m_Model.IsValid(cell)) {
    // OnDragLeave reads m_LastDragOverCell, so the highlight must be removed before that field is
    // reset or changed.
    OnDragLeave();
    m_LastDragOverCell = CellId{};
    return DropEffect::None;
  }
  if (!IsCellEditable(cell.row, cell.col)) return DropEffect::None;
  // The highlight is moved and redrawn just when the drag reaches another cell, not on each mouse
  // move.
  if (cell != m_LastDragOverCell) {
    OnDragLeave();
    m_LastDragOverCell = cell;
    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_DROPHILITED);
    RedrawCell(cell.row, cell.col);
  }
  return ctrl ? DropEffect::Copy : DropEffect::Move;
}

// Removes the highlight but leaves m_LastDragOverCell set.
void CGridCtrl::OnDragLeave() {
  const CellId cell = m_LastDragOverCell;
  if (!m_Model.IsValid(cell)) return;
  SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~GVIS_DROPHILITED);
  RedrawCell(cell.row, cell.col);
}

// Pastes at the cell remembered from the drag, not at the point of the drop. The highlight goes
// first, as the paste can run owner code that deletes the grid.
bool CGridCtrl::OnDrop(const QMimeData* data, DropEffect, POINT) {
  m_MouseMode = MOUSE_NOTHING;
  if (!m_bAllowDragAndDrop || !IsEditable()) return false;
  const CellId cell = m_LastDragOverCell;
  if (!m_Model.IsValid(cell) || !IsCellEditable(cell.row, cell.col)) return false;
  OnDragLeave();
  return PasteTextAt(cell.row, cell.col, data, false);
}

void CGridCtrl::dragEnterEvent(QDragEnterEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const DropEffect effect = OnDragEnter(e->mimeData(), ctrl, ToPoint(e->position()));
  // Accepted over any cell so that the moves keep coming; where the drop
  // would be refused the move answers "no drop".
  if (m_bAllowDragAndDrop && e->mimeData() && e->mimeData()->hasText()) {
    e->setDropAction(effect == DropEffect::None ? Qt::IgnoreAction : ToDropAction(effect));
    e->accept();
  } else {
    e->ignore();
  }
}

void CGridCtrl::dragMoveEvent(QDragMoveEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const DropEffect effect = OnDragOver(e->mimeData(), ctrl, ToPoint(e->position()));
  if (effect == DropEffect::None) {
    e->ignore();
  } else {
    // Plain accept keeps the action set here; acceptProposedAction would put the proposed one
    // back.
    e->setDropAction(ToDropAction(effect));
    e->accept();
  }
}

void CGridCtrl::dragLeaveEvent(QDragLeaveEvent*) { OnDragLeave(); }

void CGridCtrl::dropEvent(QDropEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const DropEffect effect = ctrl ? DropEffect::Copy : DropEffect::Move;
  // After OnDrop just the event is used, no member of the grid, since the paste may have deleted
  // it.
  if (OnDrop(e->mimeData(), effect, ToPoint(e->position()))) {
    e->setDropAction(ToDropAction(effect));
    e->accept();
  } else {
    e->ignore();
  }
}

}  // namespace kestrova
