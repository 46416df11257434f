#include "widgets/view/qt_zone_painter.h"

#include <gtest/gtest.h>

#include <QImage>

#include "core/model/rect_shape.h"
#include "core/model/ruler.h"

namespace kestrova {
namespace {

TEST(QtZonePainter, RectangleZoneIsDrawnInYellowWithInvertedHandles) {
  QImage image(200, 150, QImage::Format_RGB32);
  image.fill(Qt::black);
  CRectShape zone(ZONE_DEFAULT_COLOR, 20, 30, 120, 100);
  zone.SetSelected(true);
  {
    QPainter qp(&image);
    CQtZonePainter painter(qp);
    zone.Draw(painter, 0);
  }
  const QColor yellow(255, 255, 0);
  EXPECT_EQ(image.pixelColor(40, 30), yellow);             // top side, off the handles
  EXPECT_EQ(image.pixelColor(120, 50), yellow);            // right side
  EXPECT_EQ(image.pixelColor(40, 100), yellow);            // bottom side
  EXPECT_EQ(image.pixelColor(70, 65), QColor(Qt::black));  // hollow inside
  // The handle squares are inverted: black turns white off the strokes, and the
  // strokes themselves (green) turn magenta.
  EXPECT_EQ(image.pixelColor(18, 28), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(70, 30), QColor(255, 0, 255));
}

TEST(QtZonePainter, RulerLineAndLabel) {
  QImage image(200, 80, QImage::Format_RGB32);
  image.fill(Qt::black);
  CRuler ruler(10, 150, 10);
  {
    QPainter qp(&image);
    CQtZonePainter painter(qp);
    ruler.Draw(painter);
  }
  EXPECT_EQ(image.pixelColor(100, 10), QColor(255, 255, 0));
  bool labelInk = false;
  for (int y = 12; y < 42 && !labelInk; ++y) {
    for (int x = 10; x < 60 && !labelInk; ++x)
      labelInk = image.pixelColor(x, y) != QColor(Qt::black);
  }
  EXPECT_TRUE(labelInk);
}

}  // namespace
}  // namespace kestrova
