#include "support/test_env.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrova::test {

std::filesystem::path MakeTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return std::filesystem::path(buf.data());
}

TempDir::TempDir(const std::string& prefix) : path_(MakeTempDir(prefix)) {}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path DataFile(const std::string& name) {
  return std::filesystem::path(KESTROVA_TEST_DATA_DIR) / name;
}

}  // namespace kestrova::test
