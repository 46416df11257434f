/*
 * Paints a label in white on a rounded tile over a transparent image; a width of 0 or less makes
 * it square.
 */
#include "pages/tools/tool_icons.h"

#include <QFont>
#include <QPainter>

namespace kestrova {

QImage MakeToolIcon(const QString& label, int size, QColor tile, int width) {
  if (width <= 0) width = size;
  QImage image(width, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(tile.darker(130));
  p.setBrush(tile);
  p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, size - 1), size / 5.0, size / 5.0);
  QFont font = p.font();
  font.setBold(true);
  // Longer labels get smaller type to fit: at size 28, "sqrt" is 11 pixels and "ln" 14.
  font.setPixelSize(label.size() > 2 ? size * 2 / 5 : size / 2);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, width, size), Qt::AlignCenter, label);
  return image;
}

}  // namespace kestrova
