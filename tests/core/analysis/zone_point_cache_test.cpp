/*
 * Checks the zone cache against the zone it wraps, with the zone's own answers as the reference.
 * One test puts random points and boxes to five kinds of shape and then sweeps a grid of pixels;
 * the other moves the zone after the cache has answered. Cache and test share one zone object, so
 * the cache must notice a move that nobody reports to it.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/analysis/zone_point_cache.h"
#include "core/model/ellipse_quarter_shape.h"
#include "core/model/ellipse_shape.h"
#include "core/model/polygon_shape.h"
#include "core/model/rect_shape.h"
#include "core/model/ring_shape.h"

using namespace kestrova;

// The remembered answers and the box rejection must never differ from what
// the zone itself answers, on the border above all.
TEST(ZonePointCacheTest, AnswersExactlyAsTheZone) {
  const std::vector<POINT> star = {{300, 100}, {340, 180}, {420, 190}, {360, 240}, {380, 320},
                                   {300, 270}, {220, 320}, {240, 240}, {180, 190}, {260, 180}};
  const float angles[4] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f};
  std::vector<CShapeRef> zones = {
      CShapeRef(new CRectShape(RGB(0, 0, 0), 100, 100, 200, 180)),
      CShapeRef(new CEllipseShape(RGB(0, 0, 0), 150, 120, 350, 300)),
      CShapeRef(new CPolygonShape(RGB(0, 0, 0), star)),
      CShapeRef(new CRingShape(RGB(0, 0, 0), 250, 200, 350, 280, 200, 150, 400, 330, angles)),
      CShapeRef(new CEllipseQuarterShape(150, 120, 350, 300, 3)),
  };
  // Index 2 is the star, so this line depends on the order of the list above.
  zones[2]->SetClosed(true);
  std::mt19937 random(3);
  // Points run past the edges of the shapes, so both inside and outside are asked; a half size of
  // 0 gives a box without width or height.
  std::uniform_int_distribution<int> coord(80, 440), half(0, 25), area(0, 900);
  for (const CShapeRef& zone : zones) {
    SCOPED_TRACE(zone->GetKind());
    CZonePointCache cache(zone);
    for (int i = 0; i < 20000; ++i) {
      const int x = coord(random), y = coord(random);
      ASSERT_EQ(cache.Contains(x, y), zone->PtInZone(x, y)) << x << "," << y;
      const int hx = half(random), hy = half(random), a = area(random);
      ASSERT_EQ(cache.Coverage(x - hx, y - hy, x + hx, y + hy, a),
                zone->GetCoverage(x - hx, y - hy, x + hx, y + hy, a))
          << x << "," << y;
    }
    // Twice over the same pixels: from memory now.
    for (int y = 90; y < 340; y += 7) {
      for (int x = 90; x < 430; x += 3) ASSERT_EQ(cache.Contains(x, y), zone->PtInZone(x, y));
    }
  }
}

TEST(ZonePointCacheTest, ForgetsAnswersWhenTheZoneMoves) {
  CShapeRef zone(new CRectShape(RGB(0, 0, 0), 100, 100, 200, 200));
  CZonePointCache cache(zone);
  EXPECT_TRUE(cache.Contains(150, 150));
  EXPECT_FALSE(cache.Contains(250, 150));
  zone->Move(100, 0);
  EXPECT_FALSE(cache.Contains(150, 150));
  EXPECT_TRUE(cache.Contains(250, 150));
  // The zone now spans 200 to 300 across, so the 20 by 20 box lies wholly inside it.
  EXPECT_EQ(cache.Coverage(240, 140, 260, 160, 400), 1.0f);
}
