// Zone geometry with large coordinates: areas beyond the int range.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "model/ellipse_shape.h"
#include "model/polygon_shape.h"
#include "model/rect_shape.h"
#include "model/ring_shape.h"

namespace kestrova {
namespace {

// A zone read from a damaged or hand-edited store may be far larger than any
// frame; its area must not wrap round to a negative or small number.
TEST(ZoneArea, LargeZonesSaturateInsteadOfWrapping) {
  const POINT square[] = {{0, 0}, {50000, 0}, {50000, 50000}, {0, 50000}};
  struct Case {
    std::string what;
    std::unique_ptr<CShape> zone;
    int area;
  };
  Case cases[3];
  cases[0] = {"rectangle of 2e9 pixels",
              std::make_unique<CRectShape>(ZONE_DEFAULT_COLOR, 0, 0, 40000, 50000), 2000000000};
  cases[1] = {"rectangle of 2.5e9 pixels",
              std::make_unique<CRectShape>(ZONE_DEFAULT_COLOR, 0, 0, 50000, 50000), INT_MAX};
  cases[2] = {"square polygon of 2.5e9 pixels",
              std::make_unique<CPolygonShape>(ZONE_DEFAULT_COLOR, square, 4), INT_MAX};
  for (const Case& c : cases) EXPECT_EQ(c.zone->GetArea(), c.area) << c.what;

  CEllipseShape ellipse(ZONE_DEFAULT_COLOR, 0, 0, 60000, 60000);  // about 2.8e9 pixels
  EXPECT_EQ(ellipse.GetArea(), INT_MAX);
}

// A selected box orders its corners after every point it is given, so copying
// the corners one at a time onto a selected zone mixed its old second corner
// into the new box.
TEST(CopyGeometryScaled, SelectedTargetTakesTheSourceGeometry) {
  CRectShape source(ZONE_DEFAULT_COLOR, 125, 125, 150, 150);
  for (const bool selected : {false, true}) {
    CRectShape rect(ZONE_DEFAULT_COLOR, 100, 100, 200, 200);
    rect.SetSelected(selected);
    rect.CopyGeometryScaled(source, 2.0f, 2.0f);
    EXPECT_EQ(rect.GetPoint(0), (POINT{250, 250})) << selected;
    EXPECT_EQ(rect.GetPoint(1), (POINT{300, 300})) << selected;
    EXPECT_EQ(rect.GetArea(), 2500) << selected;

    CEllipseShape ellipse(ZONE_DEFAULT_COLOR, 100, 100, 200, 200);
    ellipse.SetSelected(selected);
    ellipse.CopyGeometryScaled(CEllipseShape(ZONE_DEFAULT_COLOR, 125, 125, 150, 150), 2.0f, 2.0f);
    EXPECT_EQ(ellipse.GetPoint(0), (POINT{250, 250})) << selected;
    EXPECT_EQ(ellipse.GetPoint(1), (POINT{300, 300})) << selected;

    const float angles[4] = {0.1f, 1.6f, 3.2f, 4.8f};
    CRingShape ring(ZONE_DEFAULT_COLOR, 100, 100, 200, 200, 80, 80, 220, 220, angles);
    ring.SetSelected(selected);
    ring.CopyGeometryScaled(
        CRingShape(ZONE_DEFAULT_COLOR, 120, 120, 140, 140, 115, 115, 150, 150, angles), 2.0f, 2.0f);
    const POINT expected[4] = {{240, 240}, {280, 280}, {230, 230}, {300, 300}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ring.GetPoint(i), expected[i]) << selected << " " << i;
  }
}

}  // namespace
}  // namespace kestrova
