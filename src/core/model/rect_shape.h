// CRectShape (kind 0): the rectangle given by two corners. Its edges belong to
// it for PtInZone; its mask rows run from top to bottom - 1.
#pragma once

#include "core/model/box_shape.h"

namespace kestrova {

class CRectShape : public CBoxShape {
 public:
  CRectShape();
  explicit CRectShape(COLORREF colour);
  CRectShape(COLORREF colour, int x1, int y1, int x2, int y2);

  void Draw(IZonePainter& painter, int) const override;
  bool PtInZone(int x, int y) const override;
  const ScanLineMap& GetScanLines() override;
  bool IsNearBorder(int x1, int y1, int x2, int y2) const override;
  int GetArea() const override;

 protected:
  CRectShape(int kind, COLORREF colour, int x1, int y1, int x2, int y2);
};

}  // namespace kestrova
