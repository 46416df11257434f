/*
 * Keeps a zone's point answers in two bit maps, one telling whether a pixel was asked and one
 * holding the answer. Contains and Coverage call Check first, which drops the answers of an older
 * geometry; Lookup relies on that and does not compare versions itself. Coverage settles what it
 * can from the corners and the centre and leaves the remaining boxes to the zone.
 */
#include "core/analysis/zone_point_cache.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/model/geometry_math.h"
#include "core/model/zone_bounds.h"

namespace kestrova {

CZonePointCache::CZonePointCache(CShapeRef zone) : m_zone(std::move(zone)) {
  if (!m_zone) return;
  // A rectangle's right and bottom edges belong to it: one pixel more.
  m_width = m_zone->GetFrameWidth() + 1;
  m_height = m_zone->GetFrameHeight() + 1;
  if (m_width <= 0 || m_height <= 0) m_width = m_height = 0;
  // One bit per pixel, rounded up to whole words: 100 x 50 pixels need (5000 + 63) / 64 = 79
  // words.
  const std::size_t words =
      (static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) + 63) / 64;
  m_known.assign(words, 0);
  m_inside.assign(words, 0);
  m_version = m_zone->GetGeometryVersion();
  UpdateExtent();
  Prepare(m_zone);
}

void CZonePointCache::Prepare(const CShapeRef& zone) {
  if (!zone || zone->GetPointCount() == 0) return;
  const int kind = zone->GetKind();
  if (kind == SHAPE_ELLIPSE_QUARTER || kind == SHAPE_RING_SECTOR) return;
  const POINT p = zone->GetPoint(0);
  // The count itself is dropped; the call is made for what the zone builds on the way. The upper
  // limits keep p.x + 1 and p.y + 1 from overflowing.
  if (p.x > INT_MIN && p.x < INT_MAX && p.y > INT_MIN && p.y < INT_MAX) {
    zone->CountInside(p.x, p.y, p.x + 1, p.y + 1);
  }
}

void CZonePointCache::UpdateExtent() {
  m_bBounded = ZoneBounds(*m_zone, m_nLeft, m_nTop, m_nRight, m_nBottom);
}

void CZonePointCache::Check() {
  const std::uint64_t version = m_zone->GetGeometryVersion();
  if (version == m_version) return;
  // Clearing m_known is enough, because Lookup rewrites a pixel's m_inside bit when it asks again.
  std::fill(m_known.begin(), m_known.end(), 0);
  m_version = version;
  UpdateExtent();
}

bool CZonePointCache::Contains(int x, int y) {
  if (!m_zone) return false;
  Check();
  return Lookup(x, y);
}

bool CZonePointCache::Lookup(int x, int y) {
  if (m_bBounded && (x < m_nLeft || x > m_nRight || y < m_nTop || y > m_nBottom)) return false;
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return m_zone->PtInZone(x, y);
  const std::size_t bit =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
  // With m_width 100, point (3, 2) is bit 203: word 3, bit 11.
  const std::uint64_t mask = std::uint64_t{1} << (bit & 63);
  std::uint64_t& known = m_known[bit >> 6];
  std::uint64_t& inside = m_inside[bit >> 6];
  if ((known & mask) == 0) {
    known |= mask;
    if (m_zone->PtInZone(x, y)) {
      inside |= mask;
    } else {
      // The bit may still hold an answer from an earlier geometry, so a miss has to clear it.
      inside &= ~mask;
    }
  }
  return (inside & mask) != 0;
}

float CZonePointCache::Coverage(int left, int top, int right, int bottom, int area) {
  if (!m_zone || area <= 0) return 0.0f;
  Check();
  // Corners may come in either order, hence min and max.
  if (m_bBounded && (std::max(left, right) < m_nLeft || std::min(left, right) > m_nRight ||
                     std::max(top, bottom) < m_nTop || std::min(top, bottom) > m_nBottom)) {
    return 0.0f;  // no corner and not the centre can be inside
  }
  const bool lt = Lookup(left, top);
  const bool rt = Lookup(right, top);
  const bool lb = Lookup(left, bottom);
  const bool rb = Lookup(right, bottom);
  if (lt && rt && lb && rb) return 1.0f;
  if (!lt && !rt && !lb && !rb) {
    // Worked out in double so that right - left cannot overflow an int.
    const int cx = TruncToInt((static_cast<double>(right) - left) * 0.5 + left);
    const int cy = TruncToInt((static_cast<double>(bottom) - top) * 0.5 + top);
    if (!Lookup(cx, cy)) return 0.0f;
  }
  return m_zone->GetCoverage(left, top, right, bottom, area);
}

}  // namespace kestrova
