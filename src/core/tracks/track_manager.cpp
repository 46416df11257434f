/*
 * Keeps a map of records and analyzers in step with the database rows and with one shared pair of
 * buffers. BeginTest, LoadTrackPoints and LoadTrackEvents mark a record as the owner of the
 * buffers, and SaveTrack uses that mark to choose between replacing the stored test and rewriting
 * it. New rows go through InsertNew and deletes through DeleteRows; both change m_savedIds only
 * once their transaction has committed. LoadTracks builds a whole new set on the side and puts it
 * in place at the end. RefreshTracks reads and stores on the calling thread and gives the
 * recomputes to CParallelJobs.
 */
#include "core/tracks/track_manager.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>

#include "core/analysis/platform_reader.h"
#include "core/analysis/track_analyzer.h"
#include "core/model/event_log.h"
#include "core/model/ini_file.h"
#include "core/model/interest_area_results.h"
#include "core/model/track_id_list_text.h"
#include "core/model/track_metrics.h"
#include "core/model/track_name_order.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"
#include "core/platform/invariant_guard.h"
#include "core/storage/ado_connection.h"
#include "core/storage/experiment.h"
#include "core/storage/transaction.h"
#include "core/tracks/parallel_jobs.h"

namespace kestrova {

namespace {

constexpr const char* kSaveFailed = "保存轨迹数据异常";
constexpr const char* kUpdateFailed = "更新轨迹记录异常";
constexpr const char* kDeleteFailed = "删除轨迹数据异常";
constexpr const char* kRenameFailed = "更新平台名称异常";

// The records the metric tables read and write, taken from and put back into
// an analyzer.
TrackMetrics MetricsOf(const CTrackAnalyzer& analyzer) {
  TrackMetrics metrics{analyzer.GetArenaMetrics(), {}};
  metrics.Zones.reserve(static_cast<std::size_t>(analyzer.GetZoneCount()));
  for (int i = 0; i < analyzer.GetZoneCount(); ++i) {
    metrics.Zones.push_back(analyzer.GetZoneMetrics(i));
  }
  return metrics;
}

void PutMetrics(CTrackAnalyzer& analyzer, const TrackMetrics& metrics) {
  analyzer.SetArenaMetrics(metrics.Arena);
  for (std::size_t i = 0; i < metrics.Zones.size(); ++i) {
    analyzer.SetZoneMetrics(static_cast<int>(i), metrics.Zones[i]);
  }
}

std::vector<InterestAreaRecord> InterestRecordsOf(const CTrackAnalyzer& analyzer) {
  std::vector<InterestAreaRecord> zones;
  zones.reserve(static_cast<std::size_t>(analyzer.GetInterestAreaCount()));
  for (int i = 0; i < analyzer.GetInterestAreaCount(); ++i) {
    const CInterestAreaAnalyzer& zone = *analyzer.GetInterestAreaAnalyzer(i);
    zones.push_back({zone.GetName(), zone.GetResults()});
  }
  return zones;
}

// Starts from the analyzer's own metrics, so the table gets a record with one entry per zone of
// that analyzer. The analyzer is written only after the read succeeded; on failure it keeps what
// it had.
bool ReadMetrics(CTrackAnalyzeTable& table, CTrackAnalyzer& analyzer, int id) {
  TrackMetrics metrics = MetricsOf(analyzer);
  if (!table.Read(metrics, id)) return false;
  PutMetrics(analyzer, metrics);
  return true;
}

bool ReadInterestResults(CInterestAreaAnalyzeTable& table, CTrackAnalyzer& analyzer, int id) {
  std::vector<InterestAreaResults> rows;
  if (!table.Read(id, static_cast<std::size_t>(analyzer.GetInterestAreaCount()), rows)) {
    return false;
  }
  for (std::size_t k = 0; k < rows.size(); ++k) {
    analyzer.GetInterestAreaAnalyzer(static_cast<int>(k))->RestoreResults(rows[k]);
  }
  return true;
}

bool ReadTriggerLatency(CEventOptionAnalyzeTable& table, CTrackAnalyzer& analyzer, int id) {
  CEventOptionChecker& checker = analyzer.GetEventOptionChecker();
  float latency = checker.GetFirstFiringTime();
  if (!table.Read(id, latency)) return false;
  checker.SetFirstFiringTime(latency);
  return true;
}

}  // namespace

// The four tables are given the same connection, so one CTransaction on m_connection can take in a
// track's row and its metric rows together.
CTrackManager::CTrackManager(CAdoConnection& connection, CTrackPointBuffer& samples,
                             CEventLog& events)
    : m_connection(connection),
      m_samples(samples),
      m_events(events),
      m_trackRecordTable(connection),
      m_trackAnalyzeTable(connection),
      m_interestAreaAnalyzeTable(connection),
      m_eventOptionAnalyzeTable(connection) {}

CTrackManager::~CTrackManager() = default;

void CTrackManager::SetPlatform(const CPlatformSetting* platform) {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  m_pPlatform = platform;
  for (auto& [name, entry] : m_tracks) entry.analyzer->SetPlatform(platform);
}

std::unique_ptr<CTrackAnalyzer> CTrackManager::MakeAnalyzer(
    const CPlatformSetting* platform) const {
  return std::make_unique<CTrackAnalyzer>(platform, m_samples);
}

bool CTrackManager::HasPlatformTrigger() const {
  return m_pPlatform != nullptr && HasTrigger(*m_pPlatform);
}

bool CTrackManager::AddTrack(std::unique_ptr<CTrackRecord> record) {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  if (!record || record->GetTrackName().empty()) return false;
  if (m_tracks.contains(record->GetTrackName())) return false;
  std::string name = record->GetTrackName();
  Entry entry{std::move(record), MakeAnalyzer(m_pPlatform)};
  m_tracks.emplace(std::move(name), std::move(entry));
  return true;
}

CTrackRecord* CTrackManager::FindTrack(std::string_view name) const {
  auto it = m_tracks.find(name);
  return it == m_tracks.end() ? nullptr : it->second.record.get();
}

CTrackAnalyzer* CTrackManager::FindAnalyzer(std::string_view name) const {
  auto it = m_tracks.find(name);
  return it == m_tracks.end() ? nullptr : it->second.analyzer.get();
}

std::vector<const CTrackManager::Entry*> CTrackManager::Listed() const {
  // Each name is parsed once up front rather than at every comparison of the sort. The pointers
  // hold because the map is not changed in between.
  std::vector<std::pair<TrackNameKey, const TrackMap::value_type*>> keyed;
  keyed.reserve(m_tracks.size());
  for (const auto& item : m_tracks)
    keyed.emplace_back(ParseTrackName(item.first, m_pDesign), &item);
  // The map already orders equal keys by name, and stable_sort keeps that.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    // Compares the parsed keys, so track 2 comes before track 10, while the map's text order puts
    // 10 first.
    return std::tie(a.first.group, a.first.animal, a.first.track) <
           std::tie(b.first.group, b.first.animal, b.first.track);
  });
  std::vector<const Entry*> listed;
  listed.reserve(keyed.size());
  for (const auto& k : keyed) listed.push_back(&k.second->second);
  return listed;
}

bool CTrackManager::MoveFirst() {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  // The names are copied, so a track added later is not visited until the next MoveFirst.
  // GetCurrent looks each name up again instead of relying on kept pointers.
  m_cursorNames = GetAllTrackNames();
  m_nCursor = 0;
  return !m_cursorNames.empty();
}

bool CTrackManager::MoveNext() {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  // Stops one past the end: with three names the index goes 0, 1, 2, 3 and stays at 3, where
  // GetCurrent answers false.
  if (m_nCursor < m_cursorNames.size()) ++m_nCursor;
  return m_nCursor < m_cursorNames.size();
}

bool CTrackManager::GetCurrent(CTrackRecord*& record, CTrackAnalyzer*& analyzer) const {
  record = nullptr;
  analyzer = nullptr;
  if (m_nCursor >= m_cursorNames.size()) return false;
  auto it = m_tracks.find(m_cursorNames[m_nCursor]);
  if (it == m_tracks.end()) return false;
  record = it->second.record.get();
  analyzer = it->second.analyzer.get();
  return true;
}

CTrackAnalyzer* CTrackManager::GetCurrentAnalyzer() const {
  CTrackRecord* record = nullptr;
  CTrackAnalyzer* analyzer = nullptr;
  GetCurrent(record, analyzer);
  return analyzer;
}

std::vector<std::string> CTrackManager::GetAllTrackNames() const {
  std::vector<std::string> names;
  for (const Entry* entry : Listed()) names.push_back(entry->record->GetTrackName());
  return names;
}

std::vector<std::string> CTrackManager::GetTrackNamesOfAnimal(std::string_view animal) const {
  std::vector<std::string> names;
  for (const Entry* entry : Listed()) {
    if (entry->record->GetMouseName() == animal) names.push_back(entry->record->GetTrackName());
  }
  return names;
}

bool CTrackManager::HasTrackOfGroup(std::string_view group) const {
  return std::any_of(m_tracks.begin(), m_tracks.end(), [group](const auto& item) {
    return IsAnimalOfGroup(item.second.record->GetMouseName(), group);
  });
}

bool CTrackManager::IsPlatformUsed(std::string_view platform) {
  return m_trackRecordTable.PlatformHasTracks(platform);
}

// Writes the rows first and touches the records only after the commit, so a failure leaves the
// names in memory as they were. Both loops pick tracks by the same condition and must keep doing
// so.
bool CTrackManager::RenamePlatform(std::string_view newName) {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  CTransaction transaction(m_connection);
  if (!transaction.IsActive()) {
    m_connection.ShowError(kRenameFailed);
    return false;
  }
  for (auto& [name, entry] : m_tracks) {
    if (!entry.record->HasData || entry.record->TrackRecordID < 0) continue;
    if (!m_trackRecordTable.UpdatePlatformName(*entry.record, newName)) return false;
  }
  if (!transaction.Commit()) {
    m_connection.ShowError(kRenameFailed);
    return false;
  }
  for (auto& [name, entry] : m_tracks) {
    if (entry.record->HasData && entry.record->TrackRecordID >= 0) {
      entry.record->SetPlatformName(std::string(newName));
    }
  }
  return true;
}

bool CTrackManager::OwnsBuffers(const CTrackRecord& record) const {
  return !m_strBufferOwner.empty() && m_strBufferOwner == record.GetTrackName();
}

// Leaves m_bTestArmed alone, so a caller must make sure that no test is armed on the owner: an
// armed test without an owner breaks an invariant.
void CTrackManager::EmptyBuffers() {
  CTrackRecord::ClearPoints(m_samples);
  CTrackRecord::ClearEvents(m_events);
  m_strBufferOwner.clear();
  m_bOwnerTested = false;
}

bool CTrackManager::BeginTest(CTrackRecord& record) {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  CTrackAnalyzer* analyzer = FindAnalyzer(record.GetTrackName());
  if (analyzer == nullptr) return false;
  analyzer->Reset(record, m_samples, m_events);
  // m_bOwnerTested outlives EndTest, which clears only m_bTestArmed, and later tells SaveTrack
  // that the buffers replace the stored samples and events.
  m_strBufferOwner = record.GetTrackName();
  m_bOwnerTested = true;
  m_bTestArmed = true;
  return true;
}

bool CTrackManager::AbandonTest(CTrackRecord& record) {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  m_bTestArmed = false;
  auto it = m_tracks.find(record.GetTrackName());
  if (it == m_tracks.end() || it->second.record.get() != &record) return false;
  if (OwnsBuffers(record)) EmptyBuffers();
  // Nothing stored means nothing to read back: the analyzer stays as BeginTest reset it, and that
  // counts as success.
  if (!record.HasData || record.TrackRecordID == -1) return true;
  // BeginTest reset the analyzer; the stored rows are still the track's test.
  CTrackAnalyzer& analyzer = *it->second.analyzer;
  const int id = record.TrackRecordID;
  CTransaction transaction(m_connection);
  if (!ReadMetrics(m_trackAnalyzeTable, analyzer, id)) return false;
  if (analyzer.GetInterestAreaCount() > 0 &&
      !ReadInterestResults(m_interestAreaAnalyzeTable, analyzer, id)) {
    return false;
  }
  if (HasPlatformTrigger() && !ReadTriggerLatency(m_eventOptionAnalyzeTable, analyzer, id)) {
    return false;
  }
  transaction.Commit();
  return true;
}

bool CTrackManager::LoadTrackPoints(CTrackRecord& record) {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  if (!record.HasData || record.TrackRecordID == -1 || m_bTestArmed) return false;
  if (!m_trackRecordTable.LoadTrackSet(record, m_samples)) return false;
  // The owner changes only after a successful load. Clearing m_bOwnerTested makes a following
  // SaveTrack a SameTest update.
  m_strBufferOwner = record.GetTrackName();
  m_bOwnerTested = false;
  return true;
}

bool CTrackManager::LoadTrackEvents(CTrackRecord& record) {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  if (!record.HasData || record.TrackRecordID == -1 || m_bTestArmed) return false;
  if (!m_trackRecordTable.LoadEventSet(record, m_events)) return false;
  m_strBufferOwner = record.GetTrackName();
  m_bOwnerTested = false;
  return true;
}

// Stores a new track in one transaction. The record gets its id only after the commit, so a
// failure leaves it without one, and m_savedIds and the buffers as they were. fromTest is true
// from SaveTrack and false from SaveNewTracks. Without withBuffers the table gets null for samples
// and events, which keeps another track's data out of this row.
bool CTrackManager::InsertNew(Entry& entry, bool withBuffers, bool fromTest,
                              CExperiment* experiment) {
  CTrackRecord& record = *entry.record;
  const CTrackAnalyzer& analyzer = *entry.analyzer;
  CTransaction transaction(m_connection);
  if (!transaction.IsActive()) {
    m_connection.ShowError(kSaveFailed);
    return false;
  }
  int id = -1;
  if (!m_trackRecordTable.InsertTrackRecord(record, withBuffers ? &m_samples : nullptr,
                                            withBuffers ? &m_events : nullptr, id)) {
    return false;
  }
  // A finished test always has metrics; a track saved with the experiment only
  // when it was tested, and then with its trigger row whatever the platform.
  if (fromTest || record.HasData) {
    if (!m_trackAnalyzeTable.Insert(MetricsOf(analyzer), id)) return false;
    if (analyzer.GetInterestAreaCount() > 0 &&
        !m_interestAreaAnalyzeTable.Insert(id, InterestRecordsOf(analyzer))) {
      return false;
    }
    if ((!fromTest || HasPlatformTrigger()) &&
        !m_eventOptionAnalyzeTable.Insert(id,
                                          analyzer.GetEventOptionChecker().GetFirstFiringTime())) {
      return false;
    }
  }
  if (experiment != nullptr) {
    // The list is written inside the transaction from a copy: with m_savedIds {3, 5} and id 8 the
    // experiment gets {3, 5, 8}, and m_savedIds itself follows only after the commit.
    std::vector<int> ids = m_savedIds;
    ids.push_back(id);
    if (!experiment->SaveTrackRecordResult(ids)) return false;
  }
  if (!transaction.Commit()) {
    m_connection.ShowError(kSaveFailed);
    return false;
  }
  record.TrackRecordID = id;
  m_savedIds.push_back(id);
  if (withBuffers) EmptyBuffers();
  return true;
}

bool CTrackManager::SaveTrack(CTrackRecord& record, CExperiment* experiment) {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  auto it = m_tracks.find(record.GetTrackName());
  if (it == m_tracks.end()) return false;
  Entry& entry = it->second;
  // The record must be the very object in the set, not just one of the same name, because the
  // metrics stored with it come from this entry's analyzer.
  if (entry.record.get() != &record) return false;
  // The armed test's samples belong to its own track alone.
  if (m_bTestArmed && !OwnsBuffers(record)) return false;
  // Stays disarmed if the save fails, but m_bOwnerTested survives, so a second try after a test
  // still counts as a new test. kind must be worked out before the owner changes below: afterwards
  // any record would pass OwnsBuffers, and the flag of another track's test would make this update
  // replace the stored one.
  m_bTestArmed = false;
  // A test begun on this track replaces the stored one; anything else the
  // buffers hold for it (a refresh) only rewrites what they have.
  const auto kind = OwnsBuffers(record) && m_bOwnerTested ? CTrackRecordTable::UpdateKind::NewTest
                                                          : CTrackRecordTable::UpdateKind::SameTest;
  // The caller stores the track whose test the buffers hold.
  m_strBufferOwner = record.GetTrackName();
  // An id of -1 marks a track without a row. experiment is used on this path alone; an update
  // keeps the track's id.
  if (record.TrackRecordID == -1) return InsertNew(entry, true, true, experiment);

  const CTrackAnalyzer& analyzer = *entry.analyzer;
  const int id = record.TrackRecordID;
  CTransaction transaction(m_connection);
  if (!transaction.IsActive()) {
    m_connection.ShowError(kUpdateFailed);
    return false;
  }
  if (!m_trackRecordTable.UpdateTrackRecord(record, &m_samples, &m_events, kind)) return false;
  bool missing = false;
  const TrackMetrics metrics = MetricsOf(analyzer);
  // Update reports through missing that the track has no metric row, and an insert in the same
  // transaction then makes up for it. A failure without missing set ends the save.
  if (!m_trackAnalyzeTable.Update(metrics, id, &missing) &&
      !(missing && m_trackAnalyzeTable.Insert(metrics, id))) {
    return false;
  }
  if (analyzer.GetInterestAreaCount() > 0 &&
      !m_interestAreaAnalyzeTable.Update(id, InterestRecordsOf(analyzer))) {
    return false;
  }
  if (HasPlatformTrigger() && !m_eventOptionAnalyzeTable.Update(
                                  id, analyzer.GetEventOptionChecker().GetFirstFiringTime())) {
    return false;
  }
  if (!transaction.Commit()) {
    m_connection.ShowError(kUpdateFailed);
    return false;
  }
  EmptyBuffers();
  return true;
}

// Works as a pipeline: handOut reads a track's image here and queues its recompute, pending keeps
// the jobs in listing order, and store waits for the oldest and saves it. Tracks are therefore
// stored in listing order even when a later recompute is done sooner.
bool CTrackManager::RefreshTracks(const std::function<void(int done, int total)>& progress,
                                  unsigned threads) {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  const std::vector<std::string> names = GetAllTrackNames();
  const int total = static_cast<int>(names.size());
  // One transaction around every track's store: a sync for the refresh, not
  // one per track. A track that fails to store rolls back alone.
  std::optional<CTransaction> all;
  if (m_connection.IsOpen()) all.emplace(m_connection);
  // The calling thread reads and stores all along: it takes a core of its own.
  if (threads == 0) threads = std::max(2u, std::thread::hardware_concurrency()) - 1;
  // hardware_concurrency may return 0, which the maximum above turns into one worker; 8 gives 7.
  // The clamp drops workers no track would use, so 7 threads for 3 tracks become 3. The inner
  // maximum keeps the upper bound at 1 for an empty set.
  threads = std::clamp(threads, 1u, static_cast<unsigned>(std::max(1, total)));
  CTrackAnalyzer::PrepareZones(m_pPlatform);

  // What a worker needs of a track, kept apart from what the others touch.
  struct Work {
    CTrackAnalyzer* analyzer = nullptr;
    const CTrackRecord* record = nullptr;
    std::vector<std::uint8_t> image;  // the stored samples, read on this thread
    std::unique_ptr<CTrackPointBuffer> samples;
    bool recomputed = false;
  };
  struct Job {
    CTrackRecord* record = nullptr;
    std::unique_ptr<Work> work;  // none: the track is left as it is
    std::size_t ticket = 0;
  };
  std::deque<Job> pending;  // handed out, not yet stored; listing order
  std::vector<std::unique_ptr<CTrackPointBuffer>> spare;
  CEventLog readable;
  // Last, so that it is gone (its workers stopped) before what they work on.
  std::optional<CParallelJobs> workers;

  // Reads the track's stored samples and hands its recompute out; a track
  // without a test, or whose samples or events cannot be read, is left as it is.
  auto handOut = [&](const std::string& name) {
    Entry& entry = m_tracks.find(name)->second;
    Job job;
    job.record = entry.record.get();
    CTrackRecord& record = *job.record;
    if (!record.HasData || record.TrackRecordID == -1 || m_bTestArmed) return job;
    auto work = std::make_unique<Work>();
    // The events go into a local log just to learn whether they can be read; store loads them
    // again into the shared one. A job that fails here has no work but still enters pending and
    // counts in progress.
    if (!m_trackRecordTable.ReadTrackSetImage(record, work->image) ||
        !m_trackRecordTable.LoadEventSet(record, readable)) {
      return job;
    }
    work->analyzer = entry.analyzer.get();
    work->record = &record;
    if (spare.empty()) spare.push_back(std::make_unique<CTrackPointBuffer>());
    work->samples = std::move(spare.back());
    spare.pop_back();
    if (!workers) workers.emplace(threads);
    // The worker gets a plain pointer to the heap object, which stays put when the unique_ptr
    // moves into the job and the job into pending. store waits for the ticket before the job is
    // popped, so the Work is still there while it runs.
    job.ticket = workers->Submit([w = work.get()] {
      // The image was checked: only a count beyond any buffer is refused here.
      w->recomputed = w->samples->FromTrackSet(w->image.data(), w->image.size());
      // Swapping with an empty vector gives the image's memory back at once; clear() would keep
      // the capacity until the job is stored.
      std::vector<std::uint8_t>().swap(w->image);
      if (w->recomputed) w->analyzer->Recompute(*w->record, *w->samples);
    });
    job.work = std::move(work);
    return job;
  };
  // Stores the track once its recompute is through. The samples are the
  // stored ones: an empty buffer keeps them stored instead of writing them
  // back unchanged, the bulk of a refresh.
  auto store = [&](Job& job) {
    if (!job.work) return;
    workers->Wait(job.ticket);
    // After Wait the worker is through with the buffer, so the next track can use it. An exception
    // from the recompute comes out of Wait and ends the refresh.
    spare.push_back(std::move(job.work->samples));
    if (!job.work->recomputed) return;
    CTrackRecord::ClearPoints(m_samples);
    // LoadTrackEvents makes the record the owner with m_bOwnerTested false, so SaveTrack takes the
    // SameTest path and the emptied sample buffer overwrites nothing. Either call may fail without
    // stopping the tracks after it.
    if (LoadTrackEvents(*job.record)) SaveTrack(*job.record);
  };

  // A few tracks read ahead keep every worker busy while this thread stores.
  const std::size_t ahead = 2 * static_cast<std::size_t>(threads);
  std::size_t next = 0;
  // With 3 threads and 10 tracks the first pass hands out 6 jobs and stores the first; each later
  // pass adds one until all 10 are out. front() always has a job, because a track not yet done is
  // either pending or handed out just before.
  for (int done = 0; done < total;) {
    while (next < names.size() && pending.size() < ahead) pending.push_back(handOut(names[next++]));
    Job& job = pending.front();
    store(job);
    pending.pop_front();
    ++done;
    if (progress) progress(done, total);
  }
  return !(all && all->IsActive() && !all->Commit());
}

bool CTrackManager::SaveNewTracks(CExperiment* experiment) {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  bool ok = true;
  for (const std::string& name : GetAllTrackNames()) {
    Entry& entry = m_tracks.find(name)->second;
    if (entry.record->TrackRecordID != -1) continue;
    // A test still running is stored when it ends, with all its samples.
    if (m_bTestArmed && OwnsBuffers(*entry.record)) continue;
    // The experiment's list grows with each track: with nothing saved before and new ids 1, 2 and
    // 3 it is written as {1}, {1, 2} and {1, 2, 3}.
    if (!InsertNew(entry, OwnsBuffers(*entry.record), false, experiment)) ok = false;
  }
  return ok;
}

// Builds the set in locals and replaces the members only at the end, so a return of false leaves
// tracks, ids, platform and cursor as they were.
bool CTrackManager::LoadTracks(const std::vector<int>& ids, const CPlatformSetting* platform) {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  TrackMap tracks;
  std::vector<int> saved;
  // Asked of the argument, because HasPlatformTrigger would look at m_pPlatform, which is not
  // replaced until the end.
  const bool trigger = platform != nullptr && HasTrigger(*platform);
  // One read transaction: a consistent view, and the engine takes its lock once.
  CTransaction transaction(m_connection);
  for (const int id : ids) {
    // A list of 4, 7, 4 takes in a stored row 4 once, which keeps the saved ids distinct.
    if (std::find(saved.begin(), saved.end(), id) != saved.end()) continue;
    std::unique_ptr<CTrackRecord> record;
    CTrackRecordTable::RowStatus status = CTrackRecordTable::RowStatus::Failed;
    if (!m_trackRecordTable.ReadTrackRecord(id, record, &status)) {
      if (status == CTrackRecordTable::RowStatus::Failed) return false;
      // A damaged row keeps its place in the list so it is not lost with the
      // next save; a deleted one is dropped.
      if (status == CTrackRecordTable::RowStatus::Damaged) saved.push_back(id);
      continue;
    }
    record->TrackRecordID = id;
    auto analyzer = std::make_unique<CTrackAnalyzer>(platform, m_samples);
    if (record->HasData) {
      if (!ReadMetrics(m_trackAnalyzeTable, *analyzer, id)) return false;
      if (analyzer->GetInterestAreaCount() > 0 &&
          !ReadInterestResults(m_interestAreaAnalyzeTable, *analyzer, id)) {
        return false;
      }
      if (trigger && !ReadTriggerLatency(m_eventOptionAnalyzeTable, *analyzer, id)) {
        return false;
      }
    }
    std::string name = record->GetTrackName();
    // When two rows carry the same name, the first one read stays in the set and the later one
    // gets no track. Its id is still saved below, so the next stored list does not lose that row.
    tracks.try_emplace(std::move(name), Entry{std::move(record), std::move(analyzer)});
    saved.push_back(id);
  }
  transaction.Commit();
  // The old records and analyzers are destroyed here, so pointers taken earlier from FindTrack,
  // FindAnalyzer or GetCurrent no longer hold. The platform must change along with the tracks,
  // since the new analyzers were made on it.
  m_tracks = std::move(tracks);
  m_savedIds = std::move(saved);
  m_pPlatform = platform;
  m_cursorNames.clear();
  m_nCursor = 0;
  m_strBufferOwner.clear();
  m_bTestArmed = false;
  return true;
}

// Removes the rows of one id from the four tables and, with an experiment, writes the list without
// it, all in one transaction. The shortened copy replaces m_savedIds after the commit; an id that
// is not listed is no error.
bool CTrackManager::DeleteRows(int id, CExperiment* experiment) {
  CTransaction transaction(m_connection);
  if (!transaction.IsActive()) {
    m_connection.ShowError(kDeleteFailed);
    return false;
  }
  if (!m_trackRecordTable.DeleteTrackRecord(id) || !m_trackAnalyzeTable.DeleteRowsOfTrack(id) ||
      !m_interestAreaAnalyzeTable.DeleteRowsOfTrack(id) ||
      !m_eventOptionAnalyzeTable.DeleteRowsOfTrack(id)) {
    return false;
  }
  std::vector<int> ids = m_savedIds;
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it != ids.end()) ids.erase(it);
  if (experiment != nullptr && !experiment->SaveTrackRecordResult(ids)) return false;
  if (!transaction.Commit()) {
    m_connection.ShowError(kDeleteFailed);
    return false;
  }
  m_savedIds = std::move(ids);
  return true;
}

// Works by id alone and leaves the set as it is, so a record holding this id would keep it. It can
// reach ids that have no track in the set, such as the damaged rows LoadTracks keeps listed.
bool CTrackManager::DeleteStoredRow(int id, CExperiment* experiment) {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  return DeleteRows(id, experiment);
}

bool CTrackManager::DeleteTrack(std::string_view name, CExperiment* experiment) {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  CTrackRecord* record = FindTrack(name);
  if (record == nullptr) return false;
  // Its samples are still coming in: the test would end with a track that
  // starts late and whose metrics its samples do not give.
  if (m_bTestArmed && OwnsBuffers(*record)) return false;
  // A track without a row skips the database. A failed delete returns before the record is
  // touched, so it keeps its id.
  if (record->TrackRecordID != -1 && !DeleteRows(record->TrackRecordID, experiment)) return false;
  if (OwnsBuffers(*record)) {
    record->ResetData(m_samples, m_events);
    m_strBufferOwner.clear();
  } else {
    // The buffers hold another track's test: they stay.
    record->TrackRecordID = -1;
    record->HasData = false;
  }
  return true;
}

bool CTrackManager::WriteTrackIdList(CIniFile& ini) const {
  // The namespace is spelled out because inside the class the member of the same name hides the
  // free function.
  return kestrova::WriteTrackIdList(m_savedIds, ini);
}

bool CTrackManager::ReadTrackIdList(const CIniFile& ini) {
  KESTROVA_INVARIANTS_ON_RETURN(CTrackManager);
  std::vector<int> ids;
  if (!kestrova::ReadTrackIdList(ini, ids)) return false;
  return LoadTracks(ids, m_pPlatform);
}

#ifndef NDEBUG
bool CTrackManager::CheckInvariants(std::string* reason) const {
  auto fail = [reason](std::string why) {
    if (reason != nullptr) *reason = std::move(why);
    return false;
  };
  for (const auto& [name, entry] : m_tracks) {
    if (!entry.record || !entry.analyzer)
      return fail("track " + name + " lacks its record or analyzer");
    if (name.empty() || entry.record->GetTrackName() != name) {
      return fail("track " + name + " is keyed by another name than its own");
    }
    if (entry.analyzer->GetPlatform() != m_pPlatform) {
      return fail("the analyzer of " + name + " works on another platform");
    }
  }
  if (m_bTestArmed && m_strBufferOwner.empty()) return fail("a test is armed on no track");
  if (!m_strBufferOwner.empty() && !m_tracks.contains(m_strBufferOwner)) {
    return fail("the buffers are owned by " + m_strBufferOwner + ", which is not in the set");
  }
  // Sorting brings equal ids side by side. It is done on a copy because m_savedIds is stored in
  // its own order.
  std::vector<int> ids = m_savedIds;
  std::sort(ids.begin(), ids.end());
  if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) {
    return fail("a saved id is listed twice");
  }
  if (m_nCursor > m_cursorNames.size()) return fail("the cursor lies beyond the listing");
  const std::vector<const Entry*> listed = Listed();
  if (listed.size() != m_tracks.size()) return fail("the listing misses tracks");
  for (std::size_t i = 1; i < listed.size(); ++i) {
    const std::string& a = listed[i - 1]->record->GetTrackName();
    const std::string& b = listed[i]->record->GetTrackName();
    const TrackNameKey ka = ParseTrackName(a, m_pDesign);
    const TrackNameKey kb = ParseTrackName(b, m_pDesign);
    const auto before = std::tie(ka.group, ka.animal, ka.track);
    const auto after = std::tie(kb.group, kb.animal, kb.track);
    // Equal keys need strictly rising names, so a track listed twice in a row fails as well: its
    // key equals itself and a < b is false.
    if (after < before || (after == before && !(a < b))) {
      return fail("the listing puts " + a + " before " + b);
    }
  }
  return true;
}
#endif

}  // namespace kestrova
