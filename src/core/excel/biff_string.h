// A BIFF8 string as it is written: character count (u16, or u8 in the short
// form of names), option byte (0x01 UTF-16 characters, 0x00 8-bit
// characters), characters. It views text it does not own.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrova {

class CBiffString {
 public:
  // The character count is 16 bits wide.
  static constexpr std::size_t kMaxLength = 0xFFFF;

  CBiffString() = default;
  // text must outlive the object; what does not fit the count is left out
  // (see FitLength). eightBit keeps the low byte of every unit; only for texts
  // below U+0100.
  explicit CBiffString(std::u16string_view text, bool eightBit = false, bool shortCount = false);

  // How many leading units of text fit the count without splitting a
  // surrogate pair.
  static std::size_t FitLength(std::u16string_view text);

  std::u16string_view Text() const { return m_text; }
  std::uint8_t Option() const { return m_eightBit ? 0x00 : 0x01; }
  std::size_t UnitSize() const { return m_eightBit ? 1 : 2; }
  std::size_t HeaderSize() const { return (m_shortCount ? 1 : 2) + 1; }
  std::size_t CharBytes() const { return m_text.size() * UnitSize(); }
  std::size_t Size() const { return HeaderSize() + CharBytes(); }

  void WriteHeader(std::uint8_t* out) const;
  // Character bytes [from, from + count) of the string; both multiples of the unit.
  void WriteChars(std::uint8_t* out, std::size_t from, std::size_t count) const;
  void AppendTo(std::vector<std::uint8_t>& out) const;

 private:
  std::u16string_view m_text;
  bool m_eightBit = false;
  bool m_shortCount = false;
};

}  // namespace kestrova
