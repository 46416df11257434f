/*
 * Gathers a platform's zones into one ordered list and finds the zone that holds a point. Build
 * fills the list and sizes a table with one label per pixel; ZoneAtPoint fills in labels as pixels
 * are asked about and uses the linear Lookup for points outside the table. Labels do not notice a
 * changed shape by themselves, so Refresh must run after an edit and before the next query.
 */
#include "core/analysis/zone_index.h"

#include <algorithm>

#include "core/analysis/platform_reader.h"
#include "core/analysis/zone_point_cache.h"

namespace kestrova {

namespace {

// Zone counts beyond this are not remembered (the label is 16-bit).
constexpr int kMaxRemembered = 32000;

}  // namespace

void CZoneIndex::Clear() {
  m_zones.clear();
  m_names.clear();
  m_nPriority = 0;
  m_nWidth = m_nHeight = 0;
  m_labels.clear();
  m_versions.clear();
}

void CZoneIndex::Build(const CPlatformSetting* platform) {
  Clear();
  if (platform == nullptr) return;
  for (CShapeRef& zone : PriorityZonesOf(*platform)) {
    if (zone) m_zones.push_back(std::move(zone));
  }
  // Counted between the two loops, so the indices below m_nPriority are exactly the priority
  // zones.
  m_nPriority = GetCount();
  for (CShapeRef& zone : GeneralZonesOf(*platform)) {
    if (zone) m_zones.push_back(std::move(zone));
  }
  for (const CShapeRef& zone : m_zones) {
    m_names.push_back(zone->GetName());
    m_versions.push_back(zone->GetGeometryVersion());
    CZonePointCache::Prepare(zone);
    // A rectangle's right and bottom edges belong to it: one pixel more.
    m_nWidth = std::max(m_nWidth, zone->GetFrameWidth() + 1);
    m_nHeight = std::max(m_nHeight, zone->GetFrameHeight() + 1);
  }
  // With a zero size every point fails the range test in ZoneAtPoint and goes straight to Lookup,
  // so the empty table is never indexed.
  if (m_zones.empty() || GetCount() > kMaxRemembered) {
    m_nWidth = m_nHeight = 0;
    return;
  }
  m_labels.assign(static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight), 0);
}

void CZoneIndex::Refresh() {
  bool changed = false;
  for (std::size_t i = 0; i < m_zones.size(); ++i) {
    const std::uint64_t v = m_zones[i]->GetGeometryVersion();
    if (v != m_versions[i]) {
      m_versions[i] = v;
      changed = true;
    }
  }
  if (changed) std::fill(m_labels.begin(), m_labels.end(), 0);
}

int CZoneIndex::Lookup(int x, int y) const {
  for (std::size_t i = 0; i < m_zones.size(); ++i) {
    if (m_zones[i]->PtInZone(x, y)) return static_cast<int>(i);
  }
  return -1;
}

int CZoneIndex::ZoneAtPoint(int x, int y) {
  if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return Lookup(x, y);
  std::int16_t& label = m_labels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nWidth) +
                                 static_cast<std::size_t>(x)];
  // The shift by 2 keeps 0 free for "not asked yet": a miss (-1) is stored as 1 and zone 0 as 2,
  // so misses are remembered too.
  if (label == 0) label = static_cast<std::int16_t>(Lookup(x, y) + 2);
  return label - 2;
}

float CZoneIndex::Coverage(int i, int left, int top, int right, int bottom, int area) const {
  return GetZone(i)->GetCoverage(left, top, right, bottom, area);
}

bool CZoneIndex::Contains(int i, int x, int y) const { return GetZone(i)->PtInZone(x, y); }

}  // namespace kestrova
