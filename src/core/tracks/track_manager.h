// CTrackManager: every track of the open experiment, each with its own
// CTrackAnalyzer, and the list of the experiment's stored track ids. It loads
// the tracks of an experiment, stores new and changed tracks with their metric
// rows, and deletes a track's stored results.
//
// Invariants:
// - tracks are keyed by their exact TrackName: distinct names are distinct
//   tracks, whatever the design says; listings and the cursor go by group,
//   animal and track number (track_name_order.h), sorted afresh from the
//   design when asked;
// - the shared sample buffer and event log hold the test of at most one
//   track, its "buffer owner": the track given to BeginTest, SaveTrack,
//   LoadTrackPoints or LoadTrackEvents. Only the owner's row ever receives the
//   buffers' contents, and the manager empties them only after that row was
//   committed;
// - every analyzer works on the manager's platform, and the saved ids are
//   distinct;
// - the listing (GetAllTrackNames, the cursor) holds every track once, in
//   group, animal and track-number order, equal keys by name;
// - storing a track writes its row, samples, events, metric rows and (when an
//   experiment is given) the experiment's track list in one transaction: all
//   of it or none, and on failure the record keeps its id and the buffers
//   their contents.
//
// Lives above storage and analysis: it joins the tracks, their analyzers and
// the table accessors, handing the tables the analyzers' records. It holds the platform and design
// pointers it is given (not owned); the caller sets them again when it replaces either.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/event_option_analyze_table.h"
#include "core/storage/interest_area_analyze_table.h"
#include "core/storage/track_analyze_table.h"
#include "core/storage/track_record_table.h"
#include "core/storage/track_set_loader.h"

namespace kestrova {

class CAdoConnection;
class CEventLog;
class CExperiment;
class CExperimentDesign;
class CIniFile;
class CPlatformSetting;
class CTrackAnalyzer;
class CTrackPointBuffer;
class CTrackRecord;

class CTrackManager : public ITrackSetLoader {
 public:
  CTrackManager(CAdoConnection& connection, CTrackPointBuffer& samples, CEventLog& events);
  ~CTrackManager() override;
  CTrackManager(const CTrackManager&) = delete;
  CTrackManager& operator=(const CTrackManager&) = delete;

  // The platform new analyzers are made on; every analyzer is rebound to it.
  void SetPlatform(const CPlatformSetting* platform);
  const CPlatformSetting* GetPlatform() const { return m_pPlatform; }
  // The design the listing order reads.
  void SetExperimentDesign(const CExperimentDesign* design) override { m_pDesign = design; }

  // False (record dropped) for a null record, an empty name or a name the
  // set already holds.
  bool AddTrack(std::unique_ptr<CTrackRecord> record);
  CTrackRecord* FindTrack(std::string_view name) const;
  CTrackAnalyzer* FindAnalyzer(std::string_view name) const;
  int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }
  bool IsEmpty() const { return m_tracks.empty(); }

  // The cursor walks the set in listing order, fixed when MoveFirst is
  // called. MoveFirst and MoveNext answer whether the cursor is on a track.
  bool MoveFirst();
  bool MoveNext();
  // False (outputs null) when the cursor is on no track.
  bool GetCurrent(CTrackRecord*& record, CTrackAnalyzer*& analyzer) const;
  CTrackAnalyzer* GetCurrentAnalyzer() const;

  std::vector<std::string> GetAllTrackNames() const;
  // Tracks whose animal name equals the text, in listing order.
  std::vector<std::string> GetTrackNamesOfAnimal(std::string_view animal) const;
  // Whether a track belongs to an animal "<group>-动物 <n>" of exactly that group.
  bool HasTrackOfGroup(std::string_view group) const;
  // Whether a stored track row names the platform.
  bool IsPlatformUsed(std::string_view platform);
  // Writes the new platform name into every stored track's row, in one
  // transaction, and into the records.
  bool RenamePlatform(std::string_view newName);

  // A test of the record begins: its analyzer is reset (the shared buffers
  // are emptied) and the record owns the buffers. Until EndTest (or the
  // owner's SaveTrack) the test is armed: the buffers are growing, so the
  // owner cannot be deleted and no other track may load into them or store
  // from them.
  bool BeginTest(CTrackRecord& record);
  // The test begun on the record is given up (it found nothing to measure):
  // the buffers are emptied, and a stored track's analyzer reads its stored
  // results back, so the track shows the test it still has. False when there
  // is no such track or its rows cannot be read.
  bool AbandonTest(CTrackRecord& record);
  // The armed test has ended; its buffers wait for SaveTrack.
  void EndTest() { m_bTestArmed = false; }
  bool IsTestArmed() const { return m_bTestArmed; }
  // Fill the shared buffers from the stored track; false for a track without
  // stored data.
  bool LoadTrackPoints(CTrackRecord& record);
  bool LoadTrackEvents(CTrackRecord& record);

  // Stores a finished (or recomputed) track whose test the shared buffers
  // hold: inserted with its metric rows when new, else updated (missing
  // metric rows are inserted). An update after BeginTest of the track is a
  // new test and replaces the stored samples and events, even by none; after
  // LoadTrackPoints or LoadTrackEvents (a refresh) an empty buffer or log
  // leaves what is stored. With an experiment, its track list is written
  // in the same transaction. The buffers are emptied after the commit.
  // Precondition: SaveTrack takes the shared buffers as the record's own, so
  // the caller first fills them for this record with BeginTest (a test) or
  // LoadTrackPoints (a recompute); else whatever they hold is stored with it.
  bool SaveTrack(CTrackRecord& record, CExperiment* experiment = nullptr);
  // A refresh: every tested track's metrics recomputed from its stored samples
  // and stored with its row and events (the samples stay as stored), in
  // listing order, in one transaction. A track whose rows cannot be read or
  // stored keeps them and the others go on. The recomputes run at once on up
  // to threads workers (0: one per core but the caller's), each with its track's own analyzer
  // and samples; the database is used on the calling thread alone, and
  // progress(done, total) is called there after each track is through,
  // tracks done out of every track listed. False when the transaction failed
  // to commit.
  bool RefreshTracks(const std::function<void(int done, int total)>& progress,
                     unsigned threads = 0);
  // Inserts every track not stored yet, in listing order, each in its own
  // transaction; only the buffer owner's row gets the buffers. A failed track
  // stays unsaved and the others go on; false when any failed.
  bool SaveNewTracks(CExperiment* experiment = nullptr);
  // Replaces the set by the stored tracks of the ids (rows that are missing
  // are skipped), with analyzers on the platform and their metric rows read.
  // On a database error nothing changes and the answer is false.
  bool LoadTracks(const std::vector<int>& ids, const CPlatformSetting* platform) override;
  // Deletes the stored results of the track (row, samples, events, metric
  // rows and, with an experiment, its place in the track list) in one
  // transaction; the track stays in the set, untested. False when there is
  // no such track, the delete failed, or the track's test is armed.
  bool DeleteTrack(std::string_view name, CExperiment* experiment = nullptr);
  bool DeleteStoredRow(int id, CExperiment* experiment = nullptr);

  const std::vector<int>& GetSavedIds() const { return m_savedIds; }
  // The track list text (empty when nothing is stored).
  bool WriteTrackIdList(CIniFile& ini) const;
  // LoadTracks of the text's ids on the current platform; false for a damaged
  // text or a failed load.
  bool ReadTrackIdList(const CIniFile& ini);

#ifndef NDEBUG
  // Debug and test builds: whether the invariants above hold; reason, when
  // given, says which does not.
  bool CheckInvariants(std::string* reason = nullptr) const;
#endif

 private:
  struct Entry {
    std::unique_ptr<CTrackRecord> record;
    std::unique_ptr<CTrackAnalyzer> analyzer;
  };
  using TrackMap = std::map<std::string, Entry, std::less<>>;

  std::vector<const Entry*> Listed() const;
  bool OwnsBuffers(const CTrackRecord& record) const;
  void EmptyBuffers();
  bool InsertNew(Entry& entry, bool withBuffers, bool allMetrics, CExperiment* experiment);
  bool DeleteRows(int id, CExperiment* experiment);
  std::unique_ptr<CTrackAnalyzer> MakeAnalyzer(const CPlatformSetting* platform) const;
  bool HasPlatformTrigger() const;

  CAdoConnection& m_connection;
  CTrackPointBuffer& m_samples;
  CEventLog& m_events;
  const CPlatformSetting* m_pPlatform = nullptr;
  const CExperimentDesign* m_pDesign = nullptr;
  CTrackRecordTable m_trackRecordTable;
  CTrackAnalyzeTable m_trackAnalyzeTable;
  CInterestAreaAnalyzeTable m_interestAreaAnalyzeTable;
  CEventOptionAnalyzeTable m_eventOptionAnalyzeTable;
  TrackMap m_tracks;
  std::vector<std::string> m_cursorNames;
  std::size_t m_nCursor = 0;
  std::vector<int> m_savedIds;
  std::string m_strBufferOwner;  // empty: the buffers hold no known track's test
  bool m_bOwnerTested = false;   // the owner's buffers were begun by BeginTest
  bool m_bTestArmed = false;     // BeginTest of the owner, not yet ended
};

}  // namespace kestrova
