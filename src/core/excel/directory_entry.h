// One 128-byte entry of a compound file's directory.
#pragma once

#include <cstdint>
#include <string>

#include "core/excel/compound_file_header.h"

namespace kestrova {

struct DirectoryEntry {
  static constexpr std::size_t kSize = 128;
  static constexpr std::size_t kMaxNameLength = 31;  // UTF-16 units, terminator excluded

  enum Type : std::uint8_t { kStorage = 1, kStream = 2, kRootStorage = 5 };

  std::u16string name;
  std::uint16_t nameSize = 0;  // bytes including the terminator
  std::uint8_t type = kStorage;
  std::uint8_t colour = 1;  // black
  std::uint32_t leftSibling = kNoStream;
  std::uint32_t rightSibling = kNoStream;
  std::uint32_t child = kNoStream;
  std::uint32_t stateBits = 0;
  std::uint64_t creationTime = 0;
  std::uint64_t modificationTime = 0;
  std::uint32_t firstSector = kEndOfChain;
  std::uint32_t size = 0;
  std::uint32_t sizeHigh = 0;

  // Sets the name and its size; the caller has checked its length.
  void SetName(std::u16string_view text);

  void Write(std::uint8_t* out) const;
  // An unused slot: zero apart from the three links, which are NOSTREAM.
  static void WriteFree(std::uint8_t* out);
};

}  // namespace kestrova
