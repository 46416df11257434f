/*
 * A flag under a mutex: Set raises it and wakes one waiter, Wait lowers it again before returning
 * true.
 */
#include "core/testrun/auto_reset_event.h"

namespace kestrova {

void CAutoResetEvent::Set() {
  {
    std::lock_guard lock(m_mutex);
    m_bSet = true;
  }
  m_cv.notify_one();
}

bool CAutoResetEvent::Wait(std::stop_token stop) {
  std::unique_lock lock(m_mutex);
  // A stop ends the wait too, but a flag already set still gives true.
  if (!m_cv.wait(lock, stop, [this] { return m_bSet; })) return false;
  m_bSet = false;
  return true;
}

bool CAutoResetEvent::IsSet() const {
  std::lock_guard lock(m_mutex);
  return m_bSet;
}

}  // namespace kestrova
