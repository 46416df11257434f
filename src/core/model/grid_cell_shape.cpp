/*
 * Turns corner and size into box edges: left 10, width 5 gives right 15.
 */
#include "core/model/grid_cell_shape.h"

namespace kestrova {

CGridCellShape::CGridCellShape(int left, int top, int width, int height)
    : CRectShape(SHAPE_GRID_CELL, ZONE_DEFAULT_COLOR, left, top, left + width, top + height) {}

}  // namespace kestrova
