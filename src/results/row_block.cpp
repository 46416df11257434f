#include "results/row_block.h"

#include "results/little_endian.h"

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
  rows_.emplace_back(kRowId, std::move(data));
  cellsPerRow_.push_back(0);
}

void CRowBlock::AddCell(std::uint16_t row, std::uint16_t column, std::uint32_t stringIndex) {
  cells_.emplace_back(row, column, stringIndex);
  ++cellsPerRow_.back();
}

// The first field points back to the first ROW; offset 0 runs from the second
// ROW (or the end of the only one) to the first cell; each further offset is
// the length of the previous row's cells.
void CRowBlock::Finish() {
  const std::size_t cellSize = CCellBlock::kHeaderSize + CCellBlock::kLabelSstDataSize;
  std::vector<std::uint8_t> data;
  data.reserve(4 + 2 * rows_.size());
  AppendU32(data, static_cast<std::uint32_t>(DbCellOffset()));
  for (std::size_t k = 0; k < rows_.size(); ++k) {
    const std::size_t offset =
        k == 0 ? (rows_.size() - 1) * kRowRecordSize : cellsPerRow_[k - 1] * cellSize;
    AppendU16(data, static_cast<std::uint16_t>(offset));
  }
  dbCell_ = CBiffRecord(kDbCellId, std::move(data));
}

std::size_t CRowBlock::DbCellOffset() const {
  return rows_.size() * kRowRecordSize +
         cells_.size() * (CCellBlock::kHeaderSize + CCellBlock::kLabelSstDataSize);
}

std::size_t CRowBlock::Size() const { return DbCellOffset() + dbCell_.RecordSize(); }

std::size_t CRowBlock::Write(std::uint8_t* out) const {
  std::uint8_t* p = out;
  for (const CBiffRecord& r : rows_) p += r.Write(p);
  for (const CCellBlock& c : cells_) p += c.Write(p);
  p += dbCell_.Write(p);
  return static_cast<std::size_t>(p - out);
}

}  // namespace kestrova
