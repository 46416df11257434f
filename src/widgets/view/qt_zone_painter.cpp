/*
 * Draws zones and the ruler through a QPainter owned by the caller, which must outlive this
 * object. Boxes come as left, top, right, bottom and are converted to QRect; shapes are outlined
 * with the current pen and left unfilled.
 */
#include "widgets/view/qt_zone_painter.h"

#include <QFontMetrics>
#include <QString>

namespace kestrova {

CQtZonePainter::CQtZonePainter(QPainter& painter) : m_painter(painter) {
  m_painter.setBrush(Qt::NoBrush);
}

QColor CQtZonePainter::ToQColor(COLORREF colour) {
  return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

void CQtZonePainter::SetPen(COLORREF colour, int width) {
  QPen pen(ToQColor(colour));
  pen.setWidth(width);
  pen.setStyle(Qt::SolidLine);
  m_painter.setPen(pen);
}

void CQtZonePainter::DrawLine(int x1, int y1, int x2, int y2) {
  m_painter.drawLine(x1, y1, x2, y2);
}

void CQtZonePainter::DrawEllipse(int left, int top, int right, int bottom) {
  m_painter.setBrush(Qt::NoBrush);
  // QRect's two-corner constructor counts its second corner as inside, hence the - 1: left 10 and
  // right 20 give a width of 10.
  m_painter.drawEllipse(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void CQtZonePainter::DrawRectangle(int left, int top, int right, int bottom) {
  m_painter.setBrush(Qt::NoBrush);
  m_painter.drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void CQtZonePainter::InvertRect(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  // Raster inversion works on raster devices (QImage, QPixmap), which is what
  // the view paints its frame into.
  const QPainter::CompositionMode mode = m_painter.compositionMode();
  m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
  // This raster operation ignores the source, so black has no effect on the result; inverting the
  // same area twice restores it. The old mode must come back, or later drawing would invert too.
  m_painter.fillRect(QRect(left, top, right - left, bottom - top), Qt::black);
  m_painter.setCompositionMode(mode);
}

void CQtZonePainter::DrawTextInBox(const RECT& box, const std::string& text) {
  const QRect rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
  const QFontMetrics metrics(m_painter.font());
  const QString elided =
      metrics.elidedText(QString::fromStdString(text), Qt::ElideRight, rect.width());
  m_painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, elided);
}

}  // namespace kestrova
