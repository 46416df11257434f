/*
 * Runs queued jobs on a fixed set of threads. Submit gives a job the next slot in m_finished and
 * m_errors, Work takes jobs from the front of the queue and fills that slot, and Wait blocks until
 * it is filled. m_mutex guards the queue, the slots and the stop flag.
 */
#include "core/tracks/parallel_jobs.h"

#include <algorithm>

namespace kestrova {

CParallelJobs::CParallelJobs(unsigned threads) {
  const unsigned n = std::max(1u, threads);
  m_threads.reserve(n);
  for (unsigned i = 0; i < n; ++i) m_threads.emplace_back([this] { Work(); });
}

CParallelJobs::~CParallelJobs() {
  {
    std::lock_guard lock(m_mutex);
    m_bStop = true;
    m_queue.clear();
  }
  m_work.notify_all();
  for (std::thread& t : m_threads) t.join();
}

std::size_t CParallelJobs::Submit(std::function<void()> job) {
  std::size_t ticket = 0;
  {
    std::lock_guard lock(m_mutex);
    ticket = m_finished.size();
    m_finished.push_back(0);
    m_errors.emplace_back();
    m_queue.emplace_back(ticket, std::move(job));
  }
  m_work.notify_one();
  return ticket;
}

void CParallelJobs::Wait(std::size_t ticket) {
  std::unique_lock lock(m_mutex);
  m_done.wait(lock, [&] { return m_finished[ticket] != 0; });
  // The exchange empties the slot, so a second Wait on the same ticket returns without throwing.
  if (m_errors[ticket]) std::rethrow_exception(std::exchange(m_errors[ticket], nullptr));
}

void CParallelJobs::Work() {
  for (;;) {
    std::pair<std::size_t, std::function<void()>> job;
    {
      std::unique_lock lock(m_mutex);
      m_work.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
      // An empty queue gets past the wait only after m_bStop was set.
      if (m_queue.empty()) return;
      job = std::move(m_queue.front());
      m_queue.pop_front();
    }
    std::exception_ptr error;
    try {
      job.second();
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(m_mutex);
      m_finished[job.first] = 1;
      m_errors[job.first] = error;
    }
    m_done.notify_all();
  }
}

}  // namespace kestrova
