// Little-endian stores used by the compound-file and workbook writers: both
// formats are little-endian on disk whatever the host is.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrova {

// Splits unsigned integers into bytes, lowest first, by shifting instead of copying memory, so the
// host's byte order plays no part; the Put functions overwrite bytes the caller has made room for,
// while the Append functions grow a vector.
inline void PutU8(std::uint8_t* out, std::uint8_t value) { out[0] = value; }

// The casts keep the low eight bits, so 0x1234 is stored as 34 12.
inline void PutU16(std::uint8_t* out, std::uint16_t value) {
  out[0] = static_cast<std::uint8_t>(value);
  out[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutU32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void PutU64(std::uint8_t* out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void AppendU8(std::vector<std::uint8_t>& out, std::uint8_t value) { out.push_back(value); }

inline void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace kestrova
