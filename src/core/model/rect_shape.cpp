/*
 * Rectangle zone on top of CBoxShape: drawing, the point test, the mask rows, the area and the
 * border test all work from the box's current sides. The mask is a cache that GetScanLines
 * rebuilds only when it is out of date.
 */
#include "core/model/rect_shape.h"

#include <cstdlib>

#include "core/model/geometry_math.h"

namespace kestrova {

CRectShape::CRectShape() : CRectShape(ZONE_DEFAULT_COLOR) {}

CRectShape::CRectShape(COLORREF colour) : CRectShape(SHAPE_RECT, colour, 0, 0, 0, 0) {}

CRectShape::CRectShape(COLORREF colour, int x1, int y1, int x2, int y2)
    : CRectShape(SHAPE_RECT, colour, x1, y1, x2, y2) {}

CRectShape::CRectShape(int kind, COLORREF colour, int x1, int y1, int x2, int y2)
    : CBoxShape(kind, colour, x1, y1, x2, y2) {}

void CRectShape::Draw(IZonePainter& painter, int) const {
  const int left = GetLeft(), top = GetTop(), right = GetRight(), bottom = GetBottom();
  painter.SetPen(GetColor(), ZONE_PEN_WIDTH);
  painter.DrawLine(left, top, right, top);
  painter.DrawLine(right, top, right, bottom);
  painter.DrawLine(right, bottom, left, bottom);
  painter.DrawLine(left, bottom, left, top);
  // Sets no pen of its own, so it has to run while the outline's pen is still selected.
  DrawGridLines(painter, left, top, GetWidth(), GetHeight());
  DrawHandles(painter);
}

bool CRectShape::PtInZone(int x, int y) const {
  return x >= GetLeft() && x <= GetRight() && y >= GetTop() && y <= GetBottom();
}

const ScanLineMap& CRectShape::GetScanLines() {
  Normalise();
  if (!MaskIsCurrent()) {
    m_mask.clear();
    for (int y = GetTop(); y < GetBottom(); ++y) {
      m_mask.emplace(y, ScanLine{y, {ScanSegment{GetLeft(), GetRight()}}});
    }
    MarkMaskCurrent();
  }
  return m_mask;
}

int CRectShape::GetArea() const {
  // Multiplied in 64 bits, since 50000 by 50000 is already beyond an int, and only then limited.
  return SaturateToInt(static_cast<long long>(GetWidth()) * GetHeight());
}

bool CRectShape::IsNearBorder(int x1, int y1, int x2, int y2) const {
  // Sides in order of preference: top, right, bottom, left; a later side only
  // when strictly closer.
  const int d1[4] = {std::abs(y1 - GetTop()), std::abs(x1 - GetRight()), std::abs(y1 - GetBottom()),
                     std::abs(x1 - GetLeft())};
  const int d2[4] = {std::abs(y2 - GetTop()), std::abs(x2 - GetRight()), std::abs(y2 - GetBottom()),
                     std::abs(x2 - GetLeft())};
  int side = 0;
  for (int i = 1; i < 4; ++i) {
    if (d1[i] < d1[side]) side = i;
  }
  if (d1[side] > 7) return false;
  // The second point must lie at least 9 pixels farther from the same side's line. For the top
  // side at 100, y1 103 and y2 112 give 12 - 3 = 9, true; y2 111 gives false.
  return d2[side] - d1[side] >= 9;
}

}  // namespace kestrova
