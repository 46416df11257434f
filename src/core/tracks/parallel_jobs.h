// CParallelJobs: worker threads that run jobs in the order they are handed
// in; the thread that hands them in waits for each by its ticket, so it can
// take the results in that order while later jobs still run.
//
// A job runs on one worker and must touch nothing another job or the waiting
// thread uses until its Wait returns. Destroying the set drops the jobs not
// begun and waits for those under way.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kestrova {

class CParallelJobs {
 public:
  // At least one worker.
  explicit CParallelJobs(unsigned threads);
  ~CParallelJobs();
  CParallelJobs(const CParallelJobs&) = delete;
  CParallelJobs& operator=(const CParallelJobs&) = delete;

  // The job's ticket: 0 for the first job handed in, then 1, 2, ...
  std::size_t Submit(std::function<void()> job);
  // Returns when the job has run; what it threw is thrown again here.
  void Wait(std::size_t ticket);

 private:
  void Work();

  std::mutex m_mutex;
  std::condition_variable m_work;
  std::condition_variable m_done;
  std::deque<std::pair<std::size_t, std::function<void()>>> m_queue;
  std::vector<char> m_finished;  // by ticket
  std::vector<std::exception_ptr> m_errors;
  bool m_bStop = false;
  std::vector<std::thread> m_threads;  // last: started once the rest exists
};

}  // namespace kestrova
