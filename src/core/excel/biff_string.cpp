/*
 * Turns a view of UTF-16 text into the bytes of a BIFF8 string. The constructor settles the
 * length, so the count casts in WriteHeader lose nothing. AppendTo writes the whole string, while
 * WriteChars can also deliver a byte range of the characters alone.
 */
#include "core/excel/biff_string.h"

#include <algorithm>

#include "core/excel/little_endian.h"

namespace kestrova {

CBiffString::CBiffString(std::u16string_view text, bool eightBit, bool shortCount)
    : m_text(
          text.substr(0, shortCount ? std::min<std::size_t>(text.size(), 0xFF) : FitLength(text))),
      m_eightBit(eightBit),
      m_shortCount(shortCount) {}

std::size_t CBiffString::FitLength(std::u16string_view text) {
  if (text.size() <= kMaxLength) return text.size();
  // With a high surrogate at index 65534 the result is 65534 instead of 65535.
  std::size_t n = kMaxLength;
  // Never keep a high surrogate without its low half.
  if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return n;
}

void CBiffString::WriteHeader(std::uint8_t* out) const {
  if (m_shortCount) {
    PutU8(out, static_cast<std::uint8_t>(m_text.size()));
    PutU8(out + 1, Option());
  } else {
    PutU16(out, static_cast<std::uint16_t>(m_text.size()));
    PutU8(out + 2, Option());
  }
}

void CBiffString::WriteChars(std::uint8_t* out, std::size_t from, std::size_t count) const {
  const std::size_t unit = UnitSize();
  // Byte offsets become unit indices: in 16-bit form, from 6 and count 4 give units 3 and 4.
  const std::size_t first = from / unit;
  const std::size_t units = count / unit;
  if (m_eightBit) {
    for (std::size_t i = 0; i < units; ++i) out[i] = static_cast<std::uint8_t>(m_text[first + i]);
  } else {
    for (std::size_t i = 0; i < units; ++i) PutU16(out + 2 * i, m_text[first + i]);
  }
}

void CBiffString::AppendTo(std::vector<std::uint8_t>& out) const {
  const std::size_t at = out.size();
  // The old size is kept as an offset because resize may move the buffer.
  out.resize(at + Size());
  WriteHeader(out.data() + at);
  WriteChars(out.data() + at + HeaderSize(), 0, CharBytes());
}

}  // namespace kestrova
