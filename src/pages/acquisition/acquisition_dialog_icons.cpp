#include "pages/acquisition/acquisition_dialog_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include "widgets/controls/icon_tile.h"

namespace kestrova {

QImage CAcquisitionDialogIcons::Picture(int dialogId) {
  QImage image = CIconTile::Draw();
  QPainter p(&image);
  CIconTile::SetSignPen(p);
  switch (dialogId) {
    case kAddTrack:  // a track's path with a plus
      p.drawPolyline(QPolygonF({{5, 24}, {10, 14}, {15, 20}, {20, 9}}));
      p.drawLine(QPointF(23, 19), QPointF(23, 27));
      p.drawLine(QPointF(19, 23), QPointF(27, 23));
      break;
    case kEditAnimalField:  // an animal's card: a head and two lines
      p.drawRect(QRectF(5, 7, 22, 18));
      p.drawEllipse(QRectF(8, 11, 6, 6));
      p.drawLine(QPointF(17, 12), QPointF(24, 12));
      p.drawLine(QPointF(17, 18), QPointF(24, 18));
      break;
    case kBatchProcess:  // a stack of film frames
      p.drawRect(QRectF(10, 5, 17, 13));
      p.drawRect(QRectF(5, 13, 17, 13));
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({{11, 16}, {11, 23}, {17, 19.5}}));
      break;
    case kBatchProgress:  // a progress bar half full
      p.drawRect(QRectF(4, 12, 24, 8));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6, 14, 11, 4));
      break;
    default:
      break;
  }
  return image;
}

QIcon CAcquisitionDialogIcons::Icon(int dialogId) {
  return QIcon(QPixmap::fromImage(Picture(dialogId)));
}

}  // namespace kestrova
