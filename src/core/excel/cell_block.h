// One cell record of a worksheet, chosen by its record id. The export writes
// only LABELSST: row, column, XF index and an index into the shared strings.
// The fields are kept as such so a sheet of many cells costs no allocation per
// cell.
#pragma once

#include <cstdint>

#include "core/excel/biff_record.h"

namespace kestrova {

class CCellBlock final : public CBiffRecord {
 public:
  static constexpr std::uint16_t kLabelSstId = 0x00FD;
  static constexpr std::size_t kLabelSstDataSize = 10;

  CCellBlock(std::uint16_t row, std::uint16_t column, std::uint32_t stringIndex);

  std::size_t Write(std::uint8_t* out) const override;
  std::size_t DataSize() const override { return kLabelSstDataSize; }
  std::size_t RecordSize() const override { return kHeaderSize + kLabelSstDataSize; }

  std::uint16_t Row() const { return m_row; }
  std::uint16_t Column() const { return m_column; }

 private:
  std::uint16_t m_row;
  std::uint16_t m_column;
  std::uint16_t m_xf = 0;
  std::uint32_t m_stringIndex;
};

}  // namespace kestrova
