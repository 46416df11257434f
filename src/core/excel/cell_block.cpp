/*
 * Lays out one cell as a 14-byte little-endian LABELSST record, the id and data length first, so
 * the buffer passed in must have room for it.
 */
#include "core/excel/cell_block.h"

#include "core/excel/little_endian.h"

namespace kestrova {

CCellBlock::CCellBlock(std::uint16_t row, std::uint16_t column, std::uint32_t stringIndex)
    : CBiffRecord(kLabelSstId), m_row(row), m_column(column), m_stringIndex(stringIndex) {}

std::size_t CCellBlock::Write(std::uint8_t* out) const {
  PutU16(out, m_id);
  PutU16(out + 2, kLabelSstDataSize);
  PutU16(out + 4, m_row);
  PutU16(out + 6, m_column);
  PutU16(out + 8, m_xf);
  PutU32(out + 10, m_stringIndex);
  return RecordSize();
}

}  // namespace kestrova
