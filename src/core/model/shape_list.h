// CShapeList: an ordered list of zone handles with one selected zone; the video
// view keeps its zones in two of them. Name comparisons are exact, byte by byte,
// and take the first match in list order.
#pragma once

#include <string>
#include <vector>

#include "core/model/shape.h"

namespace kestrova {

class CShapeList {
 public:
  CShapeList() = default;
  ~CShapeList();

  void Add(const CShapeRef& zone);
  // Removes the first entry holding the same object; an empty handle removes nothing.
  void Remove(const CShapeRef& zone);
  // Releases every entry; the selection handle stays as it was.
  void Clear();
  bool IsEmpty() const { return m_zones.empty(); }
  int GetCount() const { return static_cast<int>(m_zones.size()); }
  const CShapeRef& GetAt(int i) const { return m_zones.at(static_cast<size_t>(i)); }
  const std::vector<CShapeRef>& GetZones() const { return m_zones; }

  bool HasName(const std::string& name) const;
  bool FindByName(const std::string& name, CShapeRef& out) const;
  // The first zone of role 0.
  bool FindOutline(CShapeRef& out) const;

  // The selection becomes zone; every zone of the list is told whether it is
  // the one selected.
  void Select(const CShapeRef& zone);
  // The selected zone is deselected; the selection handle itself stays.
  void DeselectCurrent();
  const CShapeRef& GetSelected() const { return m_selected; }

  void DrawAll(IZonePainter& painter) const;

  // With one zone, that zone decides (out is set to it either way). With more,
  // the zones from the second on are tried in order and the first hit is out;
  // the first zone (the outline, which the view adds first) is never tried.
  // *isOutline tells whether the zone tried last has role 0.
  bool HitTest(int x, int y, CShapeRef& out, int* handle, bool* isOutline,
               CursorKind* cursor) const;

 private:
  std::vector<CShapeRef> m_zones;
  CShapeRef m_selected;
};

}  // namespace kestrova
