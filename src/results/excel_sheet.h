// A worksheet held in memory: a grid of cells made on demand. Rows in use and
// columns in use are one more than the largest row and column ever asked for.
#pragma once

#include <vector>

#include "results/excel_cell.h"

namespace kestrova {

class CExcelWorkbook;

class CExcelSheet {
 public:
  static constexpr int kMaxRow = 65535;
  static constexpr int kMaxColumn = 255;

  CExcelSheet(CExcelWorkbook* workbook, int index) : workbook_(workbook), index_(index) {}

  // The cell at (row, column), made when new; null beyond row 65535 or column
  // 255 (or below 0).
  CExcelCell* Cell(int row, int column);
  // The cell if it was ever made, without growing anything.
  const CExcelCell* Find(int row, int column) const;
  // Cells made in a row so far; the ones past it are undefined.
  int RowLength(int row) const;

  int RowsInUse() const { return rowsInUse_; }
  int ColumnsInUse() const { return columnsInUse_; }
  int Index() const { return index_; }
  CExcelWorkbook* Workbook() const { return workbook_; }

 private:
  CExcelWorkbook* workbook_;
  int index_;
  int rowsInUse_ = 0;
  int columnsInUse_ = 0;
  // Each row holds cells up to the last column asked for in it; the cells past
  // that, up to the columns in use, are undefined.
  std::vector<std::vector<CExcelCell>> rows_;
};

}  // namespace kestrova
