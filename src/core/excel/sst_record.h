// The shared-string table (SST): total number of text cells, number of
// strings, then the strings in index order. It runs on in CONTINUE records; a
// string is cut only between characters, and its continuation begins with a
// copy of its option byte.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/excel/biff_record.h"
#include "core/excel/biff_string.h"

namespace kestrova {

class CSstRecord : public CBiffRecord {
 public:
  static constexpr std::uint16_t kId = 0x00FC;

  CSstRecord();

  void Clear();
  // Counts one text cell; returns the text's index, appending it when new.
  std::uint32_t Add(std::u16string_view text);
  std::uint32_t TotalCount() const { return m_total; }
  std::uint32_t StringCount() const { return static_cast<std::uint32_t>(m_starts.size() - 1); }
  std::u16string_view String(std::uint32_t index) const;

  // Computes the cut offsets and the data size; call after the last Add.
  void Layout();

  std::size_t Write(std::uint8_t* out) const override;
  std::size_t DataSize() const override { return m_dataSize; }
  std::size_t RecordSize() const override;

 private:
  // A slot of the lookup table carries the string's hash, so a probe touches
  // the string itself only when the hashes match.
  struct Slot {
    std::uint32_t index = 0;  // string index + 1; 0 is empty
    std::uint32_t hash = 0;
  };

  template <class Sink>
  void Walk(Sink& sink) const;
  void GrowTable();

  std::uint32_t m_total = 0;
  // A whole sheet's texts can be new strings, so they are pooled rather than
  // kept one allocation each, and found through an open-addressing table.
  std::vector<char16_t> m_chars;      // every string's characters, one after another
  std::vector<std::size_t> m_starts;  // string i is m_chars[m_starts[i], m_starts[i + 1])
  std::vector<Slot> m_slots;
  std::size_t m_dataSize = 8;
};

}  // namespace kestrova
