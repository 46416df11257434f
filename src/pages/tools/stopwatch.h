// The stopwatch's count. Time comes from a monotonic clock (injected, so tests
// step it), never from counting timer messages, which arrive late under load;
// the count is 64-bit so it does not wrap after weeks. It is shown in the 50 ms
// steps of the dialog's timer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kestrova {

class CStopwatch {
 public:
  using Clock = std::function<std::int64_t()>;  // milliseconds, never going back
  static constexpr std::int64_t kStepMs = 50;

  // The default clock is std::chrono::steady_clock.
  CStopwatch();
  explicit CStopwatch(Clock clock);

  void Start();
  void Stop();
  // Only while stopped; answers false while running.
  bool Reset();
  bool IsRunning() const { return m_bRunning; }

  // Elapsed time in whole steps.
  std::int64_t GetElapsedMs() const;
  // "%02d:%02d:%02d.%03d": hours (not wrapped), minutes, seconds, milliseconds.
  std::string GetText() const { return FormatTime(GetElapsedMs()); }
  static std::string FormatTime(std::int64_t ms);

 private:
  Clock m_clock;
  bool m_bRunning = false;
  std::int64_t m_nAccumulatedMs = 0;  // before the present run
  std::int64_t m_nStartedAt = 0;
};

}  // namespace kestrova
