// An auto-reset event: Set releases exactly one Wait (or the next one to come),
// and the event is unsignalled again once a Wait took it.
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace kestrova {

class CAutoResetEvent {
 public:
  void Set();
  // False when a stop was requested before the event came.
  bool Wait(std::stop_token stop);
  bool IsSet() const;

 private:
  mutable std::mutex m_mutex;
  std::condition_variable_any m_cv;
  bool m_bSet = false;
};

}  // namespace kestrova
