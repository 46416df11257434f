// CZoneIndex: the zones a track's metrics are kept for, priority zones first
// (in the platform's priority order), then the normal zones (general zones
// with the generated cells). A zone's index here is its record index.
//
// The zone of a point is remembered per pixel of the frame, so a long track
// asks each zone about a pixel once; the memory is dropped whenever a zone's
// geometry changes (Refresh).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/shape.h"

namespace kestrova {

class CPlatformSetting;

class CZoneIndex {
 public:
  void Build(const CPlatformSetting* platform);
  void Clear();

  int GetCount() const { return static_cast<int>(m_zones.size()); }
  int GetPriorityCount() const { return m_nPriority; }
  const CShapeRef& GetZone(int i) const { return m_zones[static_cast<std::size_t>(i)]; }
  const std::string& GetName(int i) const { return m_names[static_cast<std::size_t>(i)]; }

  // First zone, priority zones before normal ones, whose PtInZone accepts the
  // point; -1 for none.
  int ZoneAtPoint(int x, int y);
  // Coverage of the box by zone i relative to the animal's area.
  float Coverage(int i, int left, int top, int right, int bottom, int area) const;
  bool Contains(int i, int x, int y) const;
  // Forgets remembered answers when any zone changed since.
  void Refresh();

 private:
  int Lookup(int x, int y) const;

  std::vector<CShapeRef> m_zones;
  std::vector<std::string> m_names;
  int m_nPriority = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  std::vector<std::int16_t> m_labels;  // 0 not asked yet, else zone index + 2
  std::vector<std::uint64_t> m_versions;
};

}  // namespace kestrova
