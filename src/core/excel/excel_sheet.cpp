/*
 * Stores cells in rows that grow on demand: Cell makes room for what it is asked for, while Find
 * and RowLength only look.
 */
#include "core/excel/excel_sheet.h"

#include <algorithm>

namespace kestrova {

CExcelCell* CExcelSheet::Cell(int row, int column) {
  if (row < 0 || row > kMaxRow || column < 0 || column > kMaxColumn) return nullptr;
  // Counts the cells asked for, even if left undefined: row 4 makes this at least 5.
  m_rowsInUse = std::max(m_rowsInUse, row + 1);
  m_columnsInUse = std::max(m_columnsInUse, column + 1);
  if (m_rows.size() <= static_cast<std::size_t>(row)) m_rows.resize(row + 1);
  auto& cells = m_rows[row];
  // Only this row grows, so Find must check each row's own length.
  if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(column + 1);
  return &cells[column];
}

const CExcelCell* CExcelSheet::Find(int row, int column) const {
  if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= m_rows.size()) return nullptr;
  const auto& cells = m_rows[row];
  if (static_cast<std::size_t>(column) >= cells.size()) return nullptr;
  return &cells[column];
}

int CExcelSheet::RowLength(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) return 0;
  return static_cast<int>(m_rows[row].size());
}

}  // namespace kestrova
