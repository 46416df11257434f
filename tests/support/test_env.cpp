/*
 * Makes uniquely named folders; TempDir puts one in the data root and deletes it with its contents
 * when destroyed.
 */
#include "support/test_env.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/platform/data_root.h"

namespace kestrova::test {

std::filesystem::path MakeTempDir(const std::string& prefix, const std::filesystem::path& parent) {
  const std::filesystem::path base =
      parent.empty() ? std::filesystem::temp_directory_path() : parent;
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  // mkdtemp overwrites the X's in place, so it needs a writable, NUL-terminated buffer.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return std::filesystem::path(buf.data());
}

TempDir::TempDir(const std::string& prefix) {
  std::error_code ec;
  // mkdtemp creates only the last folder, so the root must exist first.
  std::filesystem::create_directories(GetDataRoot(), ec);
  m_path = MakeTempDir(prefix, GetDataRoot());
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

}  // namespace kestrova::test
