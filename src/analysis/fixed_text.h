// Texts in the fixed fields of the metric records and events. The field
// limit is counted in GBK bytes, as stored; the field itself holds UTF-8, so
// a text is also cut to the field's UTF-8 room, always between characters.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text_codec.h"

namespace kestrova {

inline std::string CutToFixedField(std::string_view text, std::size_t fieldSize) {
  std::string cut = CutToGbkBytes(text, fieldSize - 1);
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
  std::memcpy(field, cut.data(), cut.size());
}

inline std::string ReadFixedField(const char* field, std::size_t fieldSize) {
  return std::string(field, strnlen(field, fieldSize));
}

}  // namespace kestrova
