/*
 * Draws the program icon and the tool-bar pictures with QPainter on transparent pixmaps, so no
 * image files are needed. The icon scales with the size asked for, while the tool pictures use
 * fixed coordinates.
 */
#include "app/app_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace kestrova {

QPixmap ProgramIcon(int size) {
  // A water-maze pool seen from above with the swim path of an animal.
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Lengths below are fractions of the size. At 32 pixels the circle starts 1.92 pixels from the
  // edge and its 2-pixel outline reaches 1 pixel further out, so the ring is not clipped.
  const double s = size;
  p.setPen(QPen(QColor(231, 106, 45), s / 16));
  p.setBrush(QColor(139, 166, 255));
  p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
  QPainterPath path;
  path.moveTo(s * 0.25, s * 0.7);
  path.cubicTo(s * 0.2, s * 0.3, s * 0.6, s * 0.2, s * 0.55, s * 0.5);
  path.cubicTo(s * 0.5, s * 0.75, s * 0.8, s * 0.7, s * 0.72, s * 0.35);
  p.setPen(QPen(Qt::white, s / 14, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(45, 45, 45));
  // The dot sits on the end point of the path, (0.72, 0.35); both must move together.
  p.drawEllipse(QPointF(s * 0.72, s * 0.35), s * 0.08, s * 0.08);
  return pm;
}

QPixmap ToolBarPicture(ToolPicture which) {
  QPixmap pm(16, 15);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 40, 40);
  p.setPen(QPen(ink, 1));
  // Each case starts with the thin dark pen and sets its own brush. Later shapes cover earlier
  // ones, so the drawing order is also the stacking order.
  switch (which) {
    case ToolPicture::New:
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}}));
      p.drawLine(QPointF(10, 1), QPointF(10, 4));
      p.drawLine(QPointF(10, 4), QPointF(13, 4));
      break;
    case ToolPicture::Open:
      p.setBrush(QColor(238, 186, 45));
      p.drawPolygon(QPolygonF({{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 13}, {1, 13}}));
      break;
    case ToolPicture::Save:
      p.setBrush(QColor(45, 106, 231));
      // The half-pixel offsets put the 1-pixel outline on whole pixels; on integer coordinates
      // antialiasing would spread it over two.
      p.drawRect(QRectF(1.5, 1.5, 13, 12));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 7, 4));
      break;
    case ToolPicture::Cut:
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(2, 9, 4, 4));
      p.drawEllipse(QRectF(10, 9, 4, 4));
      p.drawLine(QPointF(5, 9), QPointF(11, 1));
      p.drawLine(QPointF(11, 9), QPointF(5, 1));
      break;
    case ToolPicture::Copy:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 1.5, 8, 9));
      // The white fill hides the overlapped corner of the first sheet, which makes this one lie in
      // front.
      p.drawRect(QRectF(5.5, 4.5, 8, 9));
      break;
    case ToolPicture::Paste:
      p.setBrush(QColor(200, 160, 100));
      p.drawRect(QRectF(2.5, 2.5, 10, 11));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6.5, 6.5, 7, 7));
      break;
    case ToolPicture::Print:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setBrush(QColor(160, 160, 160));
      p.drawRect(QRectF(1.5, 6.5, 13, 5));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 10.5, 7, 3));
      break;
    case ToolPicture::About:
      p.setBrush(QColor(45, 106, 231));
      p.drawEllipse(QRectF(1.5, 0.5, 13, 13));
      // The white pen replaces the dark one so that the letter stands out on the blue disc.
      p.setPen(QPen(Qt::white, 2));
      p.drawLine(QPointF(8, 6), QPointF(8, 11));
      p.drawPoint(QPointF(8, 3.5));
      break;
  }
  return pm;
}

}  // namespace kestrova
