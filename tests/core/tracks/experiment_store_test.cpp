// An experiment stored and opened again: its row, design, platform, tracks,
// samples, events and metric rows; and every multi-row store refused whole
// under a failing write.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/model/animal_info_text.h"
#include "core/tracks/track_store_fixture.h"

namespace kestrova::test {
namespace {

// Drives the store fixture's manager, buffers, experiment and design through saves, opens, deletes
// and re-tests, then checks both the tables and the objects in memory. A numeric key picks the
// metrics, samples and events that go into a track, so the expected values can be built again from
// the key when the track is read back. Samples and events pass through buffers shared by the
// tracks: a test fills them, a save empties them and a load refills them. The atomicity tests
// repeat one operation with a later write failing each time, so a failed run must leave memory and
// database ready for the retry.
void ExpectSameMetrics(const ZoneMetrics& a, const ZoneMetrics& b) {
  EXPECT_EQ(a.GetName(), b.GetName());
  EXPECT_EQ(a.Duration, b.Duration);
  EXPECT_EQ(a.Distance, b.Distance);
  EXPECT_EQ(a.Visits, b.Visits);
  EXPECT_EQ(a.Latency, b.Latency);
  EXPECT_EQ(a.MaxSpeed, b.MaxSpeed);
  EXPECT_EQ(a.MinVisitDuration, b.MinVisitDuration);
  EXPECT_EQ(a.FirstLeaveTime, b.FirstLeaveTime);
  EXPECT_EQ(a.SwimmingDuration, b.SwimmingDuration);
  // Checked on the first argument alone: metrics read from the database must not claim that the
  // animal is in the zone now.
  EXPECT_EQ(a.InZone, 0);
}

class ExperimentRoundTripTest : public TrackStoreTest {
 protected:
  // GoogleTest runs the fixture's constructor before SetUp, so the count is already 30 when the
  // set-up starts.
  ExperimentRoundTripTest() { zoneCount = 30; }
};

TEST_F(ExperimentRoundTripTest, ThreeGroupsTenTracksOf45000SamplesOver30Zones) {
  constexpr int kSamples = 45000;
  // The counts 4, 3 and 3 add up to the ten tracks below. They do not bound the animal numbers:
  // 对照组 has animals 1, 9 and 10, with 9 tested twice.
  ASSERT_TRUE(design.SetGroup(0, "对照组", 4, {"雄"}));
  ASSERT_TRUE(design.SetGroup(1, "给药组", 3, {"雌"}));
  ASSERT_TRUE(design.SetGroup(2, "空白组", 3, {}));
  experiment->SetName("水迷宫");
  ASSERT_TRUE(experiment->SaveName());
  ASSERT_TRUE(experiment->SaveAnimalInfo(design));

  // Stored in an order unlike the listing order.
  const std::vector<std::pair<std::string, int>> stored = {
      {"给药组-动物 1", 1}, {"对照组-动物 10", 1}, {"对照组-动物 9", 2}, {"空白组-动物 3", 1},
      {"对照组-动物 9", 1}, {"给药组-动物 2", 1},  {"空白组-动物 1", 1}, {"对照组-动物 1", 1},
      {"给药组-动物 3", 1}, {"空白组-动物 2", 1}};
  // Tracks are listed in another order than they are stored, so the name is what leads back to the
  // key a track's data was made from.
  std::map<std::string, int> keyOf;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    CTrackRecord& record = AddTrack(stored[i].first, stored[i].second);
    // Keys start at 1 and follow the storing order: 对照组-动物 10 at i = 1 gets key 2.
    const int key = static_cast<int>(i) + 1;
    keyOf[record.GetTrackName()] = key;
    RunTest(record, key, kSamples);
    ASSERT_TRUE(manager->SaveTrack(record, experiment.get())) << prompt.LastText();
    ExpectManagerInvariants();
    // A successful save empties both shared buffers, so no sample or event of this track can end
    // up in the next one.
    EXPECT_EQ(samples.GetCount(), 0);
    EXPECT_EQ(events.GetCount(), 0);
    EXPECT_GT(record.TrackRecordID, 0);
  }
  const std::vector<int> savedIds = manager->GetSavedIds();
  ASSERT_EQ(savedIds.size(), 10u);
  // One row for the arena and one for each of the 30 zones: 31 a track, 310 in all.
  EXPECT_EQ(Count("SELECT count(*) FROM TrackAnalyze"), 10 * 31);
  EXPECT_EQ(Count("SELECT count(*) FROM InterestAreaAnalyze"), 10 * 2);
  EXPECT_EQ(Count("SELECT count(*) FROM EventOptionAnalyze"), 10);

  // A fresh program: new store, buffers and manager on the same file.
  CPlatformStore store2(*db);
  CTrackPointBuffer samples2;
  CEventLog events2;
  CTrackManager manager2(*db, samples2, events2);
  CExperimentResultTable table2(*db);
  CExperimentResultTable::OpenedExperiment opened;
  // With nullptr there is no current platform to fall back on, so the one in opened has to come
  // from the database through store2.
  ASSERT_TRUE(table2.OpenExperiment(experiment->GetId(), store2, manager2, nullptr, opened))
      << prompt.LastText();
  ExpectInvariants(manager2);
  // The manager is left with a bare pointer to opened.platform, so opened must live as long as
  // manager2 is used.
  ASSERT_TRUE(opened.experiment && opened.platform && opened.design);
  EXPECT_EQ(opened.experiment->GetName(), "水迷宫");
  EXPECT_EQ(opened.experiment->GetTime(), experiment->GetTime());
  EXPECT_EQ(opened.experiment->GetPlatformName(), "迷宫");
  EXPECT_EQ(opened.platform->GetGeneralZoneCount(), 30);
  EXPECT_EQ(opened.design->GetGroupCount(), 3);
  EXPECT_EQ(opened.design->GetGroupIndex("空白组"), 2);
  EXPECT_EQ(manager2.GetSavedIds(), savedIds);
  EXPECT_EQ(manager2.GetPlatform(), opened.platform.get());

  // Groups come in design order, then animals by number, then tests. Plain text order would put
  // animal 10 before animal 9; and test 2 of animal 9 was stored before test 1 but is listed after
  // it.
  EXPECT_EQ(manager2.GetAllTrackNames(),
            (std::vector<std::string>{"对照组-动物 1-1", "对照组-动物 9-1", "对照组-动物 9-2",
                                      "对照组-动物 10-1", "给药组-动物 1-1", "给药组-动物 2-1",
                                      "给药组-动物 3-1", "空白组-动物 1-1", "空白组-动物 2-1",
                                      "空白组-动物 3-1"}));

  int visited = 0;
  for (bool on = manager2.MoveFirst(); on; on = manager2.MoveNext()) {
    CTrackRecord* record = nullptr;
    CTrackAnalyzer* analyzer = nullptr;
    ASSERT_TRUE(manager2.GetCurrent(record, analyzer));
    const int key = keyOf.at(record->GetTrackName());
    ++visited;
    EXPECT_TRUE(record->HasData);
    EXPECT_EQ(record->FrameRate, 25);
    EXPECT_EQ(record->GetPlatformName(), "迷宫");
    // 25 frames a second make 0.04 s a frame, so 45000 samples last 1800 s. The comparison is
    // exact: the float must survive the database unchanged.
    EXPECT_EQ(record->TrackDuration, 0.04f * kSamples);
    // The remainder keeps the day to one digit from 1 to 9: key 8 gives 9, key 9 gives 1, and key
    // 10 gives 2, the same day as key 1.
    EXPECT_EQ(record->GetTrackDate(), "2024-03-0" + std::to_string(key % 9 + 1) + " 10:00:00");
    // Index 99 lies outside the zones' 0 to 29, so a zone's row loaded as the arena would show.
    // The expected name is taken from the loaded arena itself, so only the numbers are tested
    // here.
    ExpectSameMetrics(analyzer->GetArenaMetrics(),
                      TestMetrics(analyzer->GetArenaMetrics().GetName(), key, 99));
    for (int z = 0; z < analyzer->GetZoneCount(); ++z) {
      ExpectSameMetrics(analyzer->GetZoneMetrics(z), TestMetrics("区" + std::to_string(z), key, z));
    }
    for (int k = 0; k < 2; ++k) {
      const InterestAreaResults r = analyzer->GetInterestAreaResults(k);
      const InterestAreaResults want = TestInterest(key, k);
      EXPECT_EQ(r.TouchTimes, want.TouchTimes);
      EXPECT_EQ(r.AverageDistance, want.AverageDistance);
      EXPECT_FLOAT_EQ(r.MaxDistance, want.MaxDistance);
      EXPECT_EQ(r.HeadLatency, 2.5f);
    }
    // The time depends on the key, so a trigger row attached to the wrong track fails.
    EXPECT_EQ(analyzer->GetEventOptionChecker().GetFirstFiringTime(), 7.5f + key);

    // Opening the experiment does not fill the buffer; samples are loaded track by track. Each
    // load must replace the previous track's samples, or the count below would grow past 45000.
    ASSERT_TRUE(manager2.LoadTrackPoints(*record)) << prompt.LastText();
    ExpectInvariants(manager2);
    ASSERT_EQ(samples2.GetCount(), kSamples);
    // The first two, the middle and the last sample, 0, 1, 22500 and 44999, show a shift or a cut
    // without comparing the whole track.
    for (int i : {0, 1, kSamples / 2, kSamples - 1}) {
      EXPECT_EQ(*samples2.GetAt(i), TestSample(key, i)) << i;
    }
    ASSERT_TRUE(manager2.LoadTrackEvents(*record));
    ExpectInvariants(manager2);
    ASSERT_EQ(events2.GetCount(), 2);
    int type = 0;
    std::string name;
    float start = 0, duration = 0;
    ASSERT_TRUE(events2.GetEntry(0, type, name, start, duration));
    EXPECT_EQ(name, "理毛");
    EXPECT_FLOAT_EQ(start, 1.5f + key);
  }
  // Without this count, a walk that stopped early would pass with the remaining tracks unchecked.
  EXPECT_EQ(visited, 10);
}

TEST_F(TrackStoreTest, OpeningANewExperimentGivesEmptyTextsAndNoDesignOrTracks) {
  auto fresh = table->CreateExperiment();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->GetTime().size(), 14u);
  EXPECT_EQ(
      Count("SELECT count(*) FROM ExperimentResult WHERE id = " + std::to_string(fresh->GetId()) +
            " AND Name IS NULL AND Discription IS NULL AND PlatformName IS NULL AND "
            "AnimalInfo IS NULL AND TrackRecordResult IS NULL AND Time IS NOT NULL"),
      1);
  // A track from before the open, so that the empty manager below proves the old tracks were
  // dropped.
  AddTrack("A-动物 1", 1);
  CExperimentResultTable::OpenedExperiment opened;
  ASSERT_TRUE(table->OpenExperiment(fresh->GetId(), *store, *manager, platform.get(), opened));
  EXPECT_EQ(opened.experiment->GetName(), "");
  EXPECT_EQ(opened.experiment->GetPlatformName(), "");
  EXPECT_EQ(opened.experiment->GetTime(), fresh->GetTime());
  EXPECT_EQ(opened.platform, nullptr);  // the caller keeps its platform
  ASSERT_TRUE(opened.design);
  EXPECT_EQ(opened.design->GetGroupCount(), 0);
  EXPECT_TRUE(manager->IsEmpty());
  // An experiment that names no platform leaves the manager on the one passed in, although
  // opened.platform is null.
  EXPECT_EQ(manager->GetPlatform(), platform.get());
}

TEST_F(TrackStoreTest, OpenFailsCleanlyForAMissingRowOrDamagedTrackListOrDesign) {
  // One stored and one unsaved track are in the manager before the failing opens. Both must
  // outlast them, so an open may replace the tracks only once everything has been read.
  CTrackRecord& kept = AddTrack("A-动物 1", 1);
  RunTest(kept, 1, 10);
  ASSERT_TRUE(manager->SaveTrack(kept, experiment.get()));
  AddTrack("A-动物 2", 1);
  const std::vector<std::string> before = manager->GetAllTrackNames();

  auto noPlatform = table->CreateExperiment();
  noPlatform->SetPlatformName("不存在的平台");
  ASSERT_TRUE(noPlatform->SavePlatformName());
  auto damaged = table->CreateExperiment();
  // The list announces 99999 tracks and holds none. The cast stores the text as bytes.
  Exec(
      "UPDATE ExperimentResult SET TrackRecordResult = "
      "CAST('[TrackRecord]' || char(13,10) || 'Number=99999' AS BLOB) WHERE id = " +
      std::to_string(damaged->GetId()));

  auto overclaiming = table->CreateExperiment();
  // The same kind of damage in the design: 21 groups announced and none given.
  Exec(
      "UPDATE ExperimentResult SET AnimalInfo = "
      "CAST('[AnimalGroup]' || char(13,10) || 'GroupNum=21' AS BLOB) WHERE id = " +
      std::to_string(overclaiming->GetId()));

  // No experiment has the id 9999, so it stands for the missing row. That case only has to fail;
  // its message is not checked.
  for (int id : {9999, damaged->GetId(), overclaiming->GetId()}) {
    // Cleared for each id, so that a message from the previous failure cannot satisfy the check
    // below.
    prompt.Clear();
    CExperimentResultTable::OpenedExperiment opened;
    EXPECT_FALSE(table->OpenExperiment(id, *store, *manager, platform.get(), opened)) << id;
    ExpectManagerInvariants();
    EXPECT_FALSE(opened.experiment);
    EXPECT_EQ(manager->GetAllTrackNames(), before);
    EXPECT_EQ(manager->GetSavedIds().size(), 1u);
    EXPECT_EQ(manager->GetPlatform(), platform.get());
    if (id != 9999) {
      EXPECT_EQ(prompt.LastText(), "打开实验异常");
    }
  }

  // A platform deleted since: the experiment still opens, without a platform.
  prompt.Clear();
  CExperimentResultTable::OpenedExperiment opened;
  ASSERT_TRUE(table->OpenExperiment(noPlatform->GetId(), *store, *manager, platform.get(), opened));
  EXPECT_TRUE(opened.platformMissing);
  EXPECT_EQ(opened.platform, nullptr);
  EXPECT_EQ(opened.experiment->GetPlatformName(), "不存在的平台");
  // Unlike an experiment with no platform name, one whose named platform is gone does not keep the
  // current platform: its tracks belong to another one.
  EXPECT_EQ(manager->GetPlatform(), nullptr);
  // No message is shown, so platformMissing is the caller's only notice.
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(TrackStoreTest, ColumnUpdatesNeedTheRowAndAnEmptyDesignIsStoredEmpty) {
  // In SQL an UPDATE that matches no row is no error, so the method itself has to report that
  // nothing was changed.
  EXPECT_FALSE(table->UpdateName(9999, "x"));
  EXPECT_FALSE(table->UpdateDiscription(9999, "x"));
  design.SetGroup(0, "A", 2, {});
  ASSERT_TRUE(experiment->SaveAnimalInfo(design));
  // An empty name with no animals takes the only group away. Saving must then overwrite the stored
  // design with empty text; skipping the save would bring group A back at the next open.
  design.SetGroup(0, "", 0, {});
  ASSERT_TRUE(experiment->SaveAnimalInfo(design));
  EXPECT_EQ(Count("SELECT length(AnimalInfo) FROM ExperimentResult WHERE id = " +
                  std::to_string(experiment->GetId())),
            0);
  CExperimentResultTable::OpenedExperiment opened;
  ASSERT_TRUE(table->OpenExperiment(experiment->GetId(), *store, *manager, nullptr, opened));
  EXPECT_EQ(opened.design->GetGroupCount(), 0);
}

// --- atomicity ------------------------------------------------------------------

class TrackAtomicityTest : public TrackStoreTest {
 protected:
  // Runs op with the n-th write failing, n = 1, 2, ... until it succeeds, and
  // answers how many writes it made. Every failed run must leave the database
  // as it was and pass the check.
  template <typename Op, typename Check>
  int FailEachWrite(Op op, Check unchanged) {
    const std::string before = DumpUserTables(*db);
    // The first run that succeeds had one write fewer than n. With ten writes, n = 1 to 10 fail, n
    // = 11 succeeds and 10 is returned. The limit allows for operations of up to 98 writes.
    for (int n = 1; n < 100; ++n) {
      db->InjectWriteFault(n);
      const bool ok = op();
      // Disarmed before the checks, so that a fault not reached by op cannot strike a later write.
      db->InjectWriteFault(0);
      ExpectManagerInvariants();
      if (ok) return n - 1;
      EXPECT_EQ(DumpUserTables(*db), before) << "write " << n;
      unchanged(n);
    }
    ADD_FAILURE() << "never succeeded";
    return 0;
  }
};

TEST_F(TrackAtomicityTest, StoringANewTrackIsWholeOrNothing) {
  CTrackRecord& record = AddTrack("A-动物 1", 1);
  RunTest(record, 1, 500);
  const int writes = FailEachWrite([&] { return manager->SaveTrack(record, experiment.get()); },
                                   [&](int n) {
                                     // The id must go back to -1 and the buffers must stay full;
                                     // otherwise the next run would update a row that was rolled
                                     // back, or store a track without its data.
                                     EXPECT_EQ(record.TrackRecordID, -1) << n;
                                     EXPECT_EQ(samples.GetCount(), 500) << n;
                                     EXPECT_EQ(events.GetCount(), 2) << n;
                                     EXPECT_TRUE(manager->GetSavedIds().empty()) << n;
                                   });
  // Row, samples, 4 metric rows, 2 interest rows, the trigger row, the list.
  EXPECT_EQ(writes, 10);
  EXPECT_EQ(samples.GetCount(), 0);
  EXPECT_EQ(manager->GetSavedIds(), std::vector<int>{record.TrackRecordID});
  EXPECT_EQ(Count("SELECT count(*) FROM TrackAnalyze"), 4);
  // The 500 samples share a single row, which is why they count as one write above.
  EXPECT_EQ(Count("SELECT count(*) FROM TrackSamples"), 1);
}

TEST_F(TrackAtomicityTest, UpdatingAndDeletingAStoredTrackAreWholeOrNothing) {
  CTrackRecord& record = AddTrack("A-动物 1", 1);
  RunTest(record, 1, 500);
  ASSERT_TRUE(manager->SaveTrack(record, experiment.get()));
  const int id = record.TrackRecordID;

  // A recompute: samples loaded, metrics changed, stored again.
  ASSERT_TRUE(manager->LoadTrackPoints(record));
  // Changes one zone's metrics, so a partial update would show in the dump.
  manager->FindAnalyzer(record.GetTrackName())->StoreMetricsByName(TestMetrics("区1", 7, 7));
  // No experiment is passed: the track is already in its list, so only its own rows are rewritten.
  FailEachWrite([&] { return manager->SaveTrack(record); },
                [&](int n) {
                  EXPECT_EQ(samples.GetCount(), 500) << n;
                  EXPECT_EQ(record.TrackRecordID, id) << n;
                });
  // The new metrics give 14 visits, which shows that the final run stored them and did not just
  // succeed.
  EXPECT_EQ(Count("SELECT Visits FROM TrackAnalyze WHERE ZoneName = '区1'"), 7 + 7);

  FailEachWrite([&] { return manager->DeleteTrack(record.GetTrackName(), experiment.get()); },
                [&](int n) {
                  EXPECT_EQ(record.TrackRecordID, id) << n;
                  EXPECT_EQ(manager->GetSavedIds(), std::vector<int>{id}) << n;
                });
  // Deleting removes the stored data, not the track: it stays listed under its name as an untested
  // one and can be tested again.
  EXPECT_EQ(record.TrackRecordID, -1);
  EXPECT_FALSE(record.HasData);
  EXPECT_EQ(manager->GetAllTrackNames(), std::vector<std::string>{"A-动物 1-1"});
  for (const char* t : {"TrackRecord", "TrackSamples", "TrackAnalyze", "InterestAreaAnalyze",
                        "EventOptionAnalyze"}) {
    EXPECT_EQ(Count(std::string("SELECT count(*) FROM ") + t), 0) << t;
  }
  EXPECT_EQ(Count("SELECT length(TrackRecordResult) FROM ExperimentResult WHERE id = " +
                  std::to_string(experiment->GetId())),
            0);
}

// --- re-tests -------------------------------------------------------------------

class RetestTest : public TrackStoreTest {
 protected:
  // Answers "rows with the column set/bytes of samples". A track with no sample row gives -1 for
  // the second part, which sets it apart from a stored but empty set.
  std::string Stored(const CTrackRecord& t, const char* column) {
    const std::string id = std::to_string(t.TrackRecordID);
    return std::to_string(Count("SELECT count(*) FROM TrackRecord WHERE TrackRecordID = " + id +
                                " AND " + column + " IS NOT NULL")) +
           "/" +
           std::to_string(Count("SELECT coalesce(sum(length(TrackSet)), -1) FROM TrackSamples "
                                "WHERE TrackRecordID = " +
                                id));
  }
  // What a refresh of the stored track finds.
  std::pair<int, int> Loaded(CTrackRecord& t) {
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
    // this method has one to return.
    EXPECT_TRUE(manager->LoadTrackPoints(t));
    EXPECT_TRUE(manager->LoadTrackEvents(t));
    // The loaded data stays in the shared buffers, so a save that follows starts from it.
    return {samples.GetCount(), events.GetCount()};
  }
};

TEST_F(RetestTest, ARetestReplacesEventsAndSamplesAndARefreshKeepsThem) {
  CTrackRecord& t = AddTrack("A-动物 1", 1);
  RunTest(t, 1, 10);
  ASSERT_TRUE(manager->SaveTrack(t, experiment.get()));

  // A refresh that loaded only the samples leaves the stored events.
  ASSERT_TRUE(manager->LoadTrackPoints(t));
  // The event buffer is empty because nothing was loaded into it, not because a test recorded
  // none. The save must tell the two apart.
  ASSERT_EQ(events.GetCount(), 0);
  ASSERT_TRUE(manager->SaveTrack(t));
  EXPECT_EQ(Loaded(t), std::make_pair(10, 2));

  // A re-test with samples but no key pressed: the old events go.
  ASSERT_TRUE(manager->BeginTest(t));
  for (int i = 0; i < 4; ++i) samples.Add(TestSample(2, i));
  ASSERT_TRUE(manager->SaveTrack(t));
  EXPECT_EQ(Loaded(t), std::make_pair(4, 0));

  // A re-test that found the animal in no frame: the old samples go too, and
  // the track stays tested.
  RunTest(t, 3, 6);
  ASSERT_TRUE(manager->SaveTrack(t));
  ASSERT_TRUE(manager->BeginTest(t));
  ASSERT_TRUE(manager->SaveTrack(t));
  EXPECT_EQ(Stored(t, "EventSet"), "0/4");  // the image of no samples
  EXPECT_EQ(Loaded(t), std::make_pair(0, 0));

  // A refresh after it stores nothing of the earlier tests back.
  ASSERT_TRUE(manager->SaveTrack(t));
  EXPECT_EQ(Loaded(t), std::make_pair(0, 0));
  const std::string name = t.GetTrackName();  // the open replaces the records
  CExperimentResultTable::OpenedExperiment opened;
  ASSERT_TRUE(table->OpenExperiment(experiment->GetId(), *store, *manager, platform.get(), opened));
  ASSERT_NE(manager->FindTrack(name), nullptr);
  // Still tested after the reopen, though no sample is stored: the flag cannot be derived from the
  // number of samples.
  EXPECT_TRUE(manager->FindTrack(name)->HasData);
  manager->SetExperimentDesign(&design);  // the opened design goes with this scope
}

}  // namespace
}  // namespace kestrova::test
