/*
 * Keeps zone handles in the order they were added; lookups scan from the front and stop at the
 * first match. The selection is a separate handle that Remove and Clear leave alone, so it can
 * refer to a zone no longer in the list. Loops skip empty handles.
 */
#include "core/model/shape_list.h"

#include <algorithm>

namespace kestrova {

CShapeList::~CShapeList() {
  Clear();
  m_selected.Reset();
}

void CShapeList::Add(const CShapeRef& zone) { m_zones.push_back(zone); }

void CShapeList::Remove(const CShapeRef& zone) {
  if (!zone) return;
  // Compares object identity, not name or geometry, so a different zone with an equal name stays.
  const auto it = std::find_if(m_zones.begin(), m_zones.end(),
                               [&](const CShapeRef& z) { return z.SameObject(zone); });
  if (it != m_zones.end()) m_zones.erase(it);
}

void CShapeList::Clear() { m_zones.clear(); }

bool CShapeList::HasName(const std::string& name) const {
  CShapeRef unused;
  return FindByName(name, unused);
}

bool CShapeList::FindByName(const std::string& name, CShapeRef& out) const {
  for (const CShapeRef& z : m_zones) {
    if (z && z->GetName() == name) {
      out = z;
      return true;
    }
  }
  return false;
}

bool CShapeList::FindOutline(CShapeRef& out) const {
  for (const CShapeRef& z : m_zones) {
    if (z && z->GetRole() == ZONE_ROLE_OUTLINE) {
      out = z;
      return true;
    }
  }
  return false;
}

void CShapeList::Select(const CShapeRef& zone) {
  m_selected = zone;
  for (const CShapeRef& z : m_zones) {
    // An empty zone makes this false for every entry, so selecting nothing deselects the whole
    // list.
    if (z) z->SetSelected(zone && z.SameObject(zone));
  }
}

void CShapeList::DeselectCurrent() {
  // Only the zone's own flag changes; GetSelected still returns it afterwards.
  if (m_selected) m_selected->SetSelected(false);
}

void CShapeList::DrawAll(IZonePainter& painter) const {
  for (const CShapeRef& z : m_zones) {
    if (z) z->Draw(painter, 0);
  }
}

bool CShapeList::HitTest(int x, int y, CShapeRef& out, int* handle, bool* isOutline,
                         CursorKind* cursor) const {
  if (m_zones.empty()) return false;
  if (m_zones.size() == 1) {
    const CShapeRef& z = m_zones.front();
    // Set before the test, so a caller must go by the return value, not by out.
    out = z;
    if (!z) return false;
    if (isOutline) *isOutline = z->GetRole() == ZONE_ROLE_OUTLINE;
    return z->HitTest(x, y, handle, cursor);
  }
  // With zones A, B and C and a point in both B and C, B is returned and C is not asked. On a miss
  // out keeps its old value, though isOutline has been overwritten by each zone tried.
  for (size_t i = 1; i < m_zones.size(); ++i) {
    const CShapeRef& z = m_zones[i];
    if (!z) continue;
    if (isOutline) *isOutline = z->GetRole() == ZONE_ROLE_OUTLINE;
    if (z->HitTest(x, y, handle, cursor)) {
      out = z;
      return true;
    }
  }
  return false;
}

}  // namespace kestrova
