/*
 * Checks that a ruler keeps its length when moved, stays at least 5 pixels from the left and top
 * edges, and maps points to its label or end handles. Boxes are derived from the current ends and
 * height, so they follow drags and scaling.
 */
#include "core/model/ruler.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kestrova {
namespace {

TEST(Ruler, MoveAgainstTheEdgeKeepsTheLength) {
  // One end used to be clamped alone: (5, 50, 10) moved by (-10, -10) became
  // 5..40 and the calibration changed without a word.
  struct Case {
    int x1, x2, y, dx, dy;
    int ex1, ex2, ey;
  } cases[] = {
      {5, 50, 10, -10, -10, 5, 50, 5},
      {20, 60, 30, -30, 0, 5, 45, 30},
      {20, 60, 30, 7, -3, 27, 67, 27},
      {60, 20, 30, -30, 0, 45, 5, 30},  // reversed ends: the left one is x2
  };
  for (const Case& c : cases) {
    CRuler r(c.x1, c.x2, c.y);
    r.Move(c.dx, c.dy);
    EXPECT_EQ(r.x1, c.ex1);
    EXPECT_EQ(r.x2, c.ex2);
    EXPECT_EQ(r.y, c.ey);
    EXPECT_EQ(r.GetLength(), std::abs(c.x2 - c.x1));
  }
}

TEST(Ruler, HitTestPrefersTheLabel) {
  CRuler r(10, 210, 10);  // label (10, 12)-(60, 42), first handle (5, 5)-(15, 15)
  struct Case {
    int x, y;
    bool hit;
    int handle;
    CursorKind cursor;
  } cases[] = {
      {12, 13, true, -1, CursorKind::SizeAll},  // in both the label and the first handle
      {6, 6, true, 0, CursorKind::SizeWE},     {205, 14, true, 1, CursorKind::SizeWE},
      {14, 10, true, 0, CursorKind::SizeWE},   {15, 10, false, 0, CursorKind::Arrow},
      {4, 10, false, 0, CursorKind::Arrow},    {215, 10, false, 0, CursorKind::Arrow},
      {60, 20, false, 0, CursorKind::Arrow},
  };
  for (const Case& c : cases) {
    // A miss must leave both outputs as they were.
    int handle = 77;
    CursorKind cursor = CursorKind::Arrow;
    EXPECT_EQ(r.HitTest(c.x, c.y, &handle, &cursor), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(handle, c.hit ? c.handle : 77) << c.x << "," << c.y;
    EXPECT_EQ(cursor, c.cursor) << c.x << "," << c.y;
  }
}

TEST(Ruler, DragHandlesAndScaling) {
  CRuler r(10, 100, 20);
  // The second argument is a distance, not a position: 10 - 20 is held at 5.
  r.DragHandle(0, -20);
  EXPECT_EQ(r.x1, 5);
  r.DragHandle(1, 15);
  EXPECT_EQ(r.x2, 115);
  r.DragHandle(2, 15);
  EXPECT_EQ(r.x2, 115);
  EXPECT_EQ(r.GetFirstHandleBox(), (RECT{0, 15, 10, 25}));
  r.SetScaled(10, 210, 10, 1.5f);
  EXPECT_EQ(r.x1, 15);
  EXPECT_EQ(r.x2, 315);
  EXPECT_EQ(r.y, 15);
  // The label keeps its size of 50 by 30 and its gap of 2; scaling moves its corner only.
  EXPECT_EQ(r.GetLabelBox(), (RECT{15, 17, 65, 47}));
}

}  // namespace
}  // namespace kestrova
