/*
 * Writes a BIFF8 record into a caller's buffer, splitting long data over CONTINUE records.
 * RecordSize and Write follow the same splitting rule and must change together: the caller sizes
 * the buffer by the first, and the second does not check for room.
 */
#include "core/excel/biff_record.h"

#include <cstring>

#include "core/excel/little_endian.h"

namespace kestrova {

CBiffRecord::CBiffRecord(std::uint16_t id, std::vector<std::uint8_t> data)
    : m_id(id), m_data(std::move(data)) {}

CBiffRecord::~CBiffRecord() = default;

std::size_t CBiffRecord::DataSize() const { return m_data.size(); }

std::size_t CBiffRecord::RecordSize() const {
  const std::size_t size = DataSize();
  std::size_t pieces = 1;
  // Each cut starts one more piece. Without cuts the division rounds up: 8225 bytes make 2 pieces,
  // 8233 bytes with their headers.
  if (!m_cuts.empty())
    pieces += m_cuts.size();
  else if (size > kMaxPiece)
    pieces = (size + kMaxPiece - 1) / kMaxPiece;
  return size + kHeaderSize * pieces;
}

std::size_t CBiffRecord::Write(std::uint8_t* out) const {
  std::uint8_t* const start = out;
  const std::size_t size = m_data.size();
  std::size_t begin = 0;
  std::size_t nextCut = 0;
  std::uint16_t id = m_id;
  // The body runs once even for empty data, so such a record still gets its four-byte header.
  do {
    std::size_t end;
    if (!m_cuts.empty())
      end = nextCut < m_cuts.size() ? m_cuts[nextCut++] : size;
    else
      end = size - begin > kMaxPiece ? begin + kMaxPiece : size;
    PutU16(out, id);
    PutU16(out + 2, static_cast<std::uint16_t>(end - begin));
    if (end > begin) std::memcpy(out + kHeaderSize, m_data.data() + begin, end - begin);
    out += kHeaderSize + (end - begin);
    begin = end;
    // Only the first piece carries the record's own id.
    id = kContinueId;
  } while (begin < size);
  return static_cast<std::size_t>(out - start);
}

CBiffRecord MakeBofRecord(std::uint16_t substream) {
  std::vector<std::uint8_t> d;
  AppendU16(d, 0x0600);  // BIFF8
  AppendU16(d, substream);
  AppendU16(d, 0x19A0);  // build
  AppendU16(d, 0x07CD);  // 1997
  AppendU32(d, 0xC0C9);  // file history
  AppendU32(d, 0x0306);  // lowest version
  return CBiffRecord(kBiffBofId, std::move(d));
}

}  // namespace kestrova
