// The worker that paces a batch: for every track in turn it waits for the
// batch event (set at the end of every test, and once at the start), hands the
// track's step to the user-interface thread and pauses 50 ms. It never touches
// a window, the model or the database itself. After the last step was handed
// on it hands on the finish.
//
// Stop (also run by the destructor) asks the worker to stop and joins it, so
// nothing it uses may go before it did. A worker that has handed on the finish
// (or was stopped) no longer runs, though its thread is not joined yet.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/testrun/auto_reset_event.h"

namespace kestrova {

class CBatchRunner {
 public:
  // Queues a call on the user-interface thread.
  using Post = std::function<void(std::function<void()>)>;
  using Step = std::function<void(const std::string& track)>;
  static constexpr int kPauseMs = 50;

  CBatchRunner(std::vector<std::string> tracks, Post post, Step step,
               std::function<void()> finished);
  ~CBatchRunner();
  CBatchRunner(const CBatchRunner&) = delete;
  CBatchRunner& operator=(const CBatchRunner&) = delete;

  // Sets the event, so the first track starts at once, and starts the worker.
  void Start();
  void Stop();
  CAutoResetEvent& GetEvent() { return m_event; }
  bool IsRunning() const { return m_worker.joinable() && !m_bDone; }

 private:
  void Run(std::stop_token stop);

  std::vector<std::string> m_tracks;
  Post m_post;
  Step m_step;
  std::function<void()> m_finished;
  CAutoResetEvent m_event;
  std::atomic<bool> m_bDone = false;
  std::jthread m_worker;  // last: stopped and joined before the rest goes
};

}  // namespace kestrova
