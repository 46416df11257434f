// CRingSectorShape (kind 8): one of the four sectors of a ring outline, made when
// a ring becomes the outline. Only the angle about the ring's centre counts:
// the four sectors together cover the whole frame but the centre. Its own two
// ellipses stay empty, so its mask covers no pixel and its area is 0.
//
// The sector holds its ring through a shared handle: removing the outline from
// the platform does not leave the sector pointing at a freed ring.
#pragma once

#include "core/model/ring_shape.h"

namespace kestrova {

class CRingSectorShape : public CRingShape {
 public:
  // ring must hold a CRingShape of kind 7 and sector be 0..3; else throws
  // CShapeException. Sector 0 is named "第一象限", 1 "第二象限", 2 "第三象限",
  // 3 "第四象限".
  CRingSectorShape(const CSharedRef<CShape>& ring, int sector);

  void Draw(IZonePainter& painter, int) const override;
  bool PtInZone(int x, int y) const override;

  int GetSector() const { return m_nSector; }
  const CSharedRef<CShape>& GetRing() const { return m_ring; }

 private:
  CSharedRef<CShape> m_ring;
  const CRingShape* m_pRing;
  int m_nSector;
};

}  // namespace kestrova
