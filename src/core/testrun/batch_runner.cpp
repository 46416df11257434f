/*
 * Posts one step per track from a worker thread, each after taking one signal of the event, and
 * then posts the finish. Start gives the first signal itself; later ones come from outside through
 * GetEvent.
 */
#include "core/testrun/batch_runner.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kestrova {

CBatchRunner::CBatchRunner(std::vector<std::string> tracks, Post post, Step step,
                           std::function<void()> finished)
    : m_tracks(std::move(tracks)),
      m_post(std::move(post)),
      m_step(std::move(step)),
      m_finished(std::move(finished)) {}

CBatchRunner::~CBatchRunner() { Stop(); }

void CBatchRunner::Start() {
  if (IsRunning()) return;
  Stop();
  m_bDone = false;
  m_event.Set();
  m_worker = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void CBatchRunner::Stop() {
  if (!m_worker.joinable()) return;
  m_worker.request_stop();
  m_worker.join();
}

void CBatchRunner::Run(std::stop_token stop) {
  // However the loop ends, the worker no longer runs.
  struct Done {
    std::atomic<bool>& done;
    ~Done() { done = true; }
  } done{m_bDone};
  std::mutex pauseMutex;
  std::condition_variable_any pause;
  for (const std::string& track : m_tracks) {
    if (!m_event.Wait(stop)) return;
    // The call holds copies, since it may run after the worker has moved on or ended.
    m_post([step = m_step, track] { step(track); });
    std::unique_lock lock(pauseMutex);
    // The predicate never holds, so this sleeps until the time is up or a stop cuts it short; the
    // check below then leaves the loop.
    if (pause.wait_for(lock, stop, std::chrono::milliseconds(kPauseMs), [] { return false; }))
      return;
    if (stop.stop_requested()) return;
  }
  m_post([finished = m_finished] { finished(); });
}

}  // namespace kestrova
