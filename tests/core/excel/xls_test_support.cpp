/*
 * Builds byte patterns, reads binary files back and runs Python checkers. RunChecker passes its
 * arguments through Quote, captures the script's text and returns its exit code; ParseFacts turns
 * such text into a map, and TextGrid writes cells to a file for a checker to read.
 */
#include "core/excel/xls_test_support.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kestrova::test {

// Byte values wrap at 256. With seed 1, page 2 starts 3, 0, 0, 0 (2 ^ 1, low byte first) and goes
// on 15, 16, 17 from 2 * 7 + 1.
std::vector<std::uint8_t> Pattern(std::size_t n, std::uint32_t seed) {
  std::vector<std::uint8_t> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t page = i / 512;
    const std::size_t k = i % 512;
    if (k < 4)
      out[i] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(page) ^ seed) >> (8 * k));
    else
      out[i] = static_cast<std::uint8_t>((page * 7 + seed) % 256 + (k - 4));
  }
  return out;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Low byte first: 34 12 reads as 0x1234. at() throws when either byte lies past the end.
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(U16(b, at)) |
         (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // A quote cannot be escaped inside single quotes, so the string is closed, an escaped quote
    // added and the string reopened: it's becomes 'it'\''s'.
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

int RunChecker(const std::string& script, const std::vector<std::string>& args,
               std::string* output) {
  std::string command =
      "/usr/bin/python3 " + Quote(std::string(KESTROVA_SOURCE_DIR) + "/tests/core/excel/" + script);
  for (const std::string& a : args) command += " " + Quote(a);
  command += " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  if (output) *output = text;
  // -1 also stands for a shell ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> ParseFacts(const std::string& output) {
  std::map<std::string, std::string> facts;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    // Splits at the first '=', so a=b=c gives a the value b=c; a repeated key keeps its last
    // value.
    if (eq != std::string::npos && line.rfind("ERROR", 0) != 0)
      facts[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return facts;
}

void TextGrid::Set(int row, int column, std::string text) {
  rows = std::max(rows, row + 1);
  columns = std::max(columns, column + 1);
  cells[{row, column}] = std::move(text);
}

void TextGrid::Save(const std::filesystem::path& path) const {
  static const char* kHex = "0123456789abcdef";
  std::ofstream out(path);
  out << "size\t" << rows << "\t" << columns << "\n";
  for (const auto& [at, text] : cells) {
    out << at.first << "\t" << at.second << "\t";
    // Hex keeps tabs and newlines inside a text from breaking the line format.
    for (unsigned char c : text) out << kHex[c >> 4] << kHex[c & 15];
    out << "\n";
  }
}

}  // namespace kestrova::test
