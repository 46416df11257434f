// One cell of a worksheet held in memory. The export only makes UTF-16 texts
// and undefined cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

class CExcelCell {
 public:
  enum Kind : std::uint8_t {
    kUndefined = 0,
    kInteger = 1,
    kReal = 2,
    kText = 3,
    kWideText = 4,
  };

  // A non-empty text makes a UTF-16 text cell, an empty one (or null) leaves
  // the cell undefined. The format counts a text's characters in 16 bits, so a
  // text of more than 65535 units is cut there, between two characters;
  // false tells that it was cut.
  bool SetWString(const char16_t* text);
  bool SetWString(std::u16string_view text);

  Kind GetKind() const { return m_kind; }
  bool IsDefined() const { return m_kind != kUndefined; }
  const std::u16string& GetWString() const { return m_text; }

 private:
  Kind m_kind = kUndefined;
  std::u16string m_text;
};

}  // namespace kestrova
