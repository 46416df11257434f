/*
 * Serialises one text cell as a 14-byte little-endian record: id and data size, then row, column,
 * XF index and shared-string index. The caller supplies the room.
 */
#include "results/cell_block.h"

#include "results/little_endian.h"

namespace kestrova {

CCellBlock::CCellBlock(std::uint16_t row, std::uint16_t column, std::uint32_t stringIndex)
    : CBiffRecord(kLabelSstId), row_(row), column_(column), stringIndex_(stringIndex) {}

std::size_t CCellBlock::Write(std::uint8_t* out) const {
  PutU16(out, id_);
  PutU16(out + 2, kLabelSstDataSize);
  PutU16(out + 4, row_);
  PutU16(out + 6, column_);
  PutU16(out + 8, xf_);
  PutU32(out + 10, stringIndex_);
  return RecordSize();
}

}  // namespace kestrova
