// CEllipseQuarterShape (kind 4): one quadrant of an ellipse, made when an
// ellipse outline is subdivided. Only the centre counts: a point lies in the
// quarter by the signs of its offsets from the centre, however far out it is,
// and a point on either axis lies in none. Its mask and area are the whole
// ellipse's.
#pragma once

#include "core/model/ellipse_shape.h"

namespace kestrova {

class CEllipseQuarterShape : public CEllipseShape {
 public:
  // quadrant: 0 upper left, 1 upper right, 2 lower left, 3 lower right.
  CEllipseQuarterShape(int x1, int y1, int x2, int y2, int quadrant);

  void Draw(IZonePainter& painter, int) const override;
  bool PtInZone(int x, int y) const override;

  int GetQuadrant() const { return m_nQuadrant; }

 private:
  int m_nQuadrant;
};

}  // namespace kestrova
