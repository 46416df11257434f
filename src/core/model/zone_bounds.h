// The box a zone's inside lies within, for quick rejection of far points.
// Zones of kind 0, 1, 2, 3 and 7 lie within the box of their defining points
// (the bound the zone's own coverage count relies on); the box returned has a
// pixel of margin on every side and is inclusive. Ellipse quarters and ring
// sectors have no such box (false).
#pragma once

#include <algorithm>
#include <climits>

#include "core/model/box_shape.h"
#include "core/model/shape.h"

namespace kestrova {

inline bool ZoneBounds(const CShape& zone, int& left, int& top, int& right, int& bottom) {
  const int kind = zone.GetKind();
  if (kind != SHAPE_RECT && kind != SHAPE_ELLIPSE && kind != SHAPE_POLYGON &&
      kind != SHAPE_GRID_CELL && kind != SHAPE_RING) {
    return false;
  }
  const int n = zone.GetPointCount();
  if (n <= 0) return false;
  long long l = LLONG_MAX, t = LLONG_MAX, r = LLONG_MIN, b = LLONG_MIN;
  for (int i = 0; i < n; ++i) {
    const POINT p = zone.GetPoint(i);
    l = std::min<long long>(l, p.x);
    t = std::min<long long>(t, p.y);
    r = std::max<long long>(r, p.x);
    b = std::max<long long>(b, p.y);
  }
  if (const auto* box = dynamic_cast<const CBoxShape*>(&zone)) {
    // A dragged box may differ from its corners until it is normalised.
    l = std::min<long long>(l, box->GetLeft());
    t = std::min<long long>(t, box->GetTop());
    r = std::max<long long>(r, box->GetRight());
    b = std::max<long long>(b, box->GetBottom());
  }
  if (l < INT_MIN / 2 || t < INT_MIN / 2 || r > INT_MAX / 2 || b > INT_MAX / 2) return false;
  left = static_cast<int>(l) - 1;
  top = static_cast<int>(t) - 1;
  right = static_cast<int>(r) + 1;
  bottom = static_cast<int>(b) + 1;
  return true;
}

}  // namespace kestrova
