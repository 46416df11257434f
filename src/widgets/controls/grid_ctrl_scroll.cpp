// Scroll bars, scrolling by bar, wheel and EnsureVisible.
#include "widgets/controls/grid_ctrl.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace kestrova {
namespace {

using ScrollCode = CGridGeometry::ScrollCode;

}  // namespace

// Copies the viewport size and bar positions into m_Geometry, which the cell rectangles are worked
// out from. It has to run after either changes, or cells would be placed by the old values.
void CGridCtrl::SyncGeometry() {
  m_Geometry.SetClientSize(viewport()->width(), viewport()->height());
  m_Geometry.SetScrollPos(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CGridCtrl::ResetScrollBars() {
  // Showing or hiding a bar resizes the viewport, and resizeEvent calls back into this method; the
  // flag stops that nested call.
  if (m_bResettingBars) return;
  m_bResettingBars = true;
  // The plan starts from the area including the bars, because the viewport's own size depends on
  // which bars are showing now.
  const QSize full = contentsRect().size();
  const CGridGeometry::ScrollBarPlan plan = m_Geometry.PlanScrollBars(
      full.width(), full.height(), verticalScrollBar()->sizeHint().width(),
      horizontalScrollBar()->sizeHint().height());
  if (full.width() > 0 && full.height() > 0 && m_bAllowDraw) {
    setVerticalScrollBarPolicy(plan.showVert ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(plan.showHorz ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // These are the ends of the content, which the scroll targets are computed from, not the bars'
    // own maximum. An end of 999 with a page of 300 gives a bar maximum of 700; a page larger than
    // the content gives 0.
    m_nVScrollMax = plan.vertMax;
    m_nHScrollMax = plan.horzMax;
    // A bar's reachable position ends where the last page begins.
    verticalScrollBar()->setRange(0, std::max(0, plan.vertMax + 1 - plan.vertPage));
    verticalScrollBar()->setPageStep(plan.vertPage);
    horizontalScrollBar()->setRange(0, std::max(0, plan.horzMax + 1 - plan.horzPage));
    horizontalScrollBar()->setPageStep(plan.horzPage);
  }
  SyncGeometry();
  m_bResettingBars = false;
}

void CGridCtrl::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  QPointer<CGridCtrl> self(this);
  EndEditing();
  if (self) ResetScrollBars();
}

// Qt calls this whenever either bar's value changes. The whole viewport is repainted instead of
// shifting its pixels, so the marks of single redrawn cells are no longer needed.
void CGridCtrl::scrollContentsBy(int, int) {
  QPointer<CGridCtrl> self(this);
  EndEditing();
  if (!self) return;
  HideTitleTip();
  SyncGeometry();
  m_RedrawnCells.clear();
  viewport()->update();
}

// Replaces Qt's step sizes with the grid's own targets for arrows, pages and ends.
void CGridCtrl::OnScrollAction(bool vertical, int action) {
  ScrollCode code;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      code = ScrollCode::LineDown;
      break;
    case QAbstractSlider::SliderSingleStepSub:
      code = ScrollCode::LineUp;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      code = ScrollCode::PageDown;
      break;
    case QAbstractSlider::SliderPageStepSub:
      code = ScrollCode::PageUp;
      break;
    case QAbstractSlider::SliderToMinimum:
      code = ScrollCode::Top;
      break;
    case QAbstractSlider::SliderToMaximum:
      code = ScrollCode::Bottom;
      break;
    default:
      return;  // thumb tracking keeps the slider's own position
  }
  QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
  const int target = vertical ? m_Geometry.VertScrollTarget(code, m_nVScrollMax)
                              : m_Geometry.HorzScrollTarget(code, m_nHScrollMax);
  // The slider position is set, not the value: Qt turns it into the value itself after the action
  // has been handled.
  bar->setSliderPosition(std::clamp(target, 0, bar->maximum()));
}

// The way for keys, the wheel and EnsureVisible to scroll. Ending the edit may delete the grid,
// hence the check before the bar is touched.
void CGridCtrl::OnVScroll(ScrollCode code, int thumb) {
  QPointer<CGridCtrl> self(this);
  EndEditing();
  if (!self) return;
  HideTitleTip();
  QScrollBar* bar = verticalScrollBar();
  const int target =
      std::clamp(m_Geometry.VertScrollTarget(code, m_nVScrollMax, thumb), 0, bar->maximum());
  // setValue runs scrollContentsBy before it returns, so callers can read the new top row or cell
  // rectangles straight away.
  if (target != bar->value()) bar->setValue(target);
}

void CGridCtrl::OnHScroll(ScrollCode code, int thumb) {
  QPointer<CGridCtrl> self(this);
  EndEditing();
  if (!self) return;
  HideTitleTip();
  QScrollBar* bar = horizontalScrollBar();
  const int target =
      std::clamp(m_Geometry.HorzScrollTarget(code, m_nHScrollMax, thumb), 0, bar->maximum());
  if (target != bar->value()) bar->setValue(target);
}

// Counts the line steps from the view to the cell, takes them, then goes on in single steps while
// its right or bottom edge is cut off.
void CGridCtrl::EnsureVisible(int row, int col) {
  if (!m_bAllowDraw || !m_Model.IsValid(row, col)) return;
  // Ending an edit while scrolling can move the focus, so it is given back at the end. The pointer
  // is guarded because the focused widget may be deleted on the way.
  QPointer<QWidget> focus = QApplication::focusWidget();
  const CellRange vis = m_Geometry.GetVisibleNonFixedCellRange();
  const CellId topLeft = m_Geometry.GetTopLeftNonFixedCell();
  int right = 0, left = 0, down = 0, up = 0;
  // Hidden columns need no step: with column 7 the last in view, column 10 wanted and column 9 of
  // width 0, two steps are counted.
  for (int c = vis.maxCol + 1; c <= col; ++c)
    if (m_Model.GetColumnWidth(c) > 0) ++right;
  for (int c = col; c < topLeft.col; ++c)
    if (m_Model.GetColumnWidth(c) > 0) ++left;
  for (int r = vis.maxRow + 1; r <= row; ++r)
    if (m_Model.GetRowHeight(r) > 0) ++down;
  for (int r = row; r < topLeft.row; ++r)
    if (m_Model.GetRowHeight(r) > 0) ++up;
  // Scrolling ends an open edit, whose owner may delete the grid.
  QPointer<CGridCtrl> self(this);
  for (int i = 0; i < right && self; ++i) OnHScroll(ScrollCode::LineDown);
  for (int i = 0; i < left && self; ++i) OnHScroll(ScrollCode::LineUp);
  for (int i = 0; i < down && self; ++i) OnVScroll(ScrollCode::LineDown);
  for (int i = 0; i < up && self; ++i) OnVScroll(ScrollCode::LineUp);
  if (!self) return;
  // A cell still partly out of view takes single steps; a step that no
  // longer moves ends the loop (the last cells of a grid at its maximum).
  RECT rc;
  // The test on the left edge stops a cell wider than the view from being scrolled under the fixed
  // columns.
  while (GetCellRect(row, col, &rc) && rc.right > m_Geometry.GetClientWidth() &&
         rc.left > m_Model.GetFixedColumnWidth()) {
    const int before = horizontalScrollBar()->value();
    OnHScroll(ScrollCode::LineDown);
    if (horizontalScrollBar()->value() == before) break;
  }
  while (GetCellRect(row, col, &rc) && rc.bottom > m_Geometry.GetClientHeight() &&
         rc.top > m_Model.GetFixedRowHeight()) {
    const int before = verticalScrollBar()->value();
    OnVScroll(ScrollCode::LineDown);
    if (verticalScrollBar()->value() == before) break;
  }
  if (focus && focus != QApplication::focusWidget()) focus->setFocus();
}

void CGridCtrl::wheelEvent(QWheelEvent* e) {
  const int delta = e->angleDelta().y();
  // A wheel notch is 120 units, positive when turned away from the user. With three rows a notch,
  // 120 gives -3, which is three lines up.
  const int n = m_nRowsPerWheelNotch * delta / -120;
  e->accept();
  QPointer<CGridCtrl> self(this);
  for (int i = 0; i < std::abs(n) && self; ++i)
    OnVScroll(n < 0 ? ScrollCode::LineUp : ScrollCode::LineDown);
}

}  // namespace kestrova
