/*
 * Turns the box into a mask of one horizontal segment per row and answers point tests and the area
 * from it. Mask builds on demand and keeps the result until the geometry changes, so these queries
 * may write to m_mask even though they are const. IsNearBorder works without the mask, from the
 * stored centre and semi-axes.
 */
#include "core/model/ellipse_shape.h"

#include <cmath>

#include "core/model/geometry_math.h"

namespace kestrova {

CEllipseShape::CEllipseShape() : CEllipseShape(ZONE_DEFAULT_COLOR) {}

CEllipseShape::CEllipseShape(COLORREF colour) : CEllipseShape(SHAPE_ELLIPSE, colour, 0, 0, 0, 0) {}

CEllipseShape::CEllipseShape(COLORREF colour, int x1, int y1, int x2, int y2)
    : CEllipseShape(SHAPE_ELLIPSE, colour, x1, y1, x2, y2) {}

CEllipseShape::CEllipseShape(int kind, COLORREF colour, int x1, int y1, int x2, int y2)
    : CBoxShape(kind, colour, x1, y1, x2, y2) {}

void CEllipseShape::DrawEllipse(IZonePainter& painter, COLORREF colour) const {
  painter.SetPen(colour, ZONE_PEN_WIDTH);
  painter.DrawEllipse(GetLeft(), GetTop(), GetRight(), GetBottom());
  DrawGridLines(painter, GetLeft(), GetTop(), GetWidth(), GetHeight());
  DrawHandles(painter);
}

void CEllipseShape::Draw(IZonePainter& painter, int) const { DrawEllipse(painter, GetColor()); }

const ScanLineMap& CEllipseShape::Mask() const {
  if (MaskIsCurrent()) return m_mask;
  m_mask.clear();
  int left, top, width, height;
  // Works from the corners, as the stored box may have a negative size after a drag.
  CornerBox(&left, &top, &width, &height);
  const int a = TruncToInt((width + 1.0) / 2.0);
  const int b = TruncToInt((height + 1.0) / 2.0);
  const long long cx = static_cast<long long>(left) + a;
  const long long cy = static_cast<long long>(top) + b;
  // A zero width or height makes a divisor zero, but then left equals cx or top equals cy and the
  // test below is never called.
  const float a2 = static_cast<float>(static_cast<long long>(a) * a);
  const float b2 = static_cast<float>(static_cast<long long>(b) * b);
  auto inside = [&](long long j, long long i) {
    const long long dx = cx - j;
    const long long dy = cy - i;
    return static_cast<float>(dx * dx) / a2 + static_cast<float>(dy * dy) / b2 <= 1.0f;
  };
  for (long long i = top; i < cy; ++i) {
    // The test grows toward the centre column, so the first column inside is
    // found by bisection over left .. cx - 1.
    long long lo = left, hi = cx;  // answer in [lo, hi); hi means none
    while (lo < hi) {
      const long long mid = lo + (hi - lo) / 2;
      if (inside(mid, i)) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    // Rows that reach only the centre column get no segment here: in a 10 by 10 box at 0, row 0 is
    // skipped, while row 3 starts at column 1, giving 1 to 9, and is mirrored to row 7.
    if (lo >= cx) continue;
    const int j = static_cast<int>(lo);
    const ScanSegment segment{j, static_cast<int>(2 * cx - j)};
    const int row = static_cast<int>(i);
    const int mirror = static_cast<int>(2 * cy - i);
    m_mask.emplace(row, ScanLine{row, {segment}});
    m_mask.emplace(mirror, ScanLine{mirror, {segment}});
  }
  const int centre = static_cast<int>(cy);
  // The loop stops short of the centre row, which spans the full width; a box of no size still
  // gets this one row.
  m_mask.insert_or_assign(centre, ScanLine{centre, {ScanSegment{left, left + width}}});
  MarkMaskCurrent();
  return m_mask;
}

const ScanLineMap& CEllipseShape::GetScanLines() {
  Normalise();
  return Mask();
}

bool CEllipseShape::PtInZone(int x, int y) const {
  const ScanLineMap& mask = Mask();
  const auto it = mask.find(y);
  if (it == mask.end() || it->second.segments.empty()) return false;
  const ScanSegment& s = it->second.segments.front();
  return x >= s.start && x <= s.end;
}

int CEllipseShape::EllipseArea() const {
  long long area = 0;
  for (const auto& [row, line] : Mask()) {
    if (!line.segments.empty()) {
      area += static_cast<long long>(line.segments.front().end) - line.segments.front().start;
    }
  }
  return SaturateToInt(area);
}

int CEllipseShape::GetArea() const { return EllipseArea(); }

bool CEllipseShape::IsNearBorder(int x1, int y1, int x2, int y2) const {
  float t = 0.0f;
  if (!PolarAngle(x1, y1, GetCentreX(), GetCentreY(), &t)) return false;
  const double px = TruncToInt(GetCentreX() + GetSemiAxisA() * std::cos(static_cast<double>(t)));
  const double py = TruncToInt(GetCentreY() - GetSemiAxisB() * std::sin(static_cast<double>(t)));
  const double d1 = std::hypot(x1 - px, y1 - py);
  const double d2 = std::hypot(x2 - px, y2 - py);
  // The first point must lie within 7 pixels of the border point at its angle, and the second at
  // least 9 farther from it: around centre (50, 50) with both semi-axes 20, (72, 50) and (85, 50)
  // give 2 and 15, so true.
  return !(d1 > 7.0 || d2 - d1 < 9.0);
}

}  // namespace kestrova
