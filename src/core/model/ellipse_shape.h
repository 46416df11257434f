// CEllipseShape (kind 1): the ellipse inscribed in the box of two corners. Its
// inside is its mask: each row holds one segment whose both ends belong to it.
#pragma once

#include "core/model/box_shape.h"

namespace kestrova {

class CEllipseShape : public CBoxShape {
 public:
  CEllipseShape();
  explicit CEllipseShape(COLORREF colour);
  CEllipseShape(COLORREF colour, int x1, int y1, int x2, int y2);

  void Draw(IZonePainter& painter, int) const override;
  bool PtInZone(int x, int y) const override;
  const ScanLineMap& GetScanLines() override;
  bool IsNearBorder(int x1, int y1, int x2, int y2) const override;
  int GetArea() const override;

  // The mask, built when the geometry changed since it was last built.
  const ScanLineMap& Mask() const;
  // Sum of (end - start) of each row's segment.
  int EllipseArea() const;
  // Draws the outline, the grid lines and (when selected) the handles in the
  // given colour; the ring draws its ellipses in its own colour this way.
  void DrawEllipse(IZonePainter& painter, COLORREF colour) const;

 protected:
  CEllipseShape(int kind, COLORREF colour, int x1, int y1, int x2, int y2);
};

}  // namespace kestrova
