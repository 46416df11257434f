// Texts in the fixed fields of the metric records and events. The field holds
// the text in GBK, as the stored records always did: its limit is counted in
// GBK bytes, and 51 GBK bytes may take 76 in UTF-8, so a UTF-8 field would cut
// long Chinese names and they would no longer match their zones.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "core/platform/text_codec.h"

namespace kestrova {

// The UTF-8 text a field of fieldSize bytes keeps of text.
inline std::string CutToFixedField(std::string_view text, std::size_t fieldSize) {
  std::string cut = CutToGbkBytes(text, fieldSize - 1);
  if (Utf8ToGbk(cut)) return cut;
  // A character GBK cannot hold (the naming dialogs refuse those): the field
  // keeps the UTF-8 bytes, cut between characters.
  if (cut.size() > fieldSize - 1) {
    std::size_t end = fieldSize - 1;
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
    cut.resize(end);
  }
  return cut;
}

inline void CopyToFixedField(char* field, std::size_t fieldSize, std::string_view text) {
  std::memset(field, 0, fieldSize);
  const std::string cut = CutToFixedField(text, fieldSize);
  const std::string bytes = Utf8ToGbk(cut).value_or(cut);
  std::memcpy(field, bytes.data(), std::min(bytes.size(), fieldSize - 1));
}

inline std::string ReadFixedField(const char* field, std::size_t fieldSize) {
  const std::string bytes(field, strnlen(field, fieldSize));
  return GbkToUtf8(bytes).value_or(bytes);
}

}  // namespace kestrova
