// Clone and CopyGeometryScaled: the view's window copies of image zones.
#include <gtest/gtest.h>

#include "core/model/ellipse_shape.h"
#include "core/model/polygon_shape.h"
#include "core/model/rect_shape.h"
#include "core/model/ring_shape.h"
#include "core/model/shape_exception.h"

namespace kestrova {
namespace {

TEST(ShapeClone, RectangleDrawnInAHalfSizeWindowIsStoredAtFullSize) {
  CSharedRef<CShape> window(new CRectShape(RGB(1, 2, 3), 10, 10, 60, 40));
  window->SetName("A");
  window->SetRole(ZONE_ROLE_INTEREST);
  // Clone divides by the scale: 10 / 0.5 = 20. A window copy is thus turned back into image pixels
  // by passing the window's own scale.
  CSharedRef<CShape> image = CShape::Clone(window, 0.5f, 0.5f);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetKind(), SHAPE_RECT);
  EXPECT_EQ(image->GetPoint(0), (POINT{20, 20}));
  EXPECT_EQ(image->GetPoint(1), (POINT{120, 80}));
  EXPECT_EQ(image->GetColor(), RGB(1, 2, 3));
  EXPECT_EQ(image->GetName(), "A");
  EXPECT_EQ(image->GetRole(), ZONE_ROLE_INTEREST);

  window->SetSelected(true);
  window->Move(5, 0);
  // CopyGeometryScaled multiplies instead, so the same step needs 2.0: the moved left edge 15
  // becomes 30 and the right edge 65 becomes 130.
  image->CopyGeometryScaled(*window, 2.0f, 2.0f);
  EXPECT_EQ(image->GetPoint(0), (POINT{30, 20}));
  EXPECT_EQ(image->GetPoint(1), (POINT{130, 80}));
}

// The role at the time of cloning decides whether rows, columns and cell names are carried over.
TEST(ShapeClone, OutlineKeepsItsGridOtherRolesDoNot) {
  CSharedRef<CShape> outline(new CEllipseShape(ZONE_DEFAULT_COLOR, 0, 0, 100, 100));
  ASSERT_TRUE(outline->SetGrid(2, 2, {"a", "b", "c", "d"}));
  outline->SetRole(ZONE_ROLE_OUTLINE);
  CSharedRef<CShape> copy = CShape::Clone(outline, 1.0f, 1.0f);
  EXPECT_EQ(copy->GetRows(), 2);
  // Cells are named row by row: row 1, column 1 of two columns is index 3, "d".
  EXPECT_EQ(copy->GetCellName(1, 1), "d");
  outline->SetRole(ZONE_ROLE_GENERAL);
  // Without its grid the copy falls back to a single row.
  EXPECT_EQ(CShape::Clone(outline, 1.0f, 1.0f)->GetRows(), 1);
}

TEST(ShapeClone, PolygonAndRing) {
  const POINT v[] = {{10, 10}, {50, 10}, {30, 41}};
  CSharedRef<CShape> poly(new CPolygonShape(ZONE_DEFAULT_COLOR, v, 3));
  CSharedRef<CShape> half = CShape::Clone(poly, 2.0f, 2.0f);
  EXPECT_TRUE(half->IsClosed());
  ASSERT_EQ(half->GetPointCount(), 3);
  // 41 / 2 is 20.5 and the fraction is dropped.
  EXPECT_EQ(half->GetPoint(2), (POINT{15, 20}));
  poly->DragHandle(60, 10, 1);
  half->CopyGeometryScaled(*poly, 0.5f, 0.5f);
  EXPECT_EQ(half->GetPoint(1), (POINT{30, 5}));

  const float angles[4] = {0.5f, 2.0f, 3.5f, 5.0f};
  CSharedRef<CShape> ring(
      new CRingShape(ZONE_DEFAULT_COLOR, 100, 100, 200, 200, 80, 80, 220, 220, angles));
  CSharedRef<CShape> small = CShape::Clone(ring, 2.0f, 2.0f);
  EXPECT_EQ(small->GetPoint(2), (POINT{40, 40}));
  // Angles have no length, so they are copied unscaled while the corners are halved.
  EXPECT_FLOAT_EQ(static_cast<CRingShape&>(*small).GetAngle(3), 5.0f);
  CRingShape other;
  other.CopyGeometryScaled(*ring, 1.0f, 1.0f);
  EXPECT_EQ(other.GetPoint(3), (POINT{220, 220}));
  EXPECT_FLOAT_EQ(other.GetAngle(0), 0.5f);
}

TEST(ShapeClone, RefusesWhatItCannotCopy) {
  CSharedRef<CShape> rect(new CRectShape);
  // A scale is a divisor here, so zero must be refused.
  EXPECT_THROW(CShape::Clone(rect, 0.0f, 1.0f), CShapeException);
  // An empty handle is no error: it gives back an empty handle.
  EXPECT_FALSE(CShape::Clone(CSharedRef<CShape>(), 1.0f, 1.0f));
  CEllipseShape e;
  // Geometry can be copied between shapes of the same kind; a rectangle is no source for an
  // ellipse.
  EXPECT_THROW(e.CopyGeometryScaled(*rect, 1.0f, 1.0f), CShapeException);
}

}  // namespace
}  // namespace kestrova
