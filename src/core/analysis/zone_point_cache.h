// CZonePointCache: remembers, pixel by pixel over the zone's frame, what the
// zone's PtInZone answered, so that the per-sample tests of a long track ask
// the zone once per pixel. Answers are always those of the zone itself; the
// cache forgets them when the zone's geometry changes.
//
// A zone of kind 0, 1, 2, 3 or 7 lies within the box of its defining points
// (the bound the zone's own coverage count relies on), so points and boxes
// clear of that box are answered without asking the zone.
#pragma once

#include <cstdint>
#include <vector>

#include "core/model/shape.h"

namespace kestrova {

class CZonePointCache {
 public:
  CZonePointCache() = default;
  explicit CZonePointCache(CShapeRef zone);

  const CShapeRef& GetZone() const { return m_zone; }
  // Has the zone build its coverage table now, not on the first sample that
  // straddles its border during a test.
  static void Prepare(const CShapeRef& zone);
  bool Contains(int x, int y);
  // What CShape::GetCoverage answers; the decided cases (all corners in, or
  // none and not the centre) come from the cache.
  float Coverage(int left, int top, int right, int bottom, int area);

 private:
  void Check();
  void UpdateExtent();
  bool Lookup(int x, int y);

  CShapeRef m_zone;
  int m_width = 0;
  int m_height = 0;
  std::uint64_t m_version = 0;
  bool m_bBounded = false;
  int m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;  // inclusive
  std::vector<std::uint64_t> m_known;
  std::vector<std::uint64_t> m_inside;
};

}  // namespace kestrova
