/*
 * Tests for a folder and creates a folder path durably, asking the file guard about the target
 * before anything is made on disk.
 */
#include "core/storage/folder_functions.h"

#include <system_error>

#include "core/platform/durable_sync.h"
#include "core/platform/file_target.h"

namespace kestrova {

bool IsDirectory(const std::filesystem::path& path) {
  // With an error code, is_directory answers false on failure instead of throwing.
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

bool CreateDirectoryPath(const std::filesystem::path& path, std::string* reason) {
  // Neither case sets a reason.
  if (path.empty() || IsDirectory(path)) return false;
  if (std::string refused = CheckFileTarget(path); !refused.empty()) {
    if (reason != nullptr) *reason = std::move(refused);
    return false;
  }
  std::string cause;
  const bool made = CreateFoldersDurably(path, &cause);
  if (made && IsDirectory(path)) return true;
  if (reason != nullptr) *reason = made ? "不是文件夹: " + PrintablePath(path) : cause;
  return false;
}

}  // namespace kestrova
