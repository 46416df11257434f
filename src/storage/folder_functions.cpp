/*
 * Tests for folders and makes them with the error-code overloads, so a failing filesystem call
 * gives false instead of an exception.
 */
#include "storage/folder_functions.h"

#include <system_error>

namespace kestrova {

bool IsDirectory(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

bool CreateDirectoryPath(const std::filesystem::path& path) {
  if (path.empty() || IsDirectory(path)) return false;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return IsDirectory(path);
}

}  // namespace kestrova
