#include "core/excel/row_block.h"

#include "core/excel/little_endian.h"

namespace kestrova {

namespace {
constexpr std::uint16_t kRowHeight = 255;  // twips
constexpr std::size_t kRowRecordSize = 20;
}  // namespace

void CRowBlock::AddRow(std::uint16_t row, std::uint16_t columnsInUse) {
  std::vector<std::uint8_t> data;
  data.reserve(16);
  AppendU16(data, row);
  AppendU16(data, 0);             // first column
  AppendU16(data, columnsInUse);  // last column + 1
  AppendU16(data, kRowHeight);
  AppendU16(data, 0);
  AppendU16(data, 0);
  AppendU32(data, 0);  // flags and XF
  m_rows.emplace_back(kRowId, std::move(data));
  m_cellsPerRow.push_back(0);
}

void CRowBlock::AddCell(std::uint16_t row, std::uint16_t column, std::uint32_t stringIndex) {
  m_cells.emplace_back(row, column, stringIndex);
  ++m_cellsPerRow.back();
}

// The first field points back to the first ROW; offset 0 runs from the second
// ROW (or the end of the only one) to the first cell; each further offset is
// the length of the previous row's cells.
void CRowBlock::Finish() {
  const std::size_t cellSize = CCellBlock::kHeaderSize + CCellBlock::kLabelSstDataSize;
  std::vector<std::uint8_t> data;
  data.reserve(4 + 2 * m_rows.size());
  AppendU32(data, static_cast<std::uint32_t>(DbCellOffset()));
  for (std::size_t k = 0; k < m_rows.size(); ++k) {
    const std::size_t offset =
        k == 0 ? (m_rows.size() - 1) * kRowRecordSize : m_cellsPerRow[k - 1] * cellSize;
    AppendU16(data, static_cast<std::uint16_t>(offset));
  }
  m_dbCell = CBiffRecord(kDbCellId, std::move(data));
}

std::size_t CRowBlock::DbCellOffset() const {
  return m_rows.size() * kRowRecordSize +
         m_cells.size() * (CCellBlock::kHeaderSize + CCellBlock::kLabelSstDataSize);
}

std::size_t CRowBlock::Size() const { return DbCellOffset() + m_dbCell.RecordSize(); }

std::size_t CRowBlock::Write(std::uint8_t* out) const {
  std::uint8_t* p = out;
  for (const CBiffRecord& r : m_rows) p += r.Write(p);
  for (const CCellBlock& c : m_cells) p += c.Write(p);
  p += m_dbCell.Write(p);
  return static_cast<std::size_t>(p - out);
}

}  // namespace kestrova
