/*
 * Decides by angle alone whether a point belongs to one of the four sectors about a ring's centre.
 * PtInZone asks the ring for the point's polar angle and its current divider angles, so dragging a
 * divider changes the sector without any call to it.
 */
#include "core/model/ring_sector_shape.h"

#include "core/model/shape_exception.h"

namespace kestrova {

namespace {

constexpr double k7PiOver4 = 5.497787143782138;

const char* const kSectorNames[4] = {"第一象限", "第二象限", "第三象限", "第四象限"};

const CRingShape* RingOf(const CSharedRef<CShape>& ring) {
  if (!ring || ring->GetKind() != SHAPE_RING) throw CShapeException("sector needs a ring");
  return static_cast<const CRingShape*>(ring.Get());
}

}  // namespace

CRingSectorShape::CRingSectorShape(const CSharedRef<CShape>& ring, int sector)
    : CRingShape(SHAPE_RING_SECTOR, ZONE_DEFAULT_COLOR),
      m_ring(ring),
      m_pRing(RingOf(ring)),
      m_nSector(sector) {
  if (sector < 0 || sector > 3) throw CShapeException("sector out of range");
  SetName(kSectorNames[sector]);
  // Adds the ring's version to this shape's own, so a moved divider also makes the sector's
  // coverage table out of date.
  SetGeometrySource(m_pRing);
}

void CRingSectorShape::Draw(IZonePainter&, int) const {}

bool CRingSectorShape::PtInZone(int x, int y) const {
  float t = 0.0f;
  if (!m_pRing->GetPolarAngle(x, y, &t)) return false;
  const auto& a = m_pRing->GetAngles();
  if (static_cast<double>(a[0]) <= k7PiOver4) {
    switch (m_nSector) {
      case 0:
        return a[0] < t && t < a[1];
      case 1:
        return a[1] <= t && t < a[2];
      case 2:
        return a[2] <= t && t < a[3];
      default:
        return t >= a[3] || t < a[0];
    }
  }
  // The first divider lies just below the right-hand ray.
  switch (m_nSector) {
    // This sector spans angle 0, hence the or: with a[0] 6.0 and a[1] 1.57, both 6.1 and 0.2 are
    // inside.
    case 0:
      return t >= a[0] || t < a[1];
    case 1:
      return a[1] <= t && t < a[2];
    case 2:
      return a[2] <= t && t < a[3];
    default:
      return a[3] <= t && t < a[0];
  }
}

}  // namespace kestrova
