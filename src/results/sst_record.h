// The shared-string table (SST): total number of text cells, number of
// strings, then the strings in index order. It runs on in CONTINUE records; a
// string is cut only between characters, and its continuation begins with a
// copy of its option byte.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "results/biff_record.h"
#include "results/biff_string.h"

namespace kestrova {

class CSstRecord : public CBiffRecord {
 public:
  static constexpr std::uint16_t kId = 0x00FC;

  CSstRecord();

  void Clear();
  // Counts one text cell; returns the text's index, appending it when new.
  std::uint32_t Add(std::u16string_view text);
  std::uint32_t TotalCount() const { return total_; }
  std::uint32_t StringCount() const { return static_cast<std::uint32_t>(strings_.size()); }

  // Computes the cut offsets and the data size; call after the last Add.
  void Layout();

  std::size_t Write(std::uint8_t* out) const override;
  std::size_t DataSize() const override { return dataSize_; }
  std::size_t RecordSize() const override;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view s) const {
      return std::hash<std::u16string_view>{}(s);
    }
  };

  template <class Sink>
  void Walk(Sink& sink) const;

  std::uint32_t total_ = 0;
  std::deque<CBiffString> strings_;  // a deque keeps the lookup's views valid
  std::unordered_map<std::u16string_view, std::uint32_t, Hash> lookup_;
  std::size_t dataSize_ = 8;
};

}  // namespace kestrova
