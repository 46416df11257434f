/*
 * Paints the video view and turns Qt events into calls on the controller. ShowFrame keeps a copy
 * of the picture; Compose draws that frame, the controller's overlay and the caption, in this
 * order, into an image of the window's size, and paintEvent puts it on screen with a border. The
 * mouse handlers pass on widget coordinates and then refresh the cursor and the picture, while the
 * shape methods forward to the controller and ask for a repaint.
 */
#include "view/my_video_display_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include "view/qt_zone_painter.h"

namespace kestrova {
namespace {

// Builds the Windows-style flags from the buttons held during the event, not the one that caused
// it; a drag with the left button and Shift down gives MK_LBUTTON | MK_SHIFT.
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
    : QWidget(parentWidget), controller_(parent, namer, prompt) {
  setMouseTracking(true);  // the polygon's rubber band follows the mouse unpressed
  // paintEvent covers the whole widget, so Qt need not clear it before each paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CMyVideoDisplayWindow::ShowFrame(const std::uint8_t* frame, int width, int height,
                                      int caption) {
  // A frame may come before the controller has been told a size, so it gets the widget's current
  // one here.
  if (!controller_.IsWindowSizeKnown()) controller_.SetWindowSize(this->width(), this->height());
  // Only 1 turns the caption on; another value turns it off.
  caption_ = caption == 1;
  // The frame is described by the size passed in, whatever the source size says.
  if (frame && width > 0 && height > 0)
    frame_ = QImage(frame, width, height, width * 3, QImage::Format_BGR888).copy();
  // The copy has its own pixels, so the caller may reuse its buffer; a null frame or a zero size
  // keeps the earlier picture.
  update();
}

QImage CMyVideoDisplayWindow::Compose() const {
  // At least 1 x 1, since a QImage with a zero side is null and cannot be painted on.
  QImage out(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  if (!frame_.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fills the whole window, so the picture's aspect ratio follows the window's.
    p.drawImage(out.rect(), frame_);
  }
  CQtZonePainter painter(p);
  controller_.DrawOverlay(painter);
  if (caption_) {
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
  // The border is drawn here and not in Compose, so the composed image is without it.
  QPen border(QColor(GetRValue(kBorderColour), GetGValue(kBorderColour), GetBValue(kBorderColour)));
  border.setWidth(2);
  p.setPen(border);
  const int w = width(), h = height();
  p.drawLine(0, 0, w, 0);
  p.drawLine(w, 0, w, h);
  p.drawLine(w, h, 0, h);
  p.drawLine(0, h, 0, 0);
}

void CMyVideoDisplayWindow::AfterMouse() {
  setCursor(ToCursor(controller_.GetCursor()));
  update();
}

void CMyVideoDisplayWindow::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton)
    controller_.OnLButtonDown(pos.x(), pos.y());
  else if (event->button() == Qt::RightButton)
    controller_.OnRButtonDown(pos.x(), pos.y());
  AfterMouse();
  QWidget::mousePressEvent(event);
}

void CMyVideoDisplayWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  controller_.OnMouseMove(pos.x(), pos.y(), KeyState(event));
  AfterMouse();
  QWidget::mouseMoveEvent(event);
}

void CMyVideoDisplayWindow::mouseReleaseEvent(QMouseEvent* event) {
  // Only a left release reaches the controller; other buttons go straight to the base class.
  if (event->button() == Qt::LeftButton) {
    const QPoint pos = event->position().toPoint();
    controller_.OnLButtonUp(pos.x(), pos.y());
    AfterMouse();
  }
  QWidget::mouseReleaseEvent(event);
}

void CMyVideoDisplayWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  controller_.SetWindowSize(event->size().width(), event->size().height());
}

bool CMyVideoDisplayWindow::AddShape(const CShapeRef& zone) {
  const bool added = controller_.AddShape(zone);
  // The controller was not given this widget, so the repaint is asked for here. update() only
  // queues it, so several calls in a row can end in a single paint.
  update();
  return added;
}

void CMyVideoDisplayWindow::ClearShapes() {
  controller_.ClearShapes();
  update();
}

void CMyVideoDisplayWindow::SubdivideOutline(int rows, int cols,
                                             const std::vector<std::string>& names) {
  controller_.SubdivideOutline(rows, cols, names);
  update();
}

void CMyVideoDisplayWindow::SelectShape(const std::string& name) {
  controller_.SelectShape(name);
  update();
}

void CMyVideoDisplayWindow::SelectRuler() {
  controller_.SelectRuler();
  update();
}

void CMyVideoDisplayWindow::DeselectAll() {
  controller_.DeselectAll();
  update();
}

bool CMyVideoDisplayWindow::DeleteShape(const std::string& name) {
  const bool deleted = controller_.DeleteShape(name);
  update();
  return deleted;
}

void CMyVideoDisplayWindow::SetShowZones(bool show) {
  controller_.SetShowZones(show);
  update();
}

void CMyVideoDisplayWindow::SetShowRuler(bool show) {
  controller_.SetShowRuler(show);
  update();
}

}  // namespace kestrova
