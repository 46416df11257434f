/*
 * Checks how a polygon turns its vertices into a mask of rows, with inside segments per row, and
 * how point tests and area follow from that mask. Moves, vertex drags and added points must all
 * show up in the next mask read. The rest covers the limits: at most 100 vertices, moves that stay
 * within the frame, and bad indices, which are ignored by a drag but throw on a read.
 */
#include "core/model/polygon_shape.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/model/shape_exception.h"

namespace kestrova {
namespace {

// The vertices run clockwise on screen from the top left, so vertex 2, used by the drag and hit
// tests, is the bottom right corner.
CPolygonShape Square() {
  const POINT v[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  return CPolygonShape(ZONE_DEFAULT_COLOR, v, 4);
}

// A comb of twelve teeth 5 pixels wide, standing on a base: every row through
// the teeth has twelve inside parts.
std::vector<POINT> Comb() {
  // The outline starts at the base's lower left corner, climbs over the teeth from left to right
  // and ends at the lower right. That makes 48 vertices, well below the limit of 100.
  std::vector<POINT> v{{0, 60}};
  for (int t = 0; t < 12; ++t) {
    const int x0 = 10 * t, x1 = x0 + 5;
    // The first tooth rises directly from the base's left side and the last one falls directly to
    // its right side, so neither needs a vertex at y 50 there.
    if (t > 0) v.push_back({x0, 50});
    v.push_back({x0, 0});
    v.push_back({x1, 0});
    if (t < 11) v.push_back({x1, 50});
  }
  v.push_back({115, 60});
  return v;
}

TEST(PolygonShape, SquareMaskExcludesSegmentEnds) {
  CPolygonShape p = Square();
  EXPECT_TRUE(p.IsClosed());
  const ScanLineMap& mask = p.GetScanLines();
  // Both the top and the bottom row count: 10 to 20 makes 11 rows.
  ASSERT_EQ(mask.size(), 11u);
  EXPECT_EQ(mask.begin()->first, 10);
  EXPECT_EQ(mask.rbegin()->first, 20);
  for (const auto& [y, line] : mask) {
    ASSERT_EQ(line.count(), 1) << y;
    EXPECT_EQ(line.segments[0], (ScanSegment{10, 20})) << y;
  }
  EXPECT_TRUE(p.PtInZone(15, 15));
  EXPECT_FALSE(p.PtInZone(10, 15));
  EXPECT_FALSE(p.PtInZone(20, 15));
  EXPECT_FALSE(p.PtInZone(15, 21));
  // A row adds end minus start, so 11 rows of 20 - 10 give 110, not 100.
  EXPECT_EQ(p.GetArea(), 110);
}

TEST(PolygonShape, TriangleRowsGolden) {
  const POINT v[] = {{10, 10}, {50, 20}, {20, 40}};
  CPolygonShape p(ZONE_DEFAULT_COLOR, v, 3);
  const ScanLineMap& mask = p.GetScanLines();
  // The values fit an offset from the edge's upper vertex with its fraction dropped toward zero.
  // On row 21 the left edge is 10 + 3.67, giving 13, and the right edge is 50 - 1.5, giving 49.
  // The first and last rows shrink to one point.
  const std::pair<int, ScanSegment> golden[] = {{10, {10, 10}}, {11, {10, 14}}, {15, {11, 30}},
                                                {20, {13, 50}}, {21, {13, 49}}, {30, {16, 35}},
                                                {39, {19, 22}}, {40, {20, 20}}};
  EXPECT_EQ(mask.size(), 31u);
  for (const auto& [y, seg] : golden) {
    ASSERT_EQ(mask.at(y).count(), 1) << y;
    EXPECT_EQ(mask.at(y).segments[0], seg) << y;
  }
}

TEST(PolygonShape, RowWithMoreThanTenPartsKeepsThemAll) {
  // The stored row form had room for ten segments; the eleventh and twelfth
  // tooth overflowed it.
  CPolygonShape p(ZONE_DEFAULT_COLOR, Comb());
  const ScanLine& row = p.GetScanLines().at(25);
  ASSERT_EQ(row.count(), 12);
  for (int t = 0; t < 12; ++t) EXPECT_EQ(row.segments[t], (ScanSegment{10 * t, 10 * t + 5}));
  // 112 lies in the twelfth tooth, 110 to 115; 107 lies in the gap before it.
  EXPECT_TRUE(p.PtInZone(112, 25));
  EXPECT_FALSE(p.PtInZone(107, 25));
  // Twelve teeth of 5 by 50 make 3000, and the 115 by 10 base adds 1150.
  EXPECT_EQ(p.GetArea(), 4150);
}

TEST(PolygonShape, MaskFollowsMovesAndVertexDrags) {
  CPolygonShape p = Square();
  // Reads the mask before the move, so a mask kept from this call would give wrong answers
  // afterwards.
  EXPECT_TRUE(p.PtInZone(15, 15));
  p.Move(100, 0);
  EXPECT_FALSE(p.PtInZone(15, 15));
  EXPECT_TRUE(p.PtInZone(115, 15));
  EXPECT_EQ(p.GetArea(), 110);
  // Vertex 2 goes from (120, 20) to (140, 20). On row 19 the right edge is then at 138, which
  // takes in x 130.
  p.DragHandle(140, 20, 2);
  EXPECT_TRUE(p.PtInZone(130, 19));
  EXPECT_GT(p.GetArea(), 110);
  // The new vertex follows the last one, (110, 20), and joins back to (110, 10), so it pushes the
  // left side out to 105.
  p.AddPoint(105, 15);
  EXPECT_EQ(p.GetScanLines().at(15).segments.front().start, 105);
}

TEST(PolygonShape, VertexLimitAndDegenerateMasks) {
  CPolygonShape p;
  EXPECT_FALSE(p.IsClosed());
  EXPECT_TRUE(p.GetScanLines().empty());
  p.SetFirstPoint(7, 9);
  ASSERT_EQ(p.GetScanLines().size(), 1u);
  EXPECT_EQ(p.GetScanLines().at(9).segments[0], (ScanSegment{7, 7}));
  for (int i = 1; i < 100; ++i) p.AddPoint(i, i);
  EXPECT_EQ(p.GetPointCount(), 100);
  // A vertex beyond the hundredth is dropped silently and the last stored one stays.
  p.AddPoint(500, 500);
  EXPECT_EQ(p.GetPointCount(), 100);
  EXPECT_EQ(p.GetPoint(99), (POINT{99, 99}));

  std::vector<POINT> many(150, POINT{1, 1});
  EXPECT_EQ(CPolygonShape(ZONE_DEFAULT_COLOR, many).GetPointCount(), 100);
}

TEST(PolygonShape, MoveIsAllOrNothing) {
  CPolygonShape p = Square();
  // The left side would land at x -1, so no vertex moves at all.
  p.Move(-11, 0);
  EXPECT_EQ(p.GetPoint(0), (POINT{10, 10}));
  p.Move(620, 0);  // x 640 is still inside a 640-wide frame
  EXPECT_EQ(p.GetPoint(1), (POINT{640, 10}));
  p.Move(1, 0);
  EXPECT_EQ(p.GetPoint(1), (POINT{640, 10}));
}

TEST(PolygonShape, HitTestAndIndices) {
  CPolygonShape p = Square();
  int handle = 99;
  CursorKind cursor = CursorKind::Arrow;
  // One pixel off vertex 2 still counts as a hit on its handle.
  ASSERT_TRUE(p.HitTest(21, 21, &handle, &cursor));
  EXPECT_EQ(handle, 2);
  EXPECT_EQ(cursor, CursorKind::SizeNWSE);
  ASSERT_TRUE(p.HitTest(15, 15, &handle, &cursor));
  // -1 stands for the body of the shape, as opposed to a vertex index.
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(cursor, CursorKind::SizeAll);
  EXPECT_FALSE(p.HitTest(30, 30, &handle, &cursor));
  EXPECT_FALSE(CPolygonShape().HitTest(0, 0, &handle, &cursor));

  p.DragHandle(0, 0, 4);  // no vertex 4: nothing
  EXPECT_EQ(p.GetPoint(3), (POINT{10, 20}));
  EXPECT_THROW(p.GetPoint(4), CShapeException);
  EXPECT_THROW(p.GetPoint(-1), CShapeException);
}

TEST(PolygonShape, IsNearBorder) {
  CPolygonShape p = Square();
  // The two calls differ in the last value alone: y 30 lies beyond the bottom edge at 20, while y
  // 18 is still inside.
  EXPECT_TRUE(p.IsNearBorder(15, 12, 15, 30));
  EXPECT_FALSE(p.IsNearBorder(15, 12, 15, 18));
}

}  // namespace
}  // namespace kestrova
