#include "core/platform/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/platform/durable_sync.h"
#include "core/platform/file_target.h"

namespace kestrova {

namespace {

bool WriteDurably(const std::filesystem::path& target, std::string_view bytes,
                  std::optional<unsigned> newFileMode, bool replace, std::string* reason) {
  // Taken from errno at the failing call, before anything else can change it.
  auto fail = [&] {
    if (reason != nullptr) *reason = std::string(std::strerror(errno)) + ": " + target.string();
  };
  if (std::string refused = CheckFileTarget(target); !refused.empty()) {
    if (reason != nullptr) *reason = std::move(refused);
    return false;
  }
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  const std::string pattern = (dir / (target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    fail();
    return false;
  }
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
  } else if (newFileMode) {
    ::fchmod(fd, static_cast<mode_t>(*newFileMode));
  }
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The bytes are on disk before the name points at them.
  ok = ok && SyncFile(fd, target);
  if (!ok) fail();
  if (::close(fd) != 0 && ok) {
    ok = false;
    fail();
  }
  if (ok && replace && std::rename(name.data(), target.c_str()) != 0) {
    ok = false;
    fail();
  }
  // link() refuses an existing target, so a file made meanwhile is kept.
  if (ok && !replace && ::link(name.data(), target.c_str()) != 0 && errno != EEXIST) {
    ok = false;
    fail();
  }
  if (!ok || !replace) ::unlink(name.data());
  if (!ok) return false;
  // The new name (and the temporary one's removal) last only once the folder is synced.
  return SyncFolder(dir, reason);
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                 std::optional<unsigned> newFileMode, std::string* reason) {
  return WriteDurably(target, bytes, newFileMode, true, reason);
}

bool CreateFileOnce(const std::filesystem::path& target, std::string_view bytes,
                    std::optional<unsigned> newFileMode, std::string* reason) {
  return WriteDurably(target, bytes, newFileMode, false, reason);
}

}  // namespace kestrova
