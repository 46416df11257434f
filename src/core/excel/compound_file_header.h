// The 512-byte header of a compound file (major version 3, 512-byte sectors,
// 64-byte mini sectors) and the special sector numbers of the format.
#pragma once

#include <array>
#include <cstdint>

namespace kestrova {

inline constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
inline constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

struct CompoundFileHeader {
  static constexpr std::size_t kHeaderDifatSlots = 109;
  static constexpr std::size_t kSize = 512;

  std::uint16_t minorVersion = 0x003B;
  std::uint16_t majorVersion = 0x0003;
  std::uint16_t byteOrder = 0xFFFE;
  std::uint16_t sectorShift = 9;
  std::uint16_t miniSectorShift = 6;
  std::uint32_t directorySectors = 0;  // always 0 in version 3
  std::uint32_t fatSectors = 1;
  std::uint32_t firstDirectorySector = 1;
  std::uint32_t transactionSignature = 0;
  std::uint32_t miniStreamCutoff = 4096;
  std::uint32_t firstMiniFatSector = kEndOfChain;
  std::uint32_t miniFatSectors = 0;
  std::uint32_t firstDifatSector = kEndOfChain;
  std::uint32_t difatSectors = 0;
  std::array<std::uint32_t, kHeaderDifatSlots> difat{};

  // Derived from the shifts, kept for the writer's arithmetic.
  std::uint32_t blockSize = 512;
  std::uint32_t miniBlockSize = 64;

  CompoundFileHeader();

  // Lays the header out in its 512 on-disk bytes.
  void Write(std::uint8_t* out) const;
};

}  // namespace kestrova
