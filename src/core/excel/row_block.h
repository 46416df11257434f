// Rows 32k to 32k + 31 of a worksheet: the ROW record of every row holding a
// cell, then the cell records row by row, then a DBCELL that lets a reader
// find the rows and their first cells.
#pragma once

#include <cstdint>
#include <vector>

#include "core/excel/biff_record.h"
#include "core/excel/cell_block.h"

namespace kestrova {

class CRowBlock {
 public:
  static constexpr std::uint32_t kRowsPerBlock = 32;
  static constexpr std::uint16_t kRowId = 0x0208;
  static constexpr std::uint16_t kDbCellId = 0x00D7;

  explicit CRowBlock(std::uint32_t firstRow = 0) : m_firstRow(firstRow) {}

  // Rows are added in ascending order, each before its cells.
  void AddRow(std::uint16_t row, std::uint16_t columnsInUse);
  void AddCell(std::uint16_t row, std::uint16_t column, std::uint32_t stringIndex);
  // Builds the DBCELL once every row and cell is in.
  void Finish();

  std::uint32_t FirstRow() const { return m_firstRow; }
  std::size_t RowCount() const { return m_rows.size(); }
  std::size_t CellCount() const { return m_cells.size(); }
  // Distance from the block's first record to its DBCELL.
  std::size_t DbCellOffset() const;
  std::size_t Size() const;
  std::size_t Write(std::uint8_t* out) const;

 private:
  std::uint32_t m_firstRow;
  std::vector<CBiffRecord> m_rows;
  std::vector<std::size_t> m_cellsPerRow;
  std::vector<CCellBlock> m_cells;
  CBiffRecord m_dbCell{kDbCellId};
};

}  // namespace kestrova
