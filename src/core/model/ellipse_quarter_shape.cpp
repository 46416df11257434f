/*
 * Narrows an ellipse's point test to one quadrant; the constructor admits only 0 to 3, so the
 * default case in PtInZone stands for 3.
 */
#include "core/model/ellipse_quarter_shape.h"

#include "core/model/shape_exception.h"

namespace kestrova {

CEllipseQuarterShape::CEllipseQuarterShape(int x1, int y1, int x2, int y2, int quadrant)
    : CEllipseShape(SHAPE_ELLIPSE_QUARTER, ZONE_DEFAULT_COLOR, x1, y1, x2, y2),
      m_nQuadrant(quadrant) {
  if (quadrant < 0 || quadrant > 3) throw CShapeException("quadrant out of range");
}

void CEllipseQuarterShape::Draw(IZonePainter&, int) const {}

// Negative dy is the upper side: with centre (50, 40), the point (10, 30) lies in quadrant 0 and
// (50, 30) in none.
bool CEllipseQuarterShape::PtInZone(int x, int y) const {
  const long long dx = static_cast<long long>(x) - GetCentreX();
  const long long dy = static_cast<long long>(y) - GetCentreY();
  switch (m_nQuadrant) {
    case 0:
      return dx < 0 && dy < 0;
    case 1:
      return dx > 0 && dy < 0;
    case 2:
      return dx < 0 && dy > 0;
    default:
      return dx > 0 && dy > 0;
  }
}

}  // namespace kestrova
