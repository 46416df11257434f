// CGridCellShape (kind 3): one rectangular cell of a subdivided outline, its box
// given directly.
#pragma once

#include "core/model/rect_shape.h"

namespace kestrova {

class CGridCellShape : public CRectShape {
 public:
  CGridCellShape(int left, int top, int width, int height);
};

}  // namespace kestrova
