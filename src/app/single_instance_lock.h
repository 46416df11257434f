// One running instance per user: an exclusive flock on a file named after
// "Pellworth SoftWare" in $XDG_RUNTIME_DIR (the data root when that is unset).
// The kernel drops the lock with the process, so a crashed instance never
// blocks the next start.
#pragma once

#include <filesystem>

namespace kestrova {

class CSingleInstanceLock {
 public:
  static constexpr const char* kLockName = "Pellworth SoftWare.lock";

  CSingleInstanceLock() = default;
  ~CSingleInstanceLock();
  CSingleInstanceLock(const CSingleInstanceLock&) = delete;
  CSingleInstanceLock& operator=(const CSingleInstanceLock&) = delete;

  static std::filesystem::path LockPath();

  // False when another process holds the lock. A lock file that cannot be
  // opened at all lets the program run (nothing to guard against).
  bool Acquire();
  bool IsHeld() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace kestrova
