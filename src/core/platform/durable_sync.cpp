/*
 * Pushes file contents and folder entries to disk through fsync. Syncing a parent and creating
 * folders both rest on SyncFolder, and creation works from the topmost missing level down, syncing
 * each new name before the next is made. System failures pass through Fail, which turns errno into
 * the caller's reason.
 */
#include "core/platform/durable_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/platform/file_target.h"

namespace kestrova {

namespace {

// Taken from errno at the failing call, before anything else can change it.
bool Fail(std::string* reason, const std::filesystem::path& path) {
  if (reason != nullptr) *reason = std::string(std::strerror(errno)) + ": " + PrintablePath(path);
  return false;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  // A bare name such as "a.txt" has an empty parent, and open() refuses an empty path.
  return folder.empty() ? std::filesystem::path(".") : folder;
}

bool IsFolder(const std::filesystem::path& path) {
  struct stat st {};
  // stat follows links, so a link to a folder counts as a folder.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool SyncFile(int fd, const std::filesystem::path& path, std::string* reason) {
  // A signal may interrupt the sync, which is then simply tried again.
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return Fail(reason, path);
  }
  return true;
}

bool SyncFileAt(const std::filesystem::path& path, std::string* reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(reason, path);
  // On failure the reason is already built here, so close() cannot change the errno it reports.
  const bool ok = SyncFile(fd, path, reason);
  ::close(fd);
  return ok;
}

bool SyncFolder(const std::filesystem::path& folder, std::string* reason) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(reason, folder);
  bool ok = true;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // Some file systems cannot sync a folder at all; there is nothing more to do there.
    if (errno != EINVAL) ok = Fail(reason, folder);
    break;
  }
  ::close(fd);
  return ok;
}

bool SyncParentFolder(const std::filesystem::path& path, std::string* reason) {
  return SyncFolder(FolderOf(path), reason);
}

bool CreateFoldersDurably(const std::filesystem::path& folder, std::string* reason) {
  if (folder.empty()) return false;
  std::filesystem::path p = folder.lexically_normal();
  if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();  // "a/b/" is "a/b"
  // The missing levels, deepest first.
  std::vector<std::filesystem::path> missing;
  // With only "a" present, "a/b/c" collects "a/b/c" and then "a/b". A relative path may run out to
  // empty; the root is its own parent, which the break inside catches.
  for (; !p.empty() && !IsFolder(p); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  // Walked backwards because mkdir makes one level and needs its parent to exist.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    const std::filesystem::path& level = *it;
    if (::mkdir(level.c_str(), 0777) != 0) {
      // EEXIST alone is not enough: a plain file of that name also gives it, and nothing could be
      // created beneath that.
      if (errno != EEXIST || !IsFolder(level)) return Fail(reason, level);
      continue;  // made meanwhile by someone else, who syncs it
    }
    if (!SyncParentFolder(level, reason)) return false;
  }
  return true;
}

}  // namespace kestrova
