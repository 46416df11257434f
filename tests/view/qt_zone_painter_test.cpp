/*
 * Draws a selected rectangle zone and a ruler through CQtZonePainter into in-memory black images,
 * then compares single pixels with the expected colours. An inner block in each test ends the
 * QPainter before the image is read.
 */
#include "view/qt_zone_painter.h"

#include <gtest/gtest.h>

#include <QImage>

#include "model/rect_shape.h"
#include "model/ruler.h"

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
  EXPECT_EQ(image.pixelColor(70, 30), yellow);   // top side
  EXPECT_EQ(image.pixelColor(120, 65), yellow);  // right side
  EXPECT_EQ(image.pixelColor(70, 100), yellow);  // bottom side
  EXPECT_EQ(image.pixelColor(70, 65), QColor(Qt::black));  // hollow inside
  // Handle 0's square is inverted: black background turns white off the strokes.
  EXPECT_EQ(image.pixelColor(18, 28), QColor(Qt::white));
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
  // Glyph shapes depend on the font, so one non-black pixel in x 10 to 59, y 12 to 41 is enough.
  // The scan starts two rows under the line at y = 10 to keep the line itself out.
  bool labelInk = false;
  for (int y = 12; y < 42 && !labelInk; ++y) {
    for (int x = 10; x < 60 && !labelInk; ++x) labelInk = image.pixelColor(x, y) != QColor(Qt::black);
  }
  EXPECT_TRUE(labelInk);
}

}  // namespace
}  // namespace kestrova
