/*
 * Grows a ragged grid on demand: Cell extends the rows and the chosen row as needed, while Find
 * and RowLength only look.
 */
#include "results/excel_sheet.h"

#include <algorithm>

namespace kestrova {

CExcelCell* CExcelSheet::Cell(int row, int column) {
  if (row < 0 || row > kMaxRow || column < 0 || column > kMaxColumn) return nullptr;
  rowsInUse_ = std::max(rowsInUse_, row + 1);
  columnsInUse_ = std::max(columnsInUse_, column + 1);
  // On an empty sheet, Cell(2, 4) makes three rows and five cells in row 2, leaving rows 0 and 1
  // empty. Widening a row later may move its cells, so earlier pointers into it do not last.
  if (rows_.size() <= static_cast<std::size_t>(row)) rows_.resize(row + 1);
  auto& cells = rows_[row];
  if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(column + 1);
  return &cells[column];
}

const CExcelCell* CExcelSheet::Find(int row, int column) const {
  if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
  const auto& cells = rows_[row];
  if (static_cast<std::size_t>(column) >= cells.size()) return nullptr;
  return &cells[column];
}

int CExcelSheet::RowLength(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return 0;
  return static_cast<int>(rows_[row].size());
}

}  // namespace kestrova
