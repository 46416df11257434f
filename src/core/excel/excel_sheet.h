// A worksheet held in memory: a grid of cells made on demand. Rows in use and
// columns in use are one more than the largest row and column ever asked for.
#pragma once

#include <vector>

#include "core/excel/excel_cell.h"

namespace kestrova {

class CExcelWorkbook;

class CExcelSheet {
 public:
  static constexpr int kMaxRow = 65535;
  static constexpr int kMaxColumn = 255;

  CExcelSheet(CExcelWorkbook* workbook, int index) : m_workbook(workbook), m_index(index) {}

  // The cell at (row, column), made when new; null beyond row 65535 or column
  // 255 (or below 0).
  CExcelCell* Cell(int row, int column);
  // The cell if it was ever made, without growing anything.
  const CExcelCell* Find(int row, int column) const;
  // Cells made in a row so far; the ones past it are undefined.
  int RowLength(int row) const;

  int RowsInUse() const { return m_rowsInUse; }
  int ColumnsInUse() const { return m_columnsInUse; }
  int Index() const { return m_index; }
  CExcelWorkbook* Workbook() const { return m_workbook; }

 private:
  CExcelWorkbook* m_workbook;
  int m_index;
  int m_rowsInUse = 0;
  int m_columnsInUse = 0;
  // Each row holds cells up to the last column asked for in it; the cells past
  // that, up to the columns in use, are undefined.
  std::vector<std::vector<CExcelCell>> m_rows;
};

}  // namespace kestrova
