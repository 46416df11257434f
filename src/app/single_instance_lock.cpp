/*
 * Takes an exclusive flock on a single file without waiting and keeps the descriptor until
 * destruction, because closing it gives the lock up.
 */
#include "app/single_instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/platform/data_root.h"
#include "core/platform/durable_sync.h"

namespace kestrova {

CSingleInstanceLock::~CSingleInstanceLock() {
  if (m_fd >= 0) ::close(m_fd);
}

std::filesystem::path CSingleInstanceLock::LockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::filesystem::path folder =
      runtime != nullptr && *runtime != '\0' ? std::filesystem::path(runtime) : GetDataRoot();
  return folder / kLockName;
}

bool CSingleInstanceLock::Acquire() {
  if (m_fd >= 0) return true;
  const std::filesystem::path path = LockPath();
  CreateFoldersDurably(path.parent_path());  // may be the data root, made here first
  // O_CLOEXEC keeps a started program from inheriting the descriptor and holding the lock on.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Other failures let the program start unlocked, so IsHeld() may be false after true.
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return !busy;
  }
  m_fd = fd;
  return true;
}

}  // namespace kestrova
