/*
 * Splits an outline's bounding box into new cell zones, each carrying the name the outline stores
 * for its place. The constructor builds them all at once from the outline's two defining points.
 * Cells receive plain coordinates, so a grid made earlier does not follow a later change of the
 * outline.
 */
#include "core/model/shape_grid.h"

#include <algorithm>
#include <stdexcept>

#include "core/model/ellipse_quarter_shape.h"
#include "core/model/geometry_math.h"
#include "core/model/grid_cell_shape.h"

namespace kestrova {

CShapeGrid::CShapeGrid(int rows, int cols, const CShapeRef& zone) : m_nRows(rows), m_nCols(cols) {
  Build(zone);
}

void CShapeGrid::Build(const CShapeRef& zone) {
  m_cells.clear();
  // No rows or columns would divide by zero below; such a grid has no cells.
  if (!zone || m_nRows < 1 || m_nCols < 1) return;
  const int kind = zone->GetKind();
  if (kind != SHAPE_RECT && kind != SHAPE_ELLIPSE) return;
  const POINT p = zone->GetPoint(0);
  const POINT q = zone->GetPoint(1);
  // The defining points may be opposite corners in either order; sorting them gives a top-left
  // origin and sizes that are never negative.
  const int x0 = std::min(p.x, q.x), y0 = std::min(p.y, q.y);
  const int x1 = std::max(p.x, q.x), y1 = std::max(p.y, q.y);
  switch (kind) {
    case SHAPE_RECT: {
      if (m_nRows * m_nCols > MAX_GRID_CELLS) return;  // more cells than names
      // One rounded size serves all columns, so the cells may miss the box by some pixels: 100
      // over 3 columns gives 33 each, 99 in all; 200 gives 67 each, 201 in all.
      const int width =
          TruncToInt(static_cast<float>(x1 - x0) / static_cast<float>(m_nCols) + 0.5f);
      const int height =
          TruncToInt(static_cast<float>(y1 - y0) / static_cast<float>(m_nRows) + 0.5f);
      for (int r = 0; r < m_nRows; ++r) {
        for (int c = 0; c < m_nCols; ++c) {
          CShapeRef cell(new CGridCellShape(x0 + c * width, y0 + r * height, width, height));
          cell->SetName(zone->GetCellName(r, c));
          m_cells.push_back(cell);
        }
      }
      break;
    }
    case SHAPE_ELLIPSE: {
      // Row and column of each quadrant's name; an ellipse yields four cells whatever m_nRows and
      // m_nCols are.
      const int cells[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
      for (int quadrant = 0; quadrant < 4; ++quadrant) {
        CShapeRef cell(new CEllipseQuarterShape(x0, y0, x1, y1, quadrant));
        cell->SetName(zone->GetCellName(cells[quadrant][0], cells[quadrant][1]));
        m_cells.push_back(cell);
      }
      break;
    }
    default:
      break;
  }
}

CShapeRef CShapeGrid::GetCell(int row, int col) const {
  // Widened before multiplying, so a large row cannot overflow int and slip past the check.
  const long long index = static_cast<long long>(row) * m_nCols + col;
  if (row < 0 || col < 0 || index >= static_cast<long long>(m_cells.size())) {
    throw std::out_of_range("grid cell out of range");
  }
  return m_cells[static_cast<size_t>(index)];
}

void CShapeGrid::Clear() { m_cells.clear(); }

}  // namespace kestrova
