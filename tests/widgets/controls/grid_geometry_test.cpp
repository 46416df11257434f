#include "widgets/controls/grid_geometry.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// 10 rows of 20 pixels and 6 columns of 50 pixels in a 200 x 100 view.
class GridGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m.SetRowCount(10);
    m.SetColumnCount(6);
    for (int r = 0; r < 10; ++r) m.SetRowHeight(r, 20);
    for (int c = 0; c < 6; ++c) m.SetColumnWidth(c, 50);
    g.SetClientSize(200, 100);
  }
  CGridModel m;
  CGridGeometry g{m};
};

TEST_F(GridGeometryTest, CellRectanglesIncludeTheirGridLinePixel) {
  RECT rc;
  ASSERT_TRUE(g.GetCellRect(1, 2, &rc));
  EXPECT_EQ(rc, (RECT{100, 20, 149, 39}));
  EXPECT_FALSE(g.GetCellRect(10, 0, &rc));
  ASSERT_TRUE(m.MergeCells(0, 1, 1, 3));
  ASSERT_TRUE(g.GetCellRect(0, 1, &rc));
  EXPECT_EQ(rc, (RECT{50, 0, 199, 39}));
}

TEST_F(GridGeometryTest, CellFromPointAnswersMergeOwnersAndMissesOutside) {
  EXPECT_EQ(g.GetCellFromPt({0, 0}), (CellId{0, 0}));
  EXPECT_EQ(g.GetCellFromPt({49, 19}), (CellId{0, 0}));
  EXPECT_EQ(g.GetCellFromPt({50, 20}), (CellId{1, 1}));
  EXPECT_EQ(g.GetCellFromPt({-1, 5}), CellId{});
  EXPECT_EQ(g.GetCellFromPt({300, 5}), CellId{});
  EXPECT_EQ(g.GetCellFromPt({5, 200}), CellId{});
  m.SetColumnWidth(1, 0);  // a hidden column takes no pixels
  EXPECT_EQ(g.GetCellFromPt({60, 5}), (CellId{0, 2}));
  ASSERT_TRUE(m.MergeCells(2, 2, 3, 4));
  EXPECT_EQ(g.GetCellFromPt({140, 70}), (CellId{2, 2}));
}

TEST_F(GridGeometryTest, ScrollingSnapsToRowsAndMovesTheView) {
  EXPECT_EQ(g.GetVisibleNonFixedCellRange(), (CellRange{0, 0, 4, 3}));
  RECT extent;
  g.GetVisibleNonFixedCellRange(&extent);
  EXPECT_EQ(extent, (RECT{0, 0, 200, 100}));
  g.SetScrollPos(0, 30);  // mid-row: the view starts at the next whole row
  EXPECT_EQ(g.GetTopLeftNonFixedCell(), (CellId{2, 0}));
  RECT rc;
  g.GetCellRect(2, 0, &rc);
  EXPECT_EQ(rc.top, 0);
  EXPECT_FALSE(g.IsCellVisible(1, 0));
  EXPECT_TRUE(g.IsCellVisible(6, 3));  // partly shown counts
  EXPECT_FALSE(g.IsCellVisible(7, 0));
}

TEST_F(GridGeometryTest, BarsAppearExactlyOnOverflow) {
  // 200 pixels of rows in exactly 200: no bar; one more pixel: a bar.
  auto plan = g.PlanScrollBars(300, 200, 15, 15);
  EXPECT_FALSE(plan.showVert);
  EXPECT_FALSE(plan.showHorz);
  EXPECT_EQ(plan.vertMax, 0);
  m.SetRowHeight(9, 21);
  plan = g.PlanScrollBars(300, 200, 15, 15);
  EXPECT_TRUE(plan.showVert);
  EXPECT_EQ(plan.vertMax, 200);
  // The vertical bar leaves 285 pixels for 300 of columns.
  EXPECT_TRUE(plan.showHorz);
  EXPECT_EQ(plan.vertPage, 200 - 15);
  EXPECT_EQ(plan.horzPage, 285);
  m.SetRowHeight(9, 20);
  // A horizontal bar that covers the last row brings the vertical one too.
  plan = g.PlanScrollBars(299, 210, 15, 15);
  EXPECT_TRUE(plan.showHorz);
  EXPECT_TRUE(plan.showVert);
  EXPECT_EQ(plan.horzPage, 299 - 15);
  EXPECT_EQ(plan.vertPage, 210 - 15);
}

TEST_F(GridGeometryTest, ScrollStepsFollowRowHeights) {
  using S = CGridGeometry::ScrollCode;
  m.SetRowHeight(0, 0);
  m.SetRowHeight(1, 35);
  const int max = 10 * 20 - 20 + 15 - 1;
  EXPECT_EQ(g.VertScrollTarget(S::LineUp, max), 0);
  EXPECT_EQ(g.VertScrollTarget(S::LineDown, max), 35);  // the hidden first row is passed
  g.SetScrollPos(0, 35);
  EXPECT_EQ(g.VertScrollTarget(S::LineUp, max), 0);
  EXPECT_EQ(g.VertScrollTarget(S::PageDown, max), 135);
  EXPECT_EQ(g.VertScrollTarget(S::PageUp, max), 0);
  EXPECT_EQ(g.VertScrollTarget(S::Bottom, max), max);
  g.SetScrollPos(0, max);
  EXPECT_EQ(g.VertScrollTarget(S::LineDown, max), max);
  EXPECT_EQ(g.HorzScrollTarget(S::LineDown, 99), 50);
}

}  // namespace
}  // namespace kestrova
