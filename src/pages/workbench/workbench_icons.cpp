/*
 * Paints the workbench's pictures with QPainter instead of loading image files. The public methods
 * at the end pass a number to a drawing helper, which starts from a transparent canvas or a ready
 * tile, adds the sign for that number and returns a new picture. Nothing is cached, so a caller
 * that paints often should keep its copy. The coordinates are written for fixed canvas sizes, so
 * changing a size means adjusting the signs as well.
 */
#include "pages/workbench/workbench_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "widgets/controls/icon_tile.h"

namespace kestrova {

namespace {

constexpr int kButtonSide = 20;

// Draws an n x n lattice in the square from 3 to 17, which leaves a margin of 3 on the 20-pixel
// canvas.
void Grid(QPainter& p, int n) {
  const QRectF box(3, 3, 14, 14);
  p.drawRect(box);
  for (int i = 1; i < n; ++i) {
    // The double 14.0 keeps the division from truncating: n = 4 puts lines at 6.5, 10 and 13.5.
    const double t = 3 + 14.0 * i / n;
    p.drawLine(QPointF(t, 3), QPointF(t, 17));
    p.drawLine(QPointF(3, t), QPointF(17, t));
  }
}

QImage DrawButton(int id) {
  QImage image(kButtonSide, kButtonSide, QImage::Format_ARGB32);
  // A new QImage has uninitialised pixels, so the fill must come before any drawing.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Pen shared by the signs below; cases that set no brush draw outlines only, as a painter starts
  // without one.
  p.setPen(QPen(QColor(30, 60, 120), 1.6));
  switch (id) {
    case 1013:  // load: an open folder
      p.setBrush(QColor(240, 200, 80));
      p.drawPolygon(QPolygonF({{2, 6}, {8, 6}, {10, 8}, {18, 8}, {18, 16}, {2, 16}}));
      break;
    case 1014:  // save: a disk
      p.setBrush(QColor(80, 120, 200));
      p.drawRect(QRectF(3, 3, 14, 14));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6, 3, 8, 5));
      break;
    case 1017:  // new: a sheet with a plus
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4, 2, 12, 16));
      p.drawLine(QPointF(10, 6), QPointF(10, 14));
      p.drawLine(QPointF(6, 10), QPointF(14, 10));
      break;
    case 1018:  // delete platform: a sheet crossed out
    // Both delete commands share the red cross, so the thicker pen replaces the common one here.
    case 1029:  // delete zone
      p.setPen(QPen(QColor(200, 40, 40), 2.2));
      p.drawLine(QPointF(4, 4), QPointF(16, 16));
      p.drawLine(QPointF(16, 4), QPointF(4, 16));
      break;
    case 1022:  // select: an arrow
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({{5, 2}, {15, 12}, {10, 12}, {13, 18}, {11, 19}, {8, 13}, {5, 16}}));
      break;
    case 1026:  // ruler
      p.setBrush(QColor(250, 230, 150));
      p.drawRect(QRectF(2, 7, 16, 6));
      // Ticks fall at x = 4, 7, 10, 13 and 16, inside the body that spans 2 to 18.
      for (int x = 4; x < 18; x += 3) p.drawLine(QPointF(x, 7), QPointF(x, 10));
      break;
    case 1025:
      p.drawRect(QRectF(3, 5, 14, 10));
      break;
    case 1027:
      p.drawEllipse(QRectF(2, 4, 16, 12));
      break;
    case 1036: {
      QPainterPath ring;
      ring.addEllipse(QRectF(2, 2, 16, 16));
      // QPainterPath fills by the odd-even rule by default, so the inner ellipse becomes a hole
      // and leaves a band 4 wide.
      ring.addEllipse(QRectF(6, 6, 8, 8));
      p.setBrush(QColor(150, 190, 240));
      p.drawPath(ring);
      break;
    }
    case 1028:
      p.drawPolygon(QPolygonF({{3, 8}, {9, 2}, {17, 6}, {15, 17}, {5, 15}}));
      break;
    case 1030:
      Grid(p, 2);
      break;
    case 1031:
      Grid(p, 3);
      break;
    case 1032:
      Grid(p, 4);
      break;
    case 1035:
      Grid(p, 5);
      break;
    case 1037:  // head and tail swap: two opposed arrows
      p.drawLine(QPointF(3, 7), QPointF(17, 7));
      p.drawLine(QPointF(13, 4), QPointF(17, 7));
      p.drawLine(QPointF(3, 13), QPointF(17, 13));
      p.drawLine(QPointF(7, 16), QPointF(3, 13));
      break;
    default:
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(4, 4, 12, 12));
      break;
  }
  return image;
}

// One colour per tree icon, with a letter-like mark so the roles differ in shape too.
QIcon DrawTreeIcon(int index) {
  static const QColor kColours[15] = {
      {40, 90, 170},  {90, 140, 60},   {200, 120, 40}, {120, 120, 200}, {160, 60, 160},
      {30, 150, 150}, {220, 80, 80},   {80, 80, 80},   {150, 110, 60},  {60, 130, 200},
      {200, 160, 40}, {100, 170, 100}, {170, 90, 90},  {110, 110, 110}, {230, 120, 30}};
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // An index outside 0..14 takes the first colour, while shape and mark still follow the index
  // itself: 16 gives a circle with a plus.
  const QColor colour = kColours[index >= 0 && index < 15 ? index : 0];
  p.setPen(colour.darker(140));
  p.setBrush(colour);
  // The shape repeats every 3 indices and the mark every 2, so the pair repeats every 6: 0 and 6
  // are both rounded squares with a plus and differ only in colour.
  if (index % 3 == 0)
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
  else if (index % 3 == 1)
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  else
    p.drawPolygon(QPolygonF({{8, 1}, {15, 8}, {8, 15}, {1, 8}}));
  // The white pen is set after the shape, whose outline uses the darker colour.
  p.setPen(QPen(Qt::white, 1.4));
  p.drawLine(QPointF(5, 8), QPointF(11, 8));
  if (index % 2 == 0) p.drawLine(QPointF(8, 5), QPointF(8, 11));
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

// Drawn on every call: they are tiny, and no picture outlives the application.
namespace {

// A big icon: a blue rounded tile with a white sign on it.
QImage DrawDialogIcon(int iconId) {
  QImage image = CIconTile::Draw();
  QPainter p(&image);
  CIconTile::SetSignPen(p);
  // Same lattice for the larger tile, from 7 to 25: n = 3 puts lines at 13 and 19.
  auto cells = [&p](int n) {
    const QRectF box(7, 7, 18, 18);
    p.drawRect(box);
    for (int i = 1; i < n; ++i) {
      const double t = 7 + 18.0 * i / n;
      p.drawLine(QPointF(t, 7), QPointF(t, 25));
      p.drawLine(QPointF(7, t), QPointF(25, t));
    }
  };
  switch (iconId) {
    case 211:  // platform: an arena with its outline and a centre
      p.drawEllipse(QRectF(6, 6, 20, 20));
      p.drawRect(QRectF(5, 5, 22, 22));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(14, 14, 4, 4));
      break;
    case 212:  // zone: a dashed outline around a filled zone
      p.setBrush(QColor(255, 255, 255, 110));
      p.drawRect(QRectF(9, 9, 14, 14));
      // Without this reset the outer rectangle would be filled too and lay a second white veil
      // over the zone.
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(Qt::white, 1.6, Qt::DashLine));
      p.drawRect(QRectF(5, 5, 22, 22));
      break;
    case 213:  // time segment: a clock
      p.drawEllipse(QRectF(5, 5, 22, 22));
      p.drawLine(QPointF(16, 16), QPointF(16, 9));
      p.drawLine(QPointF(16, 16), QPointF(21, 19));
      break;
    case 215:  // attribute field: a tag with its hole
      p.drawPolygon(QPolygonF({{6, 12}, {14, 5}, {27, 5}, {27, 27}, {14, 27}, {6, 20}}));
      p.drawEllipse(QRectF(10, 14, 4, 4));
      p.drawLine(QPointF(17, 12), QPointF(24, 12));
      p.drawLine(QPointF(17, 20), QPointF(24, 20));
      break;
    case 216:
      cells(2);
      break;
    case 217:
      cells(3);
      break;
    case 294:
      cells(4);
      break;
    case 295:
      cells(5);
      break;
    case 290:  // trigger: a lightning bolt
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({{18, 4}, {8, 18}, {15, 18}, {12, 28}, {24, 13}, {17, 13}}));
      break;
    default:
      break;
  }
  return image;
}

}  // namespace

QImage CWorkbenchIcons::DialogIcon(int iconId) { return DrawDialogIcon(iconId); }

QImage CWorkbenchIcons::ButtonIcon(int commandId) { return DrawButton(commandId); }

QIcon CWorkbenchIcons::TreeIcon(int index) { return DrawTreeIcon(index); }

}  // namespace kestrova
