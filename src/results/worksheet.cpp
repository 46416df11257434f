/*
 * Turns the defined cells of one sheet into the records of its substream and lays them out as
 * bytes. Build gathers the cells into row blocks, adds their texts to the shared strings and makes
 * the records around them. INDEX holds stream offsets, so SetPosition must run again whenever the
 * substream starts somewhere else. Size and Write go through the same sequence of records, and
 * both need a Build first.
 */
#include "results/worksheet.h"

#include <algorithm>

#include "results/excel_sheet.h"
#include "results/little_endian.h"
#include "results/sst_record.h"

namespace kestrova {

namespace {

constexpr std::uint16_t kIndexId = 0x020B;
constexpr std::uint16_t kDimensionsId = 0x0200;
constexpr std::uint16_t kWindow2Id = 0x023E;
constexpr std::uint16_t kWindow2Options = 0x06B6;
constexpr std::uint16_t kWindow2Selected = 0x0200;

}  // namespace

CWorksheet::CWorksheet() : bof_(MakeBofRecord(kBofWorksheet)), eof_(kBiffEofId) {}

void CWorksheet::Build(const CExcelSheet& sheet, CSstRecord& sst, bool firstSheet) {
  const int rows = sheet.RowsInUse();
  const int columns = sheet.ColumnsInUse();
  blocks_.clear();
  bool any = false;
  int firstRow = 0;
  int firstColumn = columns;
  for (int r = 0; r < rows; ++r) {
    // Opens a block at each multiple of kRowsPerBlock even if that row has no cells, so row 0
    // makes the first one and back() is valid for every row.
    if (r % CRowBlock::kRowsPerBlock == 0) blocks_.emplace_back(static_cast<std::uint32_t>(r));
    CRowBlock& block = blocks_.back();
    bool rowStarted = false;
    const int length = std::min(columns, sheet.RowLength(r));
    for (int c = 0; c < length; ++c) {
      const CExcelCell* cell = sheet.Find(r, c);
      if (!cell || !cell->IsDefined()) continue;
      // The row is added on its first defined cell, so a row without one gets no entry.
      if (!rowStarted) {
        block.AddRow(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(columns));
        rowStarted = true;
        if (!any) firstRow = r;
        any = true;
      }
      firstColumn = std::min(firstColumn, c);
      block.AddCell(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(c),
                    sst.Add(cell->GetWString()));
    }
  }
  // A sheet without a defined cell has no row block and zero dimensions.
  if (!any) blocks_.clear();
  for (CRowBlock& block : blocks_) block.Finish();

  firstRow_ = any ? static_cast<std::uint32_t>(firstRow) : 0;
  rowsInUse_ = any ? static_cast<std::uint32_t>(rows) : 0;
  std::vector<std::uint8_t> d;
  AppendU32(d, firstRow_);
  AppendU32(d, rowsInUse_);
  AppendU16(d, any ? static_cast<std::uint16_t>(firstColumn) : 0);
  AppendU16(d, any ? static_cast<std::uint16_t>(columns) : 0);
  AppendU16(d, 0);
  dimensions_ = CBiffRecord(kDimensionsId, std::move(d));

  std::vector<std::uint8_t> w;
  // Clearing the selected bit turns 0x06B6 into 0x04B6 for a sheet that is not the first.
  AppendU16(w, firstSheet ? kWindow2Options : (kWindow2Options & ~kWindow2Selected));
  AppendU16(w, 0);   // first row
  AppendU16(w, 0);   // first column
  AppendU16(w, 64);  // grid-line colour index
  AppendU16(w, 0);
  AppendU16(w, 0);
  AppendU16(w, 0);
  AppendU32(w, 0);
  window2_ = CBiffRecord(kWindow2Id, std::move(w));

  SetPosition(0);
}

std::size_t CWorksheet::IndexSize() const {
  // Computed from the block count because SetPosition needs it before INDEX is built: four 32-bit
  // fields plus one offset per block, so three blocks give 16 + 12 = 28 bytes after the header.
  return CBiffRecord::kHeaderSize + 16 + 4 * blocks_.size();
}

void CWorksheet::SetPosition(std::uint32_t offset) {
  std::vector<std::uint8_t> d;
  d.reserve(16 + 4 * blocks_.size());
  AppendU32(d, 0);
  AppendU32(d, firstRow_);
  AppendU32(d, rowsInUse_);
  AppendU32(d, 0);
  // Stream offset of the first row block; each pass adds that block's DBCELL offset for its entry,
  // then steps over the whole block.
  std::size_t pos = offset + bof_.RecordSize() + IndexSize() + dimensions_.RecordSize();
  for (const CRowBlock& block : blocks_) {
    AppendU32(d, static_cast<std::uint32_t>(pos + block.DbCellOffset()));
    pos += block.Size();
  }
  index_ = CBiffRecord(kIndexId, std::move(d));
}

std::size_t CWorksheet::Size() const {
  std::size_t size = bof_.RecordSize() + IndexSize() + dimensions_.RecordSize();
  for (const CRowBlock& block : blocks_) size += block.Size();
  return size + window2_.RecordSize() + eof_.RecordSize();
}

std::size_t CWorksheet::Write(std::uint8_t* out) const {
  std::uint8_t* p = out;
  p += bof_.Write(p);
  p += index_.Write(p);
  p += dimensions_.Write(p);
  for (const CRowBlock& block : blocks_) p += block.Write(p);
  p += window2_.Write(p);
  p += eof_.Write(p);
  return static_cast<std::size_t>(p - out);
}

}  // namespace kestrova
