/*
 * Paints the blue tile on a transparent image and sets up the pen for the sign.
 */
#include "widgets/controls/icon_tile.h"

#include <QPainter>

namespace kestrova {

QImage CIconTile::Draw() {
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the corners outside the tile must be cleared.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(30, 80, 180));
  p.setBrush(QColor(45, 106, 231));
  // The half-pixel inset keeps the one-pixel outline wholly inside the image.
  p.drawRoundedRect(QRectF(0.5, 0.5, kSide - 1, kSide - 1), 6, 6);
  return image;
}

void CIconTile::SetSignPen(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
}

}  // namespace kestrova
