/*
 * Remembers, one bit per pixel, whether a point lies in a zone, so that repeated tests of the same
 * pixel ask the shape only once. Coverage builds on Contains to settle boxes clearly inside or
 * outside and leaves the rest to the shape. A change of the shape's geometry version discards the
 * remembered answers.
 */
#include "analysis/zone_point_cache.h"

#include <utility>

#include "model/geometry_math.h"

namespace kestrova {

CZonePointCache::CZonePointCache(CShapeRef zone) : m_zone(std::move(zone)) {
  if (!m_zone) return;
  // A rectangle's right and bottom edges belong to it: one pixel more.
  m_width = m_zone->GetFrameWidth() + 1;
  m_height = m_zone->GetFrameHeight() + 1;
  // A size of zero gives no words at all, and Contains then sends every point to the shape.
  if (m_width <= 0 || m_height <= 0) m_width = m_height = 0;
  const std::size_t words =
      (static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) + 63) / 64;
  m_known.assign(words, 0);
  m_inside.assign(words, 0);
  m_version = m_zone->GetGeometryVersion();
}

void CZonePointCache::Check() {
  const std::uint64_t version = m_zone->GetGeometryVersion();
  if (version == m_version) return;
  // Clearing the known bits is enough: Contains rewrites an inside bit before it is read again.
  std::fill(m_known.begin(), m_known.end(), 0);
  m_version = version;
}

bool CZonePointCache::Contains(int x, int y) {
  if (!m_zone) return false;
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return m_zone->PtInZone(x, y);
  Check();
  // With a width of 641, pixel (10, 2) is bit 1292: word 20, bit 12.
  const std::size_t bit = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                          static_cast<std::size_t>(x);
  const std::uint64_t mask = std::uint64_t{1} << (bit & 63);
  std::uint64_t& known = m_known[bit >> 6];
  std::uint64_t& inside = m_inside[bit >> 6];
  if ((known & mask) == 0) {
    known |= mask;
    if (m_zone->PtInZone(x, y)) {
      inside |= mask;
    } else {
      inside &= ~mask;
    }
  }
  return (inside & mask) != 0;
}

// Four corners inside give 1 and, with the centre also outside, four corners outside give 0; only
// mixed cases pay for the full calculation.
float CZonePointCache::Coverage(int left, int top, int right, int bottom, int area) {
  if (!m_zone || area <= 0) return 0.0f;
  const bool lt = Contains(left, top);
  const bool rt = Contains(right, top);
  const bool lb = Contains(left, bottom);
  const bool rb = Contains(right, bottom);
  if (lt && rt && lb && rb) return 1.0f;
  if (!lt && !rt && !lb && !rb) {
    const int cx = TruncToInt((static_cast<double>(right) - left) * 0.5 + left);
    const int cy = TruncToInt((static_cast<double>(bottom) - top) * 0.5 + top);
    if (!Contains(cx, cy)) return 0.0f;
  }
  return m_zone->GetCoverage(left, top, right, bottom, area);
}

}  // namespace kestrova
