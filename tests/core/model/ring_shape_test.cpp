// Ring and ring sector.
#include <gtest/gtest.h>

#include <cmath>

#include "core/model/ring_sector_shape.h"
#include "core/model/ring_shape.h"
#include "core/model/shape_exception.h"

namespace kestrova {
namespace {

// The divider angles in radians, a quarter turn apart, starting from the ray that points right and
// growing counterclockwise on screen.
constexpr float kDefault[4] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f};

// Both ellipses are circles here, of radius 50 and 70, which keeps the expected numbers easy to
// work out. The handle is typed to the base class because the sector constructor takes it that
// way.
CSharedRef<CShape> MakeRing() {
  // Inner (100, 100)-(200, 200), outer (80, 80)-(220, 220): centre (150, 150).
  return CSharedRef<CShape>(
      new CRingShape(ZONE_DEFAULT_COLOR, 100, 100, 200, 200, 80, 80, 220, 220, kDefault));
}

// An inner ellipse that sticks out of the outer one could yield a segment whose start lies after
// its end, or an area of zero or less; this catches both for whatever shape a test has left
// behind.
void ExpectWellFormed(CShape& ring) {
  for (const auto& [y, line] : ring.GetScanLines()) {
    for (const ScanSegment& s : line.segments) EXPECT_LE(s.start, s.end) << "row " << y;
  }
  EXPECT_GT(ring.GetArea(), 0);
}

TEST(RingShape, DrawingSetsTheOuterEllipseTwentyPixelsOut) {
  CRingShape ring;
  ring.SetFirstPoint(100, 100);
  ring.SetSecondPoint(200, 180);
  EXPECT_EQ(ring.GetPointCount(), 4);
  EXPECT_EQ(ring.GetPoint(0), (POINT{100, 100}));
  EXPECT_EQ(ring.GetPoint(1), (POINT{200, 180}));
  EXPECT_EQ(ring.GetPoint(2), (POINT{80, 80}));
  // Points 0 and 1 are the inner box and points 2 and 3 the outer box, here the inner one grown by
  // 20 on all sides.
  EXPECT_EQ(ring.GetPoint(3), (POINT{220, 200}));

  CRingShape nearCorner;
  nearCorner.SetFirstPoint(10, 15);
  // 10 - 20 and 15 - 20 are negative, so both coordinates are held at 1.
  EXPECT_EQ(nearCorner.GetPoint(2), (POINT{1, 1}));
  nearCorner.SetSecondPoint(630, 470);
  // 650 and 490 would leave the frame and are held at 639 and 479.
  EXPECT_EQ(nearCorner.GetPoint(3), (POINT{639, 479}));
}

TEST(RingShape, DrawnUpAndLeftStillHasItsOuterEllipseOutside) {
  CRingShape ring;
  ring.SetFirstPoint(200, 200);
  ring.SetSecondPoint(100, 100);
  // Growing from the corners as drawn would give 180 and 120, an outer ellipse inside the inner
  // one, so the corners must be put in order first.
  EXPECT_EQ(ring.GetPoint(2), (POINT{80, 80}));
  EXPECT_EQ(ring.GetPoint(3), (POINT{220, 220}));
  ExpectWellFormed(ring);
}

TEST(RingShape, MaskAndInside) {
  CSharedRef<CShape> ring = MakeRing();
  const ScanLineMap& mask = ring->GetScanLines();
  const ScanLine& middle = mask.at(150);
  ASSERT_EQ(middle.count(), 2);
  // The outer row 80 to 220 loses the inner row 100 to 200, which leaves one part on either side
  // of the hole.
  EXPECT_EQ(middle.segments[0], (ScanSegment{80, 100}));
  EXPECT_EQ(middle.segments[1], (ScanSegment{200, 220}));
  EXPECT_EQ(mask.at(85).count(), 1);  // above the inner ellipse: the outer row
  EXPECT_TRUE(ring->PtInZone(90, 150));
  EXPECT_FALSE(ring->PtInZone(150, 150));
  EXPECT_FALSE(ring->PtInZone(70, 150));
  const auto& r = static_cast<const CRingShape&>(*ring);
  EXPECT_EQ(ring->GetArea(), r.GetOuter().GetArea() - r.GetInner().GetArea());
  // cos of the float pi / 2 is a hair below 0: truncation gives 149.
  EXPECT_EQ(r.GetOuterDividerPoint(1), (POINT{149, 80}));
  // Angle 0 has a cosine of exactly 1, so truncation costs nothing: 150 + 50 = 200.
  EXPECT_EQ(r.GetInnerDividerPoint(0), (POINT{200, 150}));
}

TEST(RingShape, MoveAgainstTheFrameEdgeMovesNeitherEllipse) {
  CRingShape ring(ZONE_DEFAULT_COLOR, 500, 100, 600, 200, 480, 80, 640, 220, kDefault);
  // The outer box already touches x 640. The inner one has room to move, but moving it alone would
  // shift the hole within the ring.
  ring.Move(1, 0);
  EXPECT_EQ(ring.GetPoint(0), (POINT{500, 100}));
  EXPECT_EQ(ring.GetPoint(3), (POINT{640, 220}));
  ring.Move(-10, 5);
  EXPECT_EQ(ring.GetPoint(0), (POINT{490, 105}));
  EXPECT_EQ(ring.GetPoint(3), (POINT{630, 225}));
  // After the move the ring's left band on row 155 runs from 470 to 490.
  EXPECT_TRUE(ring.PtInZone(485, 155));
}

TEST(RingShape, DividerDragsStayInTheirQuarter) {
  CSharedRef<CShape> ring = MakeRing();
  auto& r = static_cast<CRingShape&>(*ring);
  // Handles 16 to 19 are the four dividers, so 17 drags angle 1. The pointer's direction from the
  // centre gives the new angle; its distance does not matter.
  r.DragHandle(250, 150, 17);  // straight right of the centre: not angle 1's quarter
  EXPECT_FLOAT_EQ(r.GetAngle(1), kDefault[1]);
  r.DragHandle(100, 100, 17);  // up-left, 3 pi / 4: on the bound, refused
  EXPECT_FLOAT_EQ(r.GetAngle(1), kDefault[1]);
  // 30 left of and 50 above the centre is about 2.11 radians, just inside the bound of 3 pi / 4,
  // about 2.36.
  r.DragHandle(120, 100, 17);
  EXPECT_NEAR(r.GetAngle(1), std::acos(-30.0 / std::hypot(30.0, 50.0)), 1e-6);
  r.DragHandle(250, 160, 16);  // just below the right-hand ray: angle 0 near 2 pi
  // The angle is about 2 pi - 0.1 = 6.18. It wraps round instead of going negative.
  EXPECT_GT(r.GetAngle(0), 6.0f);

  int handle = 0;
  CursorKind cursor = CursorKind::Arrow;
  const POINT a = r.GetInnerDividerPoint(2), b = r.GetOuterDividerPoint(2);
  // The middle of divider 2, near (90, 150), also lies in the ring's body. The divider has to win,
  // otherwise the handle would be -1 and it could not be grabbed.
  ASSERT_TRUE(r.HitTest((a.x + b.x) / 2, (a.y + b.y) / 2, &handle, &cursor));
  EXPECT_EQ(handle, 18);
  EXPECT_EQ(cursor, CursorKind::SizeNWSE);
  EXPECT_THROW(r.DragHandle(0, 0, 20), CShapeException);
}

TEST(RingShape, HitTestNumbersInnerThenOuterHandles) {
  CSharedRef<CShape> ring = MakeRing();
  ring->SetSelected(true);
  int handle = 0;
  // This corner of the inner box lies within the outer box too, so the handle is reported ahead of
  // the body.
  ASSERT_TRUE(ring->HitTest(100, 100, &handle, nullptr));
  EXPECT_EQ(handle, 0);
  ASSERT_TRUE(ring->HitTest(220, 220, &handle, nullptr));
  // Inner handles come first from 0 and outer ones are shifted by 8, so 4 becomes 12. The drag
  // cases below use the same numbers.
  EXPECT_EQ(handle, 12);  // outer handle 4
  ASSERT_TRUE(ring->HitTest(90, 120, &handle, nullptr));
  EXPECT_EQ(handle, -1);  // inside the outer box
  EXPECT_FALSE(ring->HitTest(10, 10, &handle, nullptr));
}

TEST(RingShape, DraggingTheInnerEllipsePastTheOuterIsRefused) {
  struct Case {
    const char* what;
    int handle, x, y;
    bool accepted;
  } cases[] = {
      {"inner right edge past the outer", 3, 230, 150, false},
      {"inner bottom-right corner near the outer box corner", 4, 218, 218, false},
      {"outer right edge inside the inner", 11, 190, 150, false},
      {"outer top edge below the inner top", 9, 150, 110, false},
      {"inner right edge a little wider", 3, 205, 150, true},
      {"outer grown", 12, 240, 240, true},
  };
  for (const Case& c : cases) {
    CSharedRef<CShape> ring = MakeRing();
    ring->SetSelected(true);
    bool unchanged = true;
    POINT before[4];
    for (int i = 0; i < 4; ++i) before[i] = ring->GetPoint(i);
    ring->DragHandle(c.x, c.y, c.handle);
    // All four corners are compared, so a drag that is refused for one ellipse but changes the
    // other would be noticed.
    for (int i = 0; i < 4; ++i) unchanged = unchanged && ring->GetPoint(i) == before[i];
    EXPECT_EQ(unchanged, !c.accepted) << c.what;
    ExpectWellFormed(*ring);
  }
}

TEST(RingShape, PointsAndUnsupportedOperations) {
  CRingShape ring;
  // Points set one by one are stored as given. Unlike SetFirstPoint and SetSecondPoint, setting
  // the inner corners afterwards must not derive the outer box again.
  ring.SetPoint(2, 10, 10);
  ring.SetPoint(3, 110, 110);
  ring.SetPoint(0, 30, 30);
  ring.SetPoint(1, 90, 90);
  EXPECT_EQ(ring.GetPoint(2), (POINT{10, 10}));
  // On row 60 the band runs from 10 to 30.
  EXPECT_TRUE(ring.PtInZone(20, 60));
  EXPECT_THROW(ring.SetPoint(4, 0, 0), CShapeException);
  EXPECT_THROW(ring.GetPoint(4), CShapeException);
  EXPECT_THROW(ring.AddPoint(0, 0), CShapeException);
  // The ring answers false even though x 10 to 40 crosses its inner edge at 30.
  EXPECT_FALSE(ring.IsNearBorder(10, 60, 40, 60));
}

TEST(RingSectorShape, DefaultSectorsAsSeenOnScreen) {
  CSharedRef<CShape> ring = MakeRing();
  const char* names[4] = {"第一象限", "第二象限", "第三象限", "第四象限"};
  // upper right, upper left, lower left, lower right; far points count too.
  const POINT inside[4] = {{180, 120}, {120, 120}, {120, 180}, {180, 180}};
  const POINT far[4] = {{600, 10}, {0, 0}, {1, 470}, {630, 470}};
  for (int k = 0; k < 4; ++k) {
    CRingSectorShape sector(ring, k);
    EXPECT_EQ(sector.GetKind(), SHAPE_RING_SECTOR);
    EXPECT_EQ(sector.GetName(), names[k]);
    for (int other = 0; other < 4; ++other) {
      EXPECT_EQ(sector.PtInZone(inside[other].x, inside[other].y), k == other) << k << other;
      EXPECT_EQ(sector.PtInZone(far[other].x, far[other].y), k == other) << k << other;
    }
    EXPECT_FALSE(sector.PtInZone(150, 150)) << "the centre has no angle";
    EXPECT_FALSE(sector.PtInZone(200, 150)) << "the ray pointing right lies in no sector";
    // With no outer bound a sector has no area or centre of its own to report.
    EXPECT_EQ(sector.GetArea(), 0);
    int x = 0, y = 0;
    EXPECT_FALSE(sector.GetCentroid(x, y));
  }
}

TEST(RingSectorShape, FirstDividerJustBelowTheRightHandRay) {
  CSharedRef<CShape> ring = MakeRing();
  auto& r = static_cast<CRingShape&>(*ring);
  r.DragHandle(250, 160, 16);
  // Divider 0 now sits at about 6.18 radians, so sector 0 runs from there across 0 to pi / 2 and
  // its test must handle the wrap.
  CRingSectorShape s0(ring, 0), s3(ring, 3);
  EXPECT_TRUE(s0.PtInZone(200, 150));  // t = 0 now lies in sector 0
  // 5 below the ray at distance 100 is about 6.23, past the divider. At 20 below, the angle is
  // about 6.09, which still belongs to sector 3.
  EXPECT_TRUE(s0.PtInZone(250, 155));
  EXPECT_TRUE(s3.PtInZone(250, 170));
  EXPECT_FALSE(s3.PtInZone(250, 155));
}

TEST(RingSectorShape, OutlivesItsRingHandle) {
  // The sector used to keep a raw pointer to its ring; once the outline was
  // removed every point test read freed memory.
  CSharedRef<CShape> ring = MakeRing();
  CSharedRef<CShape> sector(new CRingSectorShape(ring, 1));
  // This drops one handle; the sector holds another, so the ring and its dividers live on.
  ring.Reset();
  EXPECT_TRUE(sector->PtInZone(120, 120));
  EXPECT_FALSE(sector->PtInZone(180, 120));
}

TEST(RingSectorShape, RefusesWhatIsNotARing) {
  CSharedRef<CShape> ring = MakeRing();
  CSharedRef<CShape> sector(new CRingSectorShape(ring, 0));
  // Sector numbers run from 0 to 3.
  EXPECT_THROW(CRingSectorShape(ring, 4), CShapeException);
  EXPECT_THROW(CRingSectorShape(CSharedRef<CShape>(), 0), CShapeException);
  // A sector is a CShape as well, so the type of the handle does not rule it out and the
  // constructor has to check the kind.
  EXPECT_THROW(CRingSectorShape(sector, 0), CShapeException);
}

TEST(RingSectorShape, CoverageFollowsTheRingsDividers) {
  CSharedRef<CShape> ring = MakeRing();
  CRingSectorShape sector(ring, 0);
  // Box straddling the right-hand ray, below it: sector 3's until divider 0 drops.
  EXPECT_EQ(sector.CountInside(210, 152, 230, 160), 0);
  // The drag comes after the sector was built, so the sector must read the ring's current angles
  // instead of a copy. The divider ends about 11.3 degrees below the ray, and the steepest box
  // corner, (210, 160), is at 9.5 degrees, so the whole box changes sector.
  static_cast<CRingShape&>(*ring).DragHandle(250, 170, 16);
  EXPECT_GT(sector.CountInside(210, 152, 230, 160), 0);
}

}  // namespace
}  // namespace kestrova
