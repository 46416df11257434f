// The benchmarks' check that a save wrote a workbook: a compound file larger
// than the texts it holds.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace kestrova::bench {

inline bool LooksLikeAWorkbook(const std::filesystem::path& path, std::uintmax_t atLeast) {
  constexpr std::array<unsigned char, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0,
                                                       0xA1, 0xB1, 0x1A, 0xE1};
  std::array<char, 8> head{};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(head.data(), head.size())) return false;
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (static_cast<unsigned char>(head[i]) != kSignature[i]) return false;
  }
  return std::filesystem::file_size(path) > atLeast;
}

}  // namespace kestrova::bench
