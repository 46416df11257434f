// Helpers of the compound-file and workbook tests: the byte pattern the
// checkers expect, raw file access and the Python readers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kestrova::test {

// The bytes cfb_check.py expects for a stream of length n made from seed.
std::vector<std::uint8_t> Pattern(std::size_t n, std::uint32_t seed);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
std::uint16_t U16(const std::vector<std::uint8_t>& bytes, std::size_t at);
std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t at);

// Runs a checker under tests/core/excel with /usr/bin/python3; its exit code,
// stdout and stderr together in output.
int RunChecker(const std::string& script, const std::vector<std::string>& args,
               std::string* output);

// The "key=value" lines a checker printed.
std::map<std::string, std::string> ParseFacts(const std::string& output);

// A grid of UTF-8 texts, saved in the form xls_check.py reads.
struct TextGrid {
  int rows = 0;
  int columns = 0;
  std::map<std::pair<int, int>, std::string> cells;
  void Set(int row, int column, std::string text);
  void Save(const std::filesystem::path& path) const;
};

std::string Quote(const std::string& text);  // for a shell command

}  // namespace kestrova::test
