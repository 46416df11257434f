/*
 * Measures time as the difference between two clock readings, added to what earlier runs
 * collected. Start notes the reading, Stop folds the run into the total, and GetElapsedMs joins
 * both for display.
 */
#include "pages/tools/stopwatch.h"

#include <chrono>

#include "core/platform/number_text.h"

namespace kestrova {
namespace {

std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string TwoDigits(std::int64_t v) { return (v < 10 ? "0" : "") + FormatInt(v); }

}  // namespace

CStopwatch::CStopwatch() : CStopwatch(SteadyMs) {}

CStopwatch::CStopwatch(Clock clock) : m_clock(std::move(clock)) {}

void CStopwatch::Start() {
  if (m_bRunning) return;
  m_nStartedAt = m_clock();
  m_bRunning = true;
}

void CStopwatch::Stop() {
  if (!m_bRunning) return;
  // Keep only whole steps, so a restart continues from the time that was shown.
  m_nAccumulatedMs = GetElapsedMs();
  // Cleared last, because GetElapsedMs counts the present run only while this is set.
  m_bRunning = false;
}

bool CStopwatch::Reset() {
  if (m_bRunning) return false;
  m_nAccumulatedMs = 0;
  return true;
}

std::int64_t CStopwatch::GetElapsedMs() const {
  std::int64_t ms = m_nAccumulatedMs;
  if (m_bRunning) {
    const std::int64_t run = m_clock() - m_nStartedAt;
    if (run > 0) ms += run;
  }
  // Rounds down to a whole step: 1234 becomes 24 * 50 = 1200.
  return ms / kStepMs * kStepMs;
}

std::string CStopwatch::FormatTime(std::int64_t ms) {
  if (ms < 0) ms = 0;
  const std::int64_t millis = ms % 1000;
  // For example, 3723050 gives 01:02:03.050; 100 hours or more simply take more digits.
  std::string text = TwoDigits(ms / 3600000) + ":" + TwoDigits(ms / 60000 % 60) + ":" +
                     TwoDigits(ms / 1000 % 60) + ".";
  text += millis < 10 ? "00" : millis < 100 ? "0" : "";
  return text + FormatInt(millis);
}

}  // namespace kestrova
