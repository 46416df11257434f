// Zone geometry with large coordinates: areas beyond the int range.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "model/ellipse_shape.h"
#include "model/polygon_shape.h"
#include "model/rect_shape.h"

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

}  // namespace
}  // namespace kestrova
