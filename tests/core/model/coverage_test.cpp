// Coverage and centroid, for every kind.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/model/ellipse_quarter_shape.h"
#include "core/model/ellipse_shape.h"
#include "core/model/grid_cell_shape.h"
#include "core/model/polygon_shape.h"
#include "core/model/rect_shape.h"
#include "core/model/ring_sector_shape.h"
#include "core/model/ring_shape.h"

namespace kestrova {
namespace {

constexpr float kAngles[4] = {0.3f, 1.9f, 3.3f, 4.9f};

struct Zone {
  std::string what;
  CSharedRef<CShape> shape;
};

// One list of awkward shapes for the tests that must hold for all kinds: corners given backwards,
// a box ending at (640, 480), a box with negative width, odd-sized ellipses and a concave polygon.
std::vector<Zone> EveryKind() {
  std::vector<POINT> star;
  for (int i = 0; i < 24; ++i) {
    const double t = i * 2 * 3.14159265358979 / 24;
    // Radii of 140 and 60 alternate every 15 degrees, which makes a star with twelve points; a row
    // through it can cross the zone in several pieces.
    const double r = (i % 2) ? 60 : 140;
    star.push_back(
        POINT{static_cast<int>(320 + r * std::cos(t)), static_cast<int>(240 - r * std::sin(t))});
  }
  // Held in a variable because the ring sector at the end of the list is built from this same
  // object.
  CSharedRef<CShape> ring(
      new CRingShape(ZONE_DEFAULT_COLOR, 250, 180, 390, 300, 200, 130, 440, 350, kAngles));
  CSharedRef<CShape> dragged(new CRectShape(ZONE_DEFAULT_COLOR, 100, 100, 200, 150));
  dragged->DragHandle(50, 0, 3);  // dragged past its left side, not yet normalised
  return {
      {"rectangle", CSharedRef<CShape>(new CRectShape(ZONE_DEFAULT_COLOR, 600, 400, 500, 300))},
      {"rectangle at the frame edge",
       CSharedRef<CShape>(new CRectShape(ZONE_DEFAULT_COLOR, 590, 430, 640, 480))},
      {"dragged rectangle", dragged},
      {"grid cell", CSharedRef<CShape>(new CGridCellShape(30, 40, 33, 21))},
      {"ellipse", CSharedRef<CShape>(new CEllipseShape(ZONE_DEFAULT_COLOR, 101, 50, 300, 211))},
      {"ellipse quarter", CSharedRef<CShape>(new CEllipseQuarterShape(101, 50, 300, 211, 3))},
      {"polygon", CSharedRef<CShape>(new CPolygonShape(ZONE_DEFAULT_COLOR, star))},
      {"ring", ring},
      {"ring sector", CSharedRef<CShape>(new CRingSectorShape(ring, 2))},
  };
}

// The slow reference: it asks PtInZone for each pixel and uses no table. The box is half-open, so
// column right and row bottom are not counted, and an empty box gives 0.
long long DirectCount(const CShape& s, int left, int top, int right, int bottom) {
  long long n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) n += s.PtInZone(x, y) ? 1 : 0;
  }
  return n;
}

// The zone's caches against its geometry, after a step (debug and test builds).
void ExpectInvariants(const CShape& s, const std::string& what) {
#ifndef NDEBUG
  // The check runs where NDEBUG is not defined; otherwise this function does nothing.
  std::string reason;
  EXPECT_TRUE(s.CheckInvariants(&reason)) << what << ": " << reason;
#else
  (void)s;
  (void)what;
#endif
}

// The ranges reach past the 640 by 480 area on all sides, so boxes partly or wholly outside it are
// tried, and a size of 0 gives empty ones. The fixed seed lets a failing box come up again on the
// next run.
TEST(Coverage, IntegralImageMatchesTheDirectCountForEveryKind) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> x(-40, 660), y(-40, 500), size(0, 60);
  for (const Zone& z : EveryKind()) {
    for (int i = 0; i < 150; ++i) {
      const int left = x(rng), top = y(rng);
      const int right = left + size(rng), bottom = top + size(rng);
      ASSERT_EQ(z.shape->CountInside(left, top, right, bottom),
                DirectCount(*z.shape, left, top, right, bottom))
          << z.what << " box " << left << "," << top << " - " << right << "," << bottom;
      ExpectInvariants(*z.shape, z.what);
    }
    // Boxes around the zone's own defining points, where the edges are.
    for (int i = 0; i < z.shape->GetPointCount(); ++i) {
      const POINT p = z.shape->GetPoint(i);
      // 15 columns by 16 rows, from 7 before the point to 7 after it across and 8 after it down.
      ASSERT_EQ(z.shape->CountInside(p.x - 7, p.y - 7, p.x + 8, p.y + 9),
                DirectCount(*z.shape, p.x - 7, p.y - 7, p.x + 8, p.y + 9))
          << z.what << " around point " << i;
      ExpectInvariants(*z.shape, z.what);
    }
  }
}

// Four corners inside give 1 without a count. No corner and no centre inside gives 0, even if the
// zone crosses the box elsewhere. Otherwise the count is divided by the area passed in, not by the
// box's own, so the share can exceed 1: 800 pixels over 400 give 2.
TEST(Coverage, ShareFollowsTheCornerRulesAndTheCount) {
  for (const Zone& z : EveryKind()) {
    const CShape& s = *z.shape;
    // Seeded anew for each zone, so all kinds meet the same boxes.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, 640), y(0, 480), size(1, 50);
    for (int i = 0; i < 100; ++i) {
      const int l = x(rng), t = y(rng), r = l + size(rng), b = t + size(rng);
      const int area = 400;
      float expected;
      const bool lt = s.PtInZone(l, t), rt = s.PtInZone(r, t), lb = s.PtInZone(l, b),
                 rb = s.PtInZone(r, b);
      if (lt && rt && lb && rb) {
        expected = 1.0f;
      } else if (!lt && !rt && !lb && !rb && !s.PtInZone((r - l) / 2 + l, (b - t) / 2 + t)) {
        expected = 0.0f;
      } else {
        expected = static_cast<float>(DirectCount(s, l, t, r, b)) / static_cast<float>(area);
      }
      ASSERT_EQ(s.GetCoverage(l, t, r, b, area), expected) << z.what;
      ExpectInvariants(s, z.what);
    }
  }
}

TEST(Coverage, ZeroOrNegativeAreaGivesZero) {
  // The share used to be divided by the animal's area whatever it was.
  CRectShape r(ZONE_DEFAULT_COLOR, 0, 0, 100, 100);
  EXPECT_EQ(r.GetCoverage(90, 90, 110, 110, 0), 0.0f);
  EXPECT_EQ(r.GetCoverage(90, 90, 110, 110, -5), 0.0f);
  // This box is wholly inside, so the area must be checked before the corner rule, which would
  // give 1.
  EXPECT_EQ(r.GetCoverage(10, 10, 20, 20, 0), 0.0f);
  EXPECT_EQ(r.GetCoverage(10, 10, 20, 20, 100), 1.0f);               // wholly inside: no count
  // Columns and rows 90 to 100 are inside, 11 each way, hence 121.
  EXPECT_EQ(r.GetCoverage(90, 90, 110, 110, 400), 121.0f / 400.0f);  // edges belong to it
}

TEST(Coverage, TableFollowsEveryChangeOfGeometry) {
  CPolygonShape p;
  for (POINT v : {POINT{10, 10}, POINT{60, 10}, POINT{60, 60}, POINT{10, 60}}) p.AddPoint(v.x, v.y);
  // Unlike a rectangle, this polygon does not count its left and right edges, x = 10 and x = 60.
  EXPECT_EQ(p.CountInside(0, 0, 100, 100), 51 * 49);  // rows 10..60, x 11..59
  ExpectInvariants(p, "polygon");
  p.Move(200, 0);
  // Checked before the next count, so that a table left over from the old position is seen before
  // a new query could rebuild it.
  ExpectInvariants(p, "moved polygon");
  EXPECT_EQ(p.CountInside(0, 0, 100, 100), 0);
  EXPECT_EQ(p.CountInside(200, 0, 300, 100), 51 * 49);
  ExpectInvariants(p, "moved polygon");
  p.DragHandle(260, 110, 2);
  ExpectInvariants(p, "dragged polygon");
  EXPECT_EQ(p.CountInside(200, 0, 300, 200), DirectCount(p, 200, 0, 300, 200));
  ExpectInvariants(p, "dragged polygon");

  CEllipseShape e(ZONE_DEFAULT_COLOR, 0, 0, 10, 6);
  // Counting before the drag gives a table that could go stale; dragging handle 4 to (20, 12) then
  // doubles both axes.
  const long long before = e.CountInside(0, 0, 20, 20);
  ExpectInvariants(e, "ellipse");
  e.SetSelected(true);
  e.DragHandle(20, 12, 4);
  ExpectInvariants(e, "dragged ellipse");
  EXPECT_GT(e.CountInside(0, 0, 30, 30), before);
  ExpectInvariants(e, "dragged ellipse");
}

TEST(Centroid, OfMasks) {
  // -1 shows whether a failed GetCentroid leaves its outputs alone.
  int x = -1, y = -1;
  CPolygonShape empty;
  EXPECT_FALSE(empty.GetCentroid(x, y));
  CEllipseShape point(ZONE_DEFAULT_COLOR, 3, 4, 3, 4);  // one segment (3, 3): no pixel
  EXPECT_FALSE(point.GetCentroid(x, y));
  EXPECT_EQ(x, -1);

  CRectShape r(ZONE_DEFAULT_COLOR, 0, 0, 10, 4);  // pixels x 0..9, rows 0..3
  ASSERT_TRUE(r.GetCentroid(x, y));
  // The mean of columns 0 to 9 is 4.5 and of rows 0 to 3 is 1.5; both are cut to whole pixels.
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 1);
  CEllipseShape e(ZONE_DEFAULT_COLOR, 100, 100, 201, 161);
  ASSERT_TRUE(e.GetCentroid(x, y));
  // The box's middle is (150.5, 130.5), so a tolerance of 1 allows for rounding either way.
  EXPECT_NEAR(x, 150, 1);
  EXPECT_NEAR(y, 131, 1);
}

}  // namespace
}  // namespace kestrova
