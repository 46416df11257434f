/*
 * Turns one grid of cells into the records of a worksheet substream. Build scans the grid row by
 * row, fills blocks of 32 rows and hands each text to the shared strings, whose index goes into
 * the cell record. SetPosition then makes INDEX from the block sizes and the substream's place in
 * the stream, so it must run again whenever that place changes. Size does not depend on the place,
 * which lets the caller add up sizes first.
 */
#include "core/excel/worksheet.h"

#include <algorithm>

#include "core/excel/excel_sheet.h"
#include "core/excel/little_endian.h"
#include "core/excel/sst_record.h"

namespace kestrova {

namespace {

constexpr std::uint16_t kIndexId = 0x020B;
constexpr std::uint16_t kDimensionsId = 0x0200;
constexpr std::uint16_t kWindow2Id = 0x023E;
constexpr std::uint16_t kWindow2Options = 0x06B6;
constexpr std::uint16_t kWindow2Selected = 0x0200;

}  // namespace

CWorksheet::CWorksheet() : m_bof(MakeBofRecord(kBofWorksheet)), m_eof(kBiffEofId) {}

void CWorksheet::Build(const CExcelSheet& sheet, CSstRecord& sst, bool firstSheet) {
  const int rows = sheet.RowsInUse();
  const int columns = sheet.ColumnsInUse();
  m_blocks.clear();
  bool any = false;
  int firstRow = 0;
  // Starts past the last column, so the first defined cell lowers it.
  int firstColumn = columns;
  for (int r = 0; r < rows; ++r) {
    if (r % CRowBlock::kRowsPerBlock == 0) m_blocks.emplace_back(static_cast<std::uint32_t>(r));
    CRowBlock& block = m_blocks.back();
    bool rowStarted = false;
    // Cells past the row's length are undefined, so a short row in a wide sheet ends early.
    const int length = std::min(columns, sheet.RowLength(r));
    for (int c = 0; c < length; ++c) {
      const CExcelCell* cell = sheet.Find(r, c);
      if (!cell || !cell->IsDefined()) continue;
      if (!rowStarted) {
        // The casts lose nothing: rows end at 65535 and columns in use at 256.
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
  if (!any) m_blocks.clear();
  for (CRowBlock& block : m_blocks) block.Finish();

  m_firstRow = any ? static_cast<std::uint32_t>(firstRow) : 0;
  m_rowsInUse = any ? static_cast<std::uint32_t>(rows) : 0;
  std::vector<std::uint8_t> d;
  // Firsts come from defined cells, ends from the grid's size. Texts only in B3 and A5, with no
  // cell asked for beyond them, give rows 2 to 5 and columns 0 to 2, the ends being one past the
  // last.
  AppendU32(d, m_firstRow);
  AppendU32(d, m_rowsInUse);
  AppendU16(d, any ? static_cast<std::uint16_t>(firstColumn) : 0);
  AppendU16(d, any ? static_cast<std::uint16_t>(columns) : 0);
  AppendU16(d, 0);
  m_dimensions = CBiffRecord(kDimensionsId, std::move(d));

  std::vector<std::uint8_t> w;
  // Sheets after the first get 0x04B6, which is 0x06B6 without the selected bit.
  AppendU16(w, firstSheet ? kWindow2Options : (kWindow2Options & ~kWindow2Selected));
  AppendU16(w, 0);   // first row
  AppendU16(w, 0);   // first column
  AppendU16(w, 64);  // grid-line colour index
  AppendU16(w, 0);
  AppendU16(w, 0);
  AppendU16(w, 0);
  AppendU32(w, 0);
  m_window2 = CBiffRecord(kWindow2Id, std::move(w));

  // Replaces the INDEX of an earlier build, which may list other blocks.
  SetPosition(0);
}

// Worked out from the block count because SetPosition needs the length before the record exists;
// two blocks take 24 data bytes.
std::size_t CWorksheet::IndexSize() const {
  return CBiffRecord::kHeaderSize + 16 + 4 * m_blocks.size();
}

void CWorksheet::SetPosition(std::uint32_t offset) {
  std::vector<std::uint8_t> d;
  d.reserve(16 + 4 * m_blocks.size());
  AppendU32(d, 0);
  AppendU32(d, m_firstRow);
  AppendU32(d, m_rowsInUse);
  AppendU32(d, 0);
  std::size_t pos = offset + m_bof.RecordSize() + IndexSize() + m_dimensions.RecordSize();
  for (const CRowBlock& block : m_blocks) {
    // If the first block starts at 500, has its DBCELL 48 bytes in and is 58 bytes long, its entry
    // is 548 and the next block starts at 558.
    AppendU32(d, static_cast<std::uint32_t>(pos + block.DbCellOffset()));
    pos += block.Size();
  }
  m_index = CBiffRecord(kIndexId, std::move(d));
}

std::size_t CWorksheet::Size() const {
  std::size_t size = m_bof.RecordSize() + IndexSize() + m_dimensions.RecordSize();
  for (const CRowBlock& block : m_blocks) size += block.Size();
  return size + m_window2.RecordSize() + m_eof.RecordSize();
}

std::size_t CWorksheet::Write(std::uint8_t* out) const {
  std::uint8_t* p = out;
  p += m_bof.Write(p);
  p += m_index.Write(p);
  p += m_dimensions.Write(p);
  for (const CRowBlock& block : m_blocks) p += block.Write(p);
  p += m_window2.Write(p);
  p += m_eof.Write(p);
  return static_cast<std::size_t>(p - out);
}

}  // namespace kestrova
