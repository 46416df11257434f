// The zone list and the grid builder.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/model/ellipse_quarter_shape.h"
#include "core/model/ellipse_shape.h"
#include "core/model/polygon_shape.h"
#include "core/model/rect_shape.h"
#include "core/model/shape_grid.h"
#include "core/model/shape_list.h"

namespace kestrova {
namespace {

// Builds a list entry with its role set, since the list finds the outline by role and not by
// position.
CSharedRef<CShape> Rect(int x1, int y1, int x2, int y2, const char* name, int role) {
  CSharedRef<CShape> z(new CRectShape(ZONE_DEFAULT_COLOR, x1, y1, x2, y2));
  z->SetName(name);
  z->SetRole(role);
  return z;
}

// With one zone in the list, that zone is tried. With more, the first entry is skipped, so a large
// outline added first does not swallow clicks meant for the zones on top of it.
TEST(ShapeList, HitTestNeverTriesTheFirstOfSeveralZones) {
  CShapeList list;
  CSharedRef<CShape> outline = Rect(0, 0, 400, 400, "outline", ZONE_ROLE_OUTLINE);
  CSharedRef<CShape> zone = Rect(100, 100, 200, 200, "z", ZONE_ROLE_GENERAL);
  list.Add(outline);
  CSharedRef<CShape> out;
  int handle = 0;
  bool isOutline = false;
  ASSERT_TRUE(list.HitTest(300, 300, out, &handle, &isOutline, nullptr));  // alone: tried
  EXPECT_TRUE(out.SameObject(outline));
  EXPECT_TRUE(isOutline);

  list.Add(zone);
  // Clears the earlier hit, so that the empty handle checked below is due to this call.
  out.Reset();
  EXPECT_FALSE(list.HitTest(300, 300, out, &handle, &isOutline, nullptr));
  EXPECT_FALSE(out);
  ASSERT_TRUE(list.HitTest(150, 150, out, &handle, &isOutline, nullptr));
  EXPECT_TRUE(out.SameObject(zone));
  EXPECT_FALSE(isOutline);
  // A hit on the body and not on a corner handle.
  EXPECT_EQ(handle, -1);
  EXPECT_FALSE(CShapeList().HitTest(1, 1, out, &handle, &isOutline, nullptr));
}

TEST(ShapeList, NamesSelectionAndRemoval) {
  CShapeList list;
  CSharedRef<CShape> a = Rect(0, 0, 10, 10, "甲", ZONE_ROLE_GENERAL);
  CSharedRef<CShape> b = Rect(0, 0, 20, 20, "b", ZONE_ROLE_OUTLINE);
  CSharedRef<CShape> b2 = Rect(0, 0, 30, 30, "b", ZONE_ROLE_GENERAL);
  list.Add(a);
  list.Add(b);
  list.Add(b2);
  CSharedRef<CShape> found;
  EXPECT_TRUE(list.FindByName("b", found));
  // Two zones are named "b"; the one added first is returned.
  EXPECT_TRUE(found.SameObject(b));
  EXPECT_FALSE(list.HasName("B"));
  EXPECT_TRUE(list.HasName("甲"));
  EXPECT_TRUE(list.FindOutline(found));
  EXPECT_TRUE(found.SameObject(b));

  list.Select(b2);
  EXPECT_TRUE(b2->IsSelected());
  EXPECT_FALSE(a->IsSelected());
  // Selecting a zone clears the flag on the one selected before, so at most one of them is marked.
  list.Select(a);
  EXPECT_FALSE(b2->IsSelected());
  list.DeselectCurrent();
  EXPECT_FALSE(a->IsSelected());
  EXPECT_TRUE(list.GetSelected().SameObject(a));  // the handle itself stays

  // Removing an empty handle changes nothing.
  list.Remove(CSharedRef<CShape>());
  // Removal goes by object, not by name: b2 has the same name and must stay.
  list.Remove(b);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_TRUE(list.FindByName("b", found));
  EXPECT_TRUE(found.SameObject(b2));
  // Taken after Select(a), so the count covers the local handle, the list entry and the selection.
  const long before = a.GetRefCount();
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(a.GetRefCount(), before - 1);  // the entry goes, the selection stays
}

// The corners are given in both orders and must yield the same cells, numbered from the top left.
TEST(ShapeGrid, ThreeByThreeOverARectangleEitherWayRound) {
  for (auto corners :
       {std::pair{POINT{0, 0}, POINT{100, 100}}, std::pair{POINT{100, 100}, POINT{0, 0}}}) {
    CSharedRef<CShape> outline(new CRectShape(ZONE_DEFAULT_COLOR, corners.first.x, corners.first.y,
                                              corners.second.x, corners.second.y));
    // The names are set on the outline before the grid is built, because the cells take their
    // names from there.
    ASSERT_TRUE(outline->SetGrid(3, 3, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    CShapeGrid grid(3, 3, outline);
    ASSERT_EQ(grid.GetCellCount(), 9);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        const CSharedRef<CShape> cell = grid.GetCell(r, c);
        EXPECT_EQ(cell->GetKind(), SHAPE_GRID_CELL);
        EXPECT_EQ(cell->GetPoint(0), (POINT{33 * c, 33 * r}));
        // A cell is 100 / 3 = 33 pixels in whole numbers, so the last row and column end at 99 and
        // the remaining pixel belongs to no cell.
        EXPECT_EQ(cell->GetPoint(1), (POINT{33 * c + 33, 33 * r + 33}));
        // Numbering goes row by row: row 2, column 1 is 2 * 3 + 1 = 7.
        EXPECT_EQ(cell->GetName(), std::to_string(r * 3 + c));
        EXPECT_EQ(cell->GetRole(), ZONE_ROLE_GENERAL);
      }
    }
    // Row 3 is one past the end; the grid throws instead of returning an empty handle.
    EXPECT_THROW(grid.GetCell(3, 0), std::out_of_range);
    grid.Clear();
    EXPECT_EQ(grid.GetCellCount(), 0);
  }
}

TEST(ShapeGrid, EllipseGivesFourNamedQuarters) {
  CSharedRef<CShape> outline(new CEllipseShape(ZONE_DEFAULT_COLOR, 0, 0, 100, 60));
  ASSERT_TRUE(outline->SetGrid(2, 2, {"左上", "右上", "左下", "右下"}));
  // For an ellipse the size arguments have no effect. The four quarters sit in one row, so they
  // are read as (0, 0) to (0, 3).
  CShapeGrid grid(5, 5, outline);  // whatever rows and cols
  ASSERT_EQ(grid.GetCellCount(), 4);
  const char* names[4] = {"左上", "右上", "左下", "右下"};
  for (int q = 0; q < 4; ++q) {
    const CSharedRef<CShape> cell = grid.GetCell(0, q);
    EXPECT_EQ(cell->GetKind(), SHAPE_ELLIPSE_QUARTER);
    EXPECT_EQ(static_cast<const CEllipseQuarterShape&>(*cell).GetQuadrant(), q);
    EXPECT_EQ(cell->GetName(), names[q]);
  }
}

// A grid that cannot be built does not throw in its constructor. It is left with no cells, so
// callers have to check the count before asking for one.
TEST(ShapeGrid, RefusedGridsHaveNoCells) {
  // Zero rows or columns used to divide by zero.
  CSharedRef<CShape> rect(new CRectShape(ZONE_DEFAULT_COLOR, 0, 0, 100, 100));
  const POINT v[] = {{0, 0}, {10, 0}, {5, 9}};
  CSharedRef<CShape> poly(new CPolygonShape(ZONE_DEFAULT_COLOR, v, 3));
  struct Case {
    const char* what;
    int rows, cols;
    CSharedRef<CShape> zone;
  } cases[] = {
      {"no rows", 0, 3, rect},  {"no columns", 3, 0, rect}, {"negative", -1, 2, rect},
      {"36 cells", 6, 6, rect}, {"polygon", 3, 3, poly},    {"empty handle", 2, 2, {}},
  };
  for (const Case& c : cases) {
    CShapeGrid grid(c.rows, c.cols, c.zone);
    EXPECT_EQ(grid.GetCellCount(), 0) << c.what;
    EXPECT_THROW(grid.GetCell(0, 0), std::out_of_range) << c.what;
  }
}

}  // namespace
}  // namespace kestrova
