// A BIFF8 record: id (u16), data length (u16), data. Data longer than 8224
// bytes goes on in CONTINUE records, cut at stored offsets or every 8224 bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrova {

class CBiffRecord {
 public:
  static constexpr std::size_t kMaxPiece = 8224;
  static constexpr std::uint16_t kContinueId = 0x003C;
  static constexpr std::size_t kHeaderSize = 4;

  CBiffRecord() = default;
  explicit CBiffRecord(std::uint16_t id, std::vector<std::uint8_t> data = {});
  virtual ~CBiffRecord();
  CBiffRecord(const CBiffRecord&) = default;
  CBiffRecord& operator=(const CBiffRecord&) = default;
  CBiffRecord(CBiffRecord&&) = default;
  CBiffRecord& operator=(CBiffRecord&&) = default;

  // Lays the record and its CONTINUE records out at out; returns RecordSize().
  virtual std::size_t Write(std::uint8_t* out) const;
  virtual std::size_t DataSize() const;
  // The data plus four bytes for every piece.
  virtual std::size_t RecordSize() const;

  std::uint16_t Id() const { return m_id; }
  std::vector<std::uint8_t>& Data() { return m_data; }
  const std::vector<std::uint8_t>& Data() const { return m_data; }
  // Data offsets at which a CONTINUE record begins, ascending; empty: every 8224.
  void SetCuts(std::vector<std::size_t> cuts) { m_cuts = std::move(cuts); }
  const std::vector<std::size_t>& Cuts() const { return m_cuts; }

 protected:
  std::uint16_t m_id = 0;
  std::vector<std::uint8_t> m_data;
  std::vector<std::size_t> m_cuts;
};

// The BOF record that opens a substream: 0x0005 workbook globals, 0x0010 a sheet.
inline constexpr std::uint16_t kBiffBofId = 0x0809;
inline constexpr std::uint16_t kBiffEofId = 0x000A;
inline constexpr std::uint16_t kBofWorkbookGlobals = 0x0005;
inline constexpr std::uint16_t kBofWorksheet = 0x0010;
CBiffRecord MakeBofRecord(std::uint16_t substream);

}  // namespace kestrova
