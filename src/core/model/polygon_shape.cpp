/*
 * Keeps a polygon as a list of vertices and derives from it a mask: for each pixel row, the x
 * segments that lie inside. Point tests, area and scan lines read the mask, while drawing, hit
 * tests and the border test use the vertices directly. Each change to a vertex calls
 * InvalidateGeometry, and the next reader has Mask rebuild the rows. While the polygon is open, a
 * rubber-band point serves as the loose end of the last line; it never enters the mask.
 */
#include "core/model/polygon_shape.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/model/geometry_math.h"
#include "core/model/shape_exception.h"
#include "core/platform/invariant_guard.h"

namespace kestrova {

CPolygonShape::CPolygonShape(COLORREF colour) : CShape(SHAPE_POLYGON, colour) {}

CPolygonShape::CPolygonShape(COLORREF colour, const POINT* vertices, int n)
    : CShape(SHAPE_POLYGON, colour) {
  // A negative n gives no vertices and a large one is cut to the limit; a null pointer gives an
  // empty polygon that is still closed.
  const int count = std::clamp(n, 0, MAX_POLYGON_VERTICES);
  if (vertices) m_vertices.assign(vertices, vertices + count);
  SetClosed(true);
}

CPolygonShape::CPolygonShape(COLORREF colour, const std::vector<POINT>& vertices)
    : CPolygonShape(colour, vertices.data(), static_cast<int>(vertices.size())) {}

void CPolygonShape::Draw(IZonePainter& painter, int) const {
  if (m_vertices.empty()) return;
  painter.SetPen(GetColor(), ZONE_PEN_WIDTH);
  for (size_t i = 0; i + 1 < m_vertices.size(); ++i) {
    painter.DrawLine(m_vertices[i].x, m_vertices[i].y, m_vertices[i + 1].x, m_vertices[i + 1].y);
  }
  const POINT& last = m_vertices.back();
  // Closed, the last line returns to the first vertex; open, it runs to the rubber-band point.
  const POINT end = IsClosed() ? m_vertices.front() : m_rubberBand;
  painter.DrawLine(last.x, last.y, end.x, end.y);
  if (m_bSelected) {
    for (const POINT& v : m_vertices) DrawHandleMark(painter, v.x, v.y);
  }
}

void CPolygonShape::AddPoint(int x, int y) {
  KESTROVA_INVARIANTS_ON_RETURN(CPolygonShape);
  if (static_cast<int>(m_vertices.size()) >= MAX_POLYGON_VERTICES) return;
  m_vertices.push_back(POINT{x, y});
  InvalidateGeometry();
}

void CPolygonShape::SetFirstPoint(int x, int y) {
  KESTROVA_INVARIANTS_ON_RETURN(CPolygonShape);
  AddPoint(x, y);
  // Starts the rubber band on the new vertex, so the loose line has no length until SetSecondPoint
  // moves it.
  m_rubberBand = POINT{x, y};
}

void CPolygonShape::SetSecondPoint(int x, int y) { m_rubberBand = POINT{x, y}; }

// Throws on a bad index, unlike DragHandle, which ignores one.
POINT CPolygonShape::GetPoint(int i) const {
  if (i < 0 || i >= GetPointCount()) throw CShapeException("vertex index out of range");
  return m_vertices[static_cast<size_t>(i)];
}

void CPolygonShape::DragHandle(int x, int y, int i) {
  KESTROVA_INVARIANTS_ON_RETURN(CPolygonShape);
  if (i < 0 || i >= GetPointCount()) return;
  m_vertices[static_cast<size_t>(i)] = POINT{x, y};
  InvalidateGeometry();
}

void CPolygonShape::SetSelected(bool selected) { m_bSelected = selected; }

void CPolygonShape::Move(int dx, int dy) {
  KESTROVA_INVARIANTS_ON_RETURN(CPolygonShape);
  // All vertices are checked before one is moved, so a refused move leaves the shape intact
  // instead of bent. The sums are in 64 bits so a large step cannot overflow; the frame edges 0,
  // width and height themselves are allowed.
  for (const POINT& v : m_vertices) {
    const long long x = static_cast<long long>(v.x) + dx;
    const long long y = static_cast<long long>(v.y) + dy;
    if (x < 0 || y < 0 || x > GetFrameWidth() || y > GetFrameHeight()) return;
  }
  // A zero step returns before the mask is marked stale, which saves a rebuild.
  if (dx == 0 && dy == 0) return;
  for (POINT& v : m_vertices) {
    v.x += dx;
    v.y += dy;
  }
  InvalidateGeometry();
}

// Vertices are tried before the body, and the lowest index wins where handles overlap. A vertex at
// x 100 is hit from 97 to 102. On a miss the outputs stay untouched.
bool CPolygonShape::HitTest(int x, int y, int* handle, CursorKind* cursor) const {
  if (m_vertices.empty()) return false;
  for (size_t i = 0; i < m_vertices.size(); ++i) {
    const POINT& v = m_vertices[i];
    if (x >= v.x - 3 && x < v.x + 3 && y >= v.y - 3 && y < v.y + 3) {
      if (handle) *handle = static_cast<int>(i);
      if (cursor) *cursor = CursorKind::SizeNWSE;
      return true;
    }
  }
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (const POINT& v : m_vertices) {
    left = std::min(left, v.x);
    top = std::min(top, v.y);
    right = std::max(right, v.x);
    bottom = std::max(bottom, v.y);
  }
  // The body is the bounding box, not the mask, so a point in a notch of the polygon also picks it
  // up; handle -1 stands for the whole shape.
  if (x > left && x < right && y > top && y < bottom) {
    if (handle) *handle = -1;
    if (cursor) *cursor = CursorKind::SizeAll;
    return true;
  }
  return false;
}

const ScanLineMap& CPolygonShape::Mask() const {
  if (MaskIsCurrent()) return m_mask;
  m_mask.clear();
  const size_t n = m_vertices.size();
  if (n == 0) {
    MarkMaskCurrent();
    return m_mask;
  }
  int minY = INT_MAX, maxY = INT_MIN;
  for (const POINT& v : m_vertices) {
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
  }
  const size_t rowCount = static_cast<size_t>(static_cast<long long>(maxY) - minY + 1);

  // The listed points are the vertices, then the inner points of every edge.
  // A row only needs their x values as a set (one, two, or sorted), so they are
  // bucketed by row in two passes over one flat array.
  auto forEachPoint = [&](auto&& visit) {
    // Each vertex is listed once, and the edge loops run from 1 to length - 1 so that they do not
    // list the ends again.
    for (const POINT& v : m_vertices) visit(v.y, v.x);
    for (size_t i = 0; i < n; ++i) {
      const POINT& a = m_vertices[i];
      const POINT& b = m_vertices[(i + 1) % n];
      if (a.y != b.y) {
        // Walking from the smaller y to the larger gives an edge the same points whichever way it
        // was drawn. From (10, 0) to (16, 3) the inner points are (12, 1) and (14, 2).
        const POINT& s = a.y < b.y ? a : b;
        const POINT& e = a.y < b.y ? b : a;
        const long long dy = static_cast<long long>(e.y) - s.y;
        const long long dx = static_cast<long long>(e.x) - s.x;
        for (long long k = 1; k < dy; ++k) {
          const float q = static_cast<float>(k * dx) / static_cast<float>(dy);
          visit(static_cast<int>(s.y + k), s.x + TruncToInt(q));
        }
      } else if (a.x != b.x) {
        const int x0 = std::min(a.x, b.x);
        const long long len = std::llabs(static_cast<long long>(b.x) - a.x);
        for (long long k = 1; k < len; ++k) visit(a.y, static_cast<int>(x0 + k));
      }
    }
  };
  // Counts are stored one place ahead, so the running sum turns them into row starts: rows with 1,
  // 2 and 2 points give 0, 1, 3, 5, and row r owns offset[r] up to offset[r + 1].
  std::vector<size_t> offset(rowCount + 1, 0);
  forEachPoint(
      [&](int y, int) { ++offset[static_cast<size_t>(static_cast<long long>(y) - minY) + 1]; });
  for (size_t r = 0; r < rowCount; ++r) offset[r + 1] += offset[r];
  std::vector<int> xs(offset[rowCount]);
  // A separate copy serves as write positions, since offset is still needed to find the rows
  // afterwards. The second pass must visit the same points as the first, or a row would spill into
  // the next.
  std::vector<size_t> fill(offset.begin(), offset.end() - 1);
  forEachPoint(
      [&](int y, int x) { xs[fill[static_cast<size_t>(static_cast<long long>(y) - minY)]++] = x; });

  std::vector<double> crossings;
  for (size_t r = 0; r < rowCount; ++r) {
    const int y = static_cast<int>(minY + static_cast<long long>(r));
    int* first = xs.data() + offset[r];
    int* last = xs.data() + offset[r + 1];
    const size_t count = static_cast<size_t>(last - first);
    ScanLine line{y, {}};
    if (count == 1) {
      // A segment with equal ends keeps the row in the mask but adds no area and holds no point.
      line.segments.push_back(ScanSegment{first[0], first[0]});
    } else if (count == 2) {
      line.segments.push_back(
          ScanSegment{std::min(first[0], first[1]), std::max(first[0], first[1])});
    } else if (count > 2) {
      std::sort(first, last);
      // An unbroken run, as a horizontal edge leaves, becomes one segment: for 5, 6, 7, 8 the span
      // 8 - 5 equals 4 - 1.
      if (static_cast<long long>(last[-1]) - first[0] == static_cast<long long>(count) - 1) {
        line.segments.push_back(ScanSegment{first[0], last[-1]});
      } else {
        // The even-odd test for every gap of the row at once: the crossings of
        // the row, sorted, give the count of edges right of a point.
        crossings.clear();
        for (size_t i = 0; i < n; ++i) {
          const POINT& a = m_vertices[i];
          const POINT& b = m_vertices[(i + 1) % n];
          // The lower y counts and the upper does not, so a vertex where the outline passes
          // through a row gives one crossing, not two. Skipping level edges also avoids a division
          // by zero.
          if (a.y == b.y || y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) continue;
          crossings.push_back(a.x + (static_cast<double>(b.x) - a.x) *
                                        (static_cast<double>(y) - a.y) /
                                        (static_cast<double>(b.y) - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (int* k = first; k + 1 < last; ++k) {
          const int a = k[0];
          const int b = k[1];
          // Neighbours closer than 3 pixels, repeated values among them, give no segment.
          if (static_cast<long long>(b) - a < 3) continue;
          const double mid = TruncToInt((static_cast<double>(a) + b) * 0.5);
          // An odd number of crossings to the right means inside. With crossings 10, 20, 30, 40
          // the gap 10 to 20 has three right of 15 and is kept; the gap 20 to 30 has two right of
          // 25 and is not.
          const auto right =
              crossings.end() - std::upper_bound(crossings.begin(), crossings.end(), mid);
          if (right % 2 == 1) line.segments.push_back(ScanSegment{a, b});
        }
      }
    }
    // Rows come in ascending y, so the end is the right hint and no search is needed.
    m_mask.emplace_hint(m_mask.end(), y, std::move(line));
  }
  MarkMaskCurrent();
  return m_mask;
}

const ScanLineMap& CPolygonShape::GetScanLines() { return Mask(); }

bool CPolygonShape::PtInZone(int x, int y) const {
  const ScanLineMap& mask = Mask();
  const auto it = mask.find(y);
  if (it == mask.end()) return false;
  for (const ScanSegment& s : it->second.segments) {
    // Segment 10 to 20 accepts 11 to 19; an x shared by two neighbouring segments belongs to
    // neither.
    if (s.start < x && x < s.end) return true;
  }
  return false;
}

// Each segment adds end - start, so 10 to 20 adds 10. The 64-bit sum is limited to the int range
// only at the end.
int CPolygonShape::GetArea() const {
  long long area = 0;
  for (const auto& [row, line] : Mask()) {
    for (const ScanSegment& s : line.segments) area += static_cast<long long>(s.end) - s.start;
  }
  return SaturateToInt(area);
}

// Finds the edge nearest the first point, then asks whether the second lies clearly farther from
// that same edge. With a first distance of 3, a second of 12 answers true and 11 answers false.
bool CPolygonShape::IsNearBorder(int x1, int y1, int x2, int y2) const {
  const size_t n = m_vertices.size();
  if (n == 0) return false;
  auto distance = [](const POINT& a, const POINT& b, int x, int y) -> int {
    // A vertical edge has no slope. This also covers a lone vertex, whose edge runs to itself.
    // Other distances are to the endless line through the edge.
    if (a.x == b.x) return std::abs(x - a.x);
    const float k = static_cast<float>(b.y - a.y) / static_cast<float>(b.x - a.x);
    return TruncToInt(std::fabs(k * x - y - k * a.x + a.y) / std::sqrt(k * k + 1.0f));
  };
  size_t best = 0;
  int bestD1 = INT_MAX;
  for (size_t i = 0; i < n; ++i) {
    const int d = distance(m_vertices[i], m_vertices[(i + 1) % n], x1, y1);
    // The strict comparison keeps the earlier edge on a tie.
    if (d < bestD1) {
      bestD1 = d;
      best = i;
    }
  }
  const int d2 = distance(m_vertices[best], m_vertices[(best + 1) % n], x2, y2);
  return bestD1 < 8 && d2 > bestD1 + 8;
}

}  // namespace kestrova
