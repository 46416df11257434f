// Rectangle, grid cell, ellipse and ellipse quarter, and the box-shaped
// geometry (area, scaled copies) they share with polygons and rings.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/model/ellipse_quarter_shape.h"
#include "core/model/ellipse_shape.h"
#include "core/model/grid_cell_shape.h"
#include "core/model/polygon_shape.h"
#include "core/model/rect_shape.h"
#include "core/model/ring_shape.h"
#include "core/model/shape_exception.h"

namespace kestrova {
namespace {

// Flattens a mask to (row, first segment) pairs so that it can be compared with a literal table. A
// row whose key differs from its y, or whose count is not 1, fails the calling test; an empty row
// is left out, since front() needs an element.
std::vector<std::pair<int, ScanSegment>> Rows(const ScanLineMap& mask) {
  std::vector<std::pair<int, ScanSegment>> rows;
  for (const auto& [y, line] : mask) {
    EXPECT_EQ(line.y, y);
    EXPECT_EQ(line.count(), 1) << "row " << y;
    if (!line.segments.empty()) rows.emplace_back(y, line.segments.front());
  }
  return rows;
}

// The corners come bottom right first, so ordering them gives 100 - 40 = 60 by 200 - 50 = 150 and
// an area of 9000. The right and bottom edges answer to PtInZone, yet the mask stops at row 199:
// 150 rows, not 151.
TEST(RectShape, DrawnBackwardsNormalises) {
  CRectShape r;
  r.SetFirstPoint(100, 200);
  r.SetSecondPoint(40, 50);
  EXPECT_EQ(r.GetLeft(), 40);
  EXPECT_EQ(r.GetTop(), 50);
  EXPECT_EQ(r.GetWidth(), 60);
  EXPECT_EQ(r.GetHeight(), 150);
  EXPECT_EQ(r.GetArea(), 9000);
  EXPECT_TRUE(r.PtInZone(40, 50));
  EXPECT_TRUE(r.PtInZone(100, 200));
  EXPECT_FALSE(r.PtInZone(101, 200));
  const ScanLineMap& mask = r.GetScanLines();
  ASSERT_EQ(mask.size(), 150u);
  EXPECT_EQ(mask.begin()->first, 50);
  EXPECT_EQ(mask.rbegin()->first, 199);
  for (const auto& [y, seg] : Rows(mask)) EXPECT_EQ(seg, (ScanSegment{40, 100})) << y;
}

// The handles run clockwise from the top left corner, 0 to 7, and -1 means the inside. The box of
// handle 0, centred on (10, 10), takes 7 to 12 and leaves out 13. (12, 12) is also inside the
// rectangle, but the handle wins. (13, 10) lies on the top edge between two handles and hits
// nothing, although PtInZone counts edges as inside.
TEST(RectShape, HandleBoxesAreHalfOpenAndCursorsFit) {
  CRectShape r(ZONE_DEFAULT_COLOR, 10, 10, 50, 30);
  r.SetSelected(true);
  struct Case {
    int x, y;
    bool hit;
    int handle;
    CursorKind cursor;
  } cases[] = {
      {7, 7, true, 0, CursorKind::SizeNWSE},   {13, 10, false, 0, CursorKind::Arrow},
      {12, 12, true, 0, CursorKind::SizeNWSE}, {30, 10, true, 1, CursorKind::SizeNS},
      {50, 10, true, 2, CursorKind::SizeNESW}, {50, 20, true, 3, CursorKind::SizeWE},
      {50, 30, true, 4, CursorKind::SizeNWSE}, {30, 30, true, 5, CursorKind::SizeNS},
      {10, 30, true, 6, CursorKind::SizeNESW}, {10, 20, true, 7, CursorKind::SizeWE},
      {20, 20, true, -1, CursorKind::SizeAll}, {60, 20, false, 0, CursorKind::Arrow},
  };
  for (const Case& c : cases) {
    // 99 is no handle number, so a miss that wrote to the variable would show.
    int handle = 99;
    CursorKind cursor = CursorKind::Arrow;
    EXPECT_EQ(r.HitTest(c.x, c.y, &handle, &cursor), c.hit) << c.x << "," << c.y;
    if (c.hit) {
      EXPECT_EQ(handle, c.handle) << c.x << "," << c.y;
      EXPECT_EQ(cursor, c.cursor) << c.x << "," << c.y;
    } else {
      EXPECT_EQ(handle, 99) << "a miss leaves the handle alone";
      EXPECT_EQ(cursor, CursorKind::Arrow);
    }
  }
}

TEST(RectShape, NeverSelectedZoneHasNoHandlesToHit) {
  // Its handles were never placed: before the fix a click at (0, 0) hit
  // handle 0 of every zone that had not been selected yet.
  CRectShape r(ZONE_DEFAULT_COLOR, 100, 100, 200, 200);
  int handle = 99;
  EXPECT_FALSE(r.HitTest(0, 0, &handle, nullptr));
  // The zone's own corner: without a placed handle the border is not a hit, while (150, 150) below
  // hits the body and gives -1.
  EXPECT_FALSE(r.HitTest(100, 100, &handle, nullptr));
  EXPECT_TRUE(r.HitTest(150, 150, &handle, nullptr));
  EXPECT_EQ(handle, -1);
  r.SetSelected(true);
  r.SetSelected(false);
  EXPECT_TRUE(r.HitTest(100, 100, &handle, nullptr));  // placed now: where last computed
  EXPECT_EQ(handle, 0);
}

// A move that would leave the frame is refused whole, not shortened: 640 + 1 keeps left at 600,
// and 10 - 11 = -1 keeps top at 10 instead of 0.
TEST(RectShape, MoveStaysInsideTheFrame) {
  CRectShape r(ZONE_DEFAULT_COLOR, 600, 10, 640, 50);
  r.Move(1, 0);
  EXPECT_EQ(r.GetLeft(), 600);
  r.Move(-1, 0);
  EXPECT_EQ(r.GetLeft(), 599);
  EXPECT_EQ(r.GetRight(), 639);
  r.Move(0, -11);
  EXPECT_EQ(r.GetTop(), 10);
  // Shrinking the frame does not pull the zone in. Its rows would still fit after the next move
  // (11 to 51 of 240), but its columns, 599 to 639, lie beyond 320.
  r.SetFrameSize(320, 240);
  r.Move(0, 1);  // already beyond the smaller frame: refused
  EXPECT_EQ(r.GetTop(), 10);
}

// Each row starts from the box (10, 10)-(50, 30). A corner handle takes both coordinates and a
// side handle just one: handle 1 dragged to (0, 4) ignores the 0, sets top to 4 and makes the
// height 30 - 4 = 26. The opposite side stays put, so handle 3 at x = 0 gives a width of 0 - 10 =
// -10.
TEST(RectShape, DragHandlesTable) {
  struct Case {
    int handle, x, y;
    int left, top, width, height;
  } cases[] = {
      {0, 5, 6, 5, 6, 45, 24},     {1, 0, 4, 10, 4, 40, 26},
      {2, 70, 4, 10, 4, 60, 26},   {3, 70, 0, 10, 10, 60, 20},
      {4, 70, 40, 10, 10, 60, 30}, {5, 0, 40, 10, 10, 40, 30},
      {6, 5, 40, 5, 10, 45, 30},   {7, 5, 0, 5, 10, 45, 20},
      {3, 0, 0, 10, 10, -10, 20},  // past the opposite side: negative until normalised
  };
  for (const Case& c : cases) {
    CRectShape r(ZONE_DEFAULT_COLOR, 10, 10, 50, 30);
    r.SetSelected(true);
    r.DragHandle(c.x, c.y, c.handle);
    EXPECT_EQ(r.GetLeft(), c.left) << "handle " << c.handle;
    EXPECT_EQ(r.GetTop(), c.top) << "handle " << c.handle;
    EXPECT_EQ(r.GetWidth(), c.width) << "handle " << c.handle;
    EXPECT_EQ(r.GetHeight(), c.height) << "handle " << c.handle;
    EXPECT_EQ(r.GetPoint(0), (POINT{c.left, c.top}));
    EXPECT_EQ(r.GetPoint(1), (POINT{c.left + c.width, c.top + c.height}));
  }
  CRectShape r(ZONE_DEFAULT_COLOR, 10, 10, 50, 30);
  r.DragHandle(0, 0, 3);
  // The corners (10, 10) and (0, 30) are put in order, which gives left 0 and width 10.
  r.SetSecondPoint(0, 30);  // the next point change orders the box again
  EXPECT_EQ(r.GetLeft(), 0);
  EXPECT_EQ(r.GetWidth(), 10);
}

// Both box shapes have two points, 0 and 1, and eight handles, 0 to 7, so 2, -1 and 8 are the
// first values outside. AddPoint is refused too, as a box is set through its two corners. The
// calls go through CShape pointers to check what a caller holding any shape sees.
TEST(BoxShapes, UnsupportedIndicesThrowCodeOne) {
  CRectShape r;
  CEllipseShape e;
  for (CShape* s : {static_cast<CShape*>(&r), static_cast<CShape*>(&e)}) {
    EXPECT_EQ(s->GetPointCount(), 2);
    try {
      s->GetPoint(2);
      ADD_FAILURE() << "GetPoint(2) did not throw";
    } catch (const CShapeException& ex) {
      EXPECT_EQ(ex.Code(), 1);
    }
    EXPECT_THROW(s->GetPoint(-1), CShapeException);
    EXPECT_THROW(s->DragHandle(0, 0, 8), CShapeException);
    EXPECT_THROW(s->AddPoint(1, 1), CShapeException);
  }
}

// The last two arguments are a width and a height, unlike the second corner CRectShape takes: the
// far corner is (10 + 30, 20 + 40) and the area 30 * 40 = 1200.
TEST(GridCellShape, IsARectangleOfTheGivenBox) {
  CGridCellShape c(10, 20, 30, 40);
  EXPECT_EQ(c.GetKind(), SHAPE_GRID_CELL);
  EXPECT_EQ(c.GetPoint(1), (POINT{40, 60}));
  EXPECT_EQ(c.GetArea(), 1200);
  EXPECT_TRUE(c.PtInZone(40, 60));
  EXPECT_EQ(c.GetRole(), ZONE_ROLE_GENERAL);
  EXPECT_EQ(c.GetColor(), RGB(255, 255, 0));
}

TEST(EllipseShape, AxesAndCentre) {
  CEllipseShape e(ZONE_DEFAULT_COLOR, 0, 0, 10, 6);
  EXPECT_EQ(e.GetSemiAxisA(), 5);
  EXPECT_EQ(e.GetSemiAxisB(), 3);
  EXPECT_EQ(e.GetCentreX(), 5);
  EXPECT_EQ(e.GetCentreY(), 3);
  EXPECT_EQ(e.GetScanLines().at(3).segments.front(), (ScanSegment{0, 10}));
}

// The area is the sum of end - start over the rows: the even box gives 6 + 8 + 10 + 8 + 6 = 38,
// the odd one 4 + 6 + 7 + 6 + 4 = 27. A single point therefore has a row but area 0. The box off
// the origin is the odd box shifted by (2, 3), so its rows must shift by the same amount.
TEST(EllipseShape, GoldenMasks) {
  using Mask = std::vector<std::pair<int, ScanSegment>>;
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
    Mask rows;
    int area;
  } cases[] = {
      {"even box",
       0,
       0,
       10,
       6,
       {{1, {2, 8}}, {2, {1, 9}}, {3, {0, 10}}, {4, {1, 9}}, {5, {2, 8}}},
       38},
      // Odd height: the top rows are mirrored about cy = 3, the last one onto
      // the box's bottom row.
      {"odd box",
       0,
       0,
       7,
       5,
       {{1, {2, 6}}, {2, {1, 7}}, {3, {0, 7}}, {4, {1, 7}}, {5, {2, 6}}},
       27},
      {"odd box off the origin",
       2,
       3,
       9,
       8,
       {{4, {4, 8}}, {5, {3, 9}}, {6, {2, 9}}, {7, {3, 9}}, {8, {4, 8}}},
       27},
      {"one-pixel box", 0, 0, 1, 1, {{1, {0, 1}}}, 1},
      {"single point", 3, 4, 3, 4, {{4, {3, 3}}}, 0},
      {"flat box", 5, 5, 6, 5, {{5, {5, 6}}}, 1},
  };
  for (const Case& c : cases) {
    CEllipseShape e(ZONE_DEFAULT_COLOR, c.x1, c.y1, c.x2, c.y2);
    // Comparing the whole list also catches a row too many, such as row 0 or row 6 of the even
    // box.
    EXPECT_EQ(Rows(e.GetScanLines()), c.rows) << c.what;
    EXPECT_EQ(e.GetArea(), c.area) << c.what;
    // Both ends of a row's segment belong to the ellipse.
    for (const auto& [y, seg] : c.rows) {
      EXPECT_TRUE(e.PtInZone(seg.start, y)) << c.what;
      EXPECT_TRUE(e.PtInZone(seg.end, y)) << c.what;
      EXPECT_FALSE(e.PtInZone(seg.start - 1, y)) << c.what;
      EXPECT_FALSE(e.PtInZone(seg.end + 1, y)) << c.what;
    }
  }
}

TEST(EllipseShape, MaskFollowsEveryChangeOfGeometry) {
  // The mask used to be kept after a move or a reshape, so the zone answered
  // for where it had been.
  CEllipseShape e(ZONE_DEFAULT_COLOR, 0, 0, 10, 6);
  // Asking before the move makes sure that a mask exists which could go stale.
  EXPECT_TRUE(e.PtInZone(5, 3));
  const int area = e.GetArea();
  e.Move(100, 100);
  EXPECT_FALSE(e.PtInZone(5, 3));
  EXPECT_TRUE(e.PtInZone(105, 103));
  // The first row of the (10, 6) ellipse is 1, so after moving down by 100 it is 101.
  EXPECT_EQ(e.GetScanLines().begin()->first, 101);
  e.SetSecondPoint(120, 120);
  // The box is now (100, 100)-(120, 120). (115, 115) is about 7 from its centre, within the radius
  // of 10, but was below the moved ellipse, whose box ended at 106.
  EXPECT_TRUE(e.PtInZone(115, 115));
  EXPECT_GT(e.GetArea(), area);
  e.SetSelected(true);
  e.DragHandle(200, 200, 4);
  EXPECT_TRUE(e.PtInZone(150, 150));
}

// A quarter compares the point with the centre and ignores the outline, so (-500, -500) is in
// quarter 0. The comparison is strict: (5, 2) and (4, 3), each on a centre line, are not.
// Quadrants 0 and 1 are the upper left and right, 2 and 3 the lower ones. Area and mask are still
// those of the full ellipse, and a quadrant of 4 makes the constructor throw.
TEST(EllipseQuarterShape, OnlyTheCentreCounts) {
  // Box (0, 0)-(10, 6): centre (5, 3).
  struct Case {
    int quadrant, x, y;
    bool in;
  } cases[] = {
      {0, 4, 2, true}, {0, 5, 2, false},    {0, 4, 3, false}, {0, -500, -500, true},
      {1, 6, 2, true}, {1, 4, 2, false},    {2, 4, 4, true},  {2, 4, 2, false},
      {3, 6, 4, true}, {3, 500, 500, true}, {3, 5, 5, false},
  };
  for (const Case& c : cases) {
    CEllipseQuarterShape q(0, 0, 10, 6, c.quadrant);
    EXPECT_EQ(q.PtInZone(c.x, c.y), c.in) << c.quadrant << ": " << c.x << "," << c.y;
  }
  CEllipseQuarterShape q(0, 0, 10, 6, 2);
  EXPECT_EQ(q.GetKind(), SHAPE_ELLIPSE_QUARTER);
  EXPECT_EQ(q.GetArea(), 38);  // the whole ellipse's
  EXPECT_EQ(q.GetScanLines().size(), 5u);
  EXPECT_THROW(CEllipseQuarterShape(0, 0, 1, 1, 4), CShapeException);
}

// The limit is on rows times columns, so 1 by 26 fails as 6 by 6 does, and a refused call leaves
// the 1 by 1 grid as it was. Names are laid out row by row: in a 5 by 5 grid, cell (1, 2) is 1 * 5
// + 2 = 7. Surplus names are accepted.
TEST(Shape, GridNamesRefuseMoreThanTwentyFiveCells) {
  CRectShape r;
  std::vector<std::string> names;
  for (int i = 0; i < 36; ++i) names.push_back("c" + std::to_string(i));
  EXPECT_FALSE(r.SetGrid(6, 6, names));
  EXPECT_FALSE(r.SetGrid(0, 3, names));
  EXPECT_FALSE(r.SetGrid(1, 26, names));
  EXPECT_EQ(r.GetRows(), 1);
  EXPECT_EQ(r.GetCols(), 1);
  EXPECT_TRUE(r.SetGrid(5, 5, names));
  EXPECT_EQ(r.GetCellName(4, 4), "c24");
  EXPECT_EQ(r.GetCellName(1, 2), "c7");
  EXPECT_THROW(r.GetCellName(5, 0), CShapeException);
  EXPECT_THROW(r.GetCellName(0, -1), CShapeException);
  EXPECT_TRUE(r.SetGrid(2, 2, {"a", "b"}));
  EXPECT_EQ(r.GetCellName(1, 1), "");  // missing names are empty
  EXPECT_EQ(r.GetCellName(0, 1), "b");
}

TEST(Shape, RoleLabels) {
  EXPECT_STREQ(ZoneRoleLabel(ZONE_ROLE_OUTLINE), "平台轮廓图");
  EXPECT_STREQ(ZoneRoleLabel(ZONE_ROLE_HIDDEN), "隐藏区域");
  // An unknown role gives an empty string, not a null pointer; EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(ZoneRoleLabel(7), "");
}

// The first point must be near a side and the second clearly farther from that same side. From 3
// below the top to 15 is 12 farther and passes; to 10 is 7 farther and fails. On the right, 2 away
// goes to 20 away.
TEST(RectShape, IsNearBorder) {
  CRectShape r(ZONE_DEFAULT_COLOR, 100, 100, 200, 200);
  EXPECT_TRUE(r.IsNearBorder(150, 103, 150, 115));   // near top, then 12 inside
  EXPECT_FALSE(r.IsNearBorder(150, 103, 150, 110));  // only 7 farther
  EXPECT_FALSE(r.IsNearBorder(150, 120, 150, 150));  // not near any side
  EXPECT_TRUE(r.IsNearBorder(198, 150, 180, 150));   // right side
}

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
  // 40000 * 50000 is below INT_MAX (2147483647), so this one must come out exact; the two after it
  // must stop at the limit.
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
  // With the first corner set to 250 beside an old second corner of 200, ordering would swap them,
  // and setting the second to 300 would leave 200 to 300 instead of 250 to 300. The unselected
  // pass shows that both states give the same result.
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
    // The ring's points are the corners of its two boxes in constructor order, doubled: 120 and
    // 140 become 240 and 280, 115 and 150 become 230 and 300.
    const POINT expected[4] = {{240, 240}, {280, 280}, {230, 230}, {300, 300}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ring.GetPoint(i), expected[i]) << selected << " " << i;
  }
}

}  // namespace
}  // namespace kestrova
