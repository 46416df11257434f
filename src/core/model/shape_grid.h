// CShapeGrid: subdivides an outline into named cells: a rectangle into rows x
// cols grid cells of one size, an ellipse into its four quarters, any other kind
// into nothing. A short-lived builder: made, read out with GetCell, cleared.
#pragma once

#include <vector>

#include "core/model/shape.h"

namespace kestrova {

class CShapeGrid {
 public:
  // A grid of fewer than 1 row or column, or (for a rectangle) more than 25
  // cells, is refused: it has no cells.
  CShapeGrid(int rows, int cols, const CShapeRef& zone);

  // Cell row x cols + col; std::out_of_range beyond the cells.
  CShapeRef GetCell(int row, int col) const;
  int GetCellCount() const { return static_cast<int>(m_cells.size()); }
  int GetRows() const { return m_nRows; }
  int GetCols() const { return m_nCols; }
  void Clear();

 private:
  void Build(const CShapeRef& zone);

  int m_nRows;
  int m_nCols;
  std::vector<CShapeRef> m_cells;
};

}  // namespace kestrova
