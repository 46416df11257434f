/*
 * Turns Qt events into calls on the view controller and paints what the controller holds. A mouse
 * position is rounded to whole window pixels and handed over first; the cursor, the status hint
 * and the repaint then follow from the controller's new state. Frames come in through ShowFrame,
 * which keeps a copy. Compose stacks that frame, the overlay and the caption into one image, and
 * paintEvent puts it on the window and adds the border.
 */
#include "widgets/view/my_video_display_window.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStatusTipEvent>

#include "widgets/view/qt_zone_painter.h"

namespace kestrova {
namespace {

// Reads buttons(), the buttons held during the event, because button() is NoButton for a move.
// Modifiers share the same word, so a left drag with Shift gives MK_LBUTTON | MK_SHIFT, which no
// longer equals MK_LBUTTON in the controller's rubber-band test.
unsigned KeyState(const QMouseEvent* event) {
  unsigned state = 0;
  const Qt::MouseButtons b = event->buttons();
  if (b & Qt::LeftButton) state |= MK_LBUTTON;
  if (b & Qt::RightButton) state |= MK_RBUTTON;
  if (b & Qt::MiddleButton) state |= MK_MBUTTON;
  if (event->modifiers() & Qt::ShiftModifier) state |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) state |= MK_CONTROL;
  return state;
}

Qt::CursorShape ToCursor(CursorKind kind) {
  switch (kind) {
    case CursorKind::SizeNWSE:
      return Qt::SizeFDiagCursor;
    case CursorKind::SizeNS:
      return Qt::SizeVerCursor;
    case CursorKind::SizeNESW:
      return Qt::SizeBDiagCursor;
    case CursorKind::SizeWE:
      return Qt::SizeHorCursor;
    case CursorKind::SizeAll:
      return Qt::SizeAllCursor;
    case CursorKind::Arrow:
      break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

CMyVideoDisplayWindow::CMyVideoDisplayWindow(IPrompt& prompt, IMessageTarget* parent,
                                             IZoneNamer* namer, QWidget* parentWidget)
    : QWidget(parentWidget), m_controller(parent, namer, prompt) {
  setMouseTracking(true);  // the polygon's rubber band follows the mouse unpressed
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The QImage built on frame merely wraps the caller's buffer, so copy() is what lets the caller
// reuse or free it after the call. With a null frame or a size of 0 the last picture stays, but
// the caption still changes.
void CMyVideoDisplayWindow::ShowFrame(const std::uint8_t* frame, int width, int height,
                                      int caption) {
  // Covers a frame that comes before the first resize event; later sizes arrive through
  // resizeEvent.
  if (!m_controller.IsWindowSizeKnown()) m_controller.SetWindowSize(this->width(), this->height());
  m_caption = caption == 1;
  // The frame is described by the size passed in, whatever the source size says.
  if (frame && width > 0 && height > 0)
    m_frame = QImage(frame, width, height, width * 3, QImage::Format_BGR888).copy();
  update();
}

QImage CMyVideoDisplayWindow::Compose() const {
  // At least 1 x 1, since a QPainter cannot begin on an empty image. Painting goes to a QImage and
  // not straight to the widget because the overlay's InvertRect needs a raster device.
  QImage out(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  if (!m_frame.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(out.rect(), m_frame);
  }
  CQtZonePainter painter(p);
  m_controller.DrawOverlay(painter);
  if (m_caption) {
    p.setPen(Qt::black);
    const QRect box(0, 0, 180, 30);
    const QString text = p.fontMetrics().elidedText(
        QString::fromUtf8(CVideoViewController::kAnalysingCaption), Qt::ElideRight, box.width());
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  }
  return out;
}

void CMyVideoDisplayWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Compose());
  QPen border(QColor(GetRValue(kBorderColour), GetGValue(kBorderColour), GetBValue(kBorderColour)));
  // The right and bottom lines run at w and h, one past the last pixel; a width of 2 centred there
  // brings one row or column of each into view.
  border.setWidth(2);
  p.setPen(border);
  const int w = width(), h = height();
  p.drawLine(0, 0, w, 0);
  p.drawLine(w, 0, w, h);
  p.drawLine(w, h, 0, h);
  p.drawLine(0, h, 0, 0);
}

// Must run after the controller has handled the event, as it reads the cursor and tool that the
// handler left behind.
void CMyVideoDisplayWindow::AfterMouse() {
  setCursor(ToCursor(m_controller.GetCursor()));
  ShowToolHint();
  update();
}

void CMyVideoDisplayWindow::ShowToolHint() {
  const std::string hint = m_controller.GetToolHint();
  // A hint is put back at every mouse event: a menu's own tips may have replaced it.
  if (hint.empty() && m_hint.empty()) return;
  // Also reached when the hint has just become empty: that clears the status bar once, and from
  // then on both strings are empty and other tips are left alone.
  PutHint(hint);
}

void CMyVideoDisplayWindow::PutHint(const std::string& hint) {
  m_hint = hint;
  // A status tip travels up to the main window, which shows it in its status bar.
  QStatusTipEvent tip(QString::fromStdString(hint));
  QCoreApplication::sendEvent(this, &tip);
}

void CMyVideoDisplayWindow::BeginShape(int tool, COLORREF colour) {
  m_controller.BeginShape(tool, colour);
  ShowToolHint();
}

void CMyVideoDisplayWindow::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton)
    m_controller.OnLButtonDown(pos.x(), pos.y());
  else if (event->button() == Qt::RightButton) {
    // The right click ends the polygon: its hint goes before the naming dialog shows.
    if (m_controller.GetTool() == CVideoViewController::TOOL_POLYGON) PutHint("");
    m_controller.OnRButtonDown(pos.x(), pos.y());
  }
  // Closing a polygon has set the tool back by now, so no hint is put up again.
  AfterMouse();
  QWidget::mousePressEvent(event);
}

void CMyVideoDisplayWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  m_controller.OnMouseMove(pos.x(), pos.y(), KeyState(event));
  AfterMouse();
  QWidget::mouseMoveEvent(event);
}

void CMyVideoDisplayWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint pos = event->position().toPoint();
    m_controller.OnLButtonUp(pos.x(), pos.y());
    AfterMouse();
  }
  QWidget::mouseReleaseEvent(event);
}

void CMyVideoDisplayWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_controller.SetWindowSize(event->size().width(), event->size().height());
}

bool CMyVideoDisplayWindow::AddShape(const CShapeRef& zone) {
  const bool added = m_controller.AddShape(zone);
  update();
  return added;
}

void CMyVideoDisplayWindow::ClearShapes() {
  m_controller.ClearShapes();
  update();
}

void CMyVideoDisplayWindow::SubdivideOutline(int rows, int cols,
                                             const std::vector<std::string>& names) {
  m_controller.SubdivideOutline(rows, cols, names);
  update();
}

void CMyVideoDisplayWindow::SelectShape(const std::string& name) {
  m_controller.SelectShape(name);
  update();
}

void CMyVideoDisplayWindow::SelectRuler() {
  m_controller.SelectRuler();
  update();
}

void CMyVideoDisplayWindow::DeselectAll() {
  m_controller.DeselectAll();
  update();
}

bool CMyVideoDisplayWindow::DeleteShape(const std::string& name) {
  const bool deleted = m_controller.DeleteShape(name);
  update();
  return deleted;
}

void CMyVideoDisplayWindow::SetShowZones(bool show) {
  m_controller.SetShowZones(show);
  update();
}

void CMyVideoDisplayWindow::SetShowRuler(bool show) {
  m_controller.SetShowRuler(show);
  update();
}

}  // namespace kestrova
