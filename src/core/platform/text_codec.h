// Text conversions. The core keeps UTF-8; stored byte limits are counted in GBK
// (code page 936) bytes, and the Excel writer needs UTF-16. Every conversion
// reports failure: a character GBK cannot hold is refused, never dropped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// GBK bytes the UTF-8 text takes, or nullopt when it is not valid UTF-8 or holds
// a character GBK cannot encode.
std::optional<std::size_t> GbkLength(std::string_view utf8);

// The longest prefix of utf8 whose GBK form takes at most maxBytes bytes, cut
// between characters. Characters GBK cannot hold count as two bytes.
std::string CutToGbkBytes(std::string_view utf8, std::size_t maxBytes);

// Whether the text fits a fixed field of fieldSize bytes (at most fieldSize - 1
// GBK bytes, leaving room for the terminator). Unencodable text never fits.
bool FitsGbkField(std::string_view utf8, std::size_t fieldSize);

std::optional<std::string> Utf8ToGbk(std::string_view utf8, std::string* error = nullptr);
std::optional<std::string> GbkToUtf8(std::string_view gbk, std::string* error = nullptr);
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8, std::string* error = nullptr);
std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16, std::string* error = nullptr);

bool IsValidUtf8(std::string_view text);

}  // namespace kestrova
