// The track and metric tables on their own, and the manager's rules for
// names, groups, the shared buffers and failures, and stored results that must
// come back to the zone they were taken from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/ini_file.h"
#include "core/model/interest_area_results.h"
#include "core/model/shape_grid.h"
#include "core/model/track_metrics.h"
#include "core/storage/event_option_analyze_table.h"
#include "core/storage/interest_area_analyze_table.h"
#include "core/storage/track_analyze_table.h"
#include "core/storage/track_record_table.h"
#include "core/tracks/track_store_fixture.h"

namespace kestrova::test {
namespace {

// Tests the track tables directly, then the manager that sits on top of them, and checks the
// outcome with SQL read through Count and Text. The table tests pass records and buffers in
// themselves; the manager tests let BeginTest, LoadTrackPoints and the save calls decide which
// track the shared buffers belong to. SameNamedZonesTest reuses the same fixture with a platform
// of its own, where a zone's name is not enough to find its metrics.
class TrackTablesTest : public TrackStoreTest {
 protected:
  std::string Text(const std::string& sql) {
    CStatement s = db->Prepare(sql);
    EXPECT_EQ(s.Next(), CStatement::Step::Row) << sql;
    return s.IsNull(0) ? "NULL" : s.GetText(0);
  }
};

TEST_F(TrackTablesTest, RowColumnsWrittenOnlyWhenThereIsSomethingToStore) {
  CTrackRecordTable rows(*db);
  CTrackRecord untested("A-动物 1");
  untested.SetTrackName("A-动物 1-1");
  untested.SetPlatformName("迷宫");
  untested.FrameRate = 15;
  samples.Add(TestSample(1, 0));  // not this track's: it has no data
  events.Add(CEventLog::kPointEvent, "e", 1.0f, 0.0f);
  int id = -1;
  ASSERT_TRUE(rows.InsertTrackRecord(untested, &samples, &events, id));
  EXPECT_EQ(Count("SELECT count(*) FROM TrackSamples"), 0);
  EXPECT_EQ(Text("SELECT EventSet FROM TrackRecord"), "NULL");
  // For this source type the path column holds the frame rate as text, so 15 is expected here
  // rather than a path.
  EXPECT_EQ(Text("SELECT VideoSourcePath FROM TrackRecord"), "15");
  // The insert returns the id through its last argument. With a valid id in the record, the
  // refusal below comes from HasData being false and not from a missing row.
  untested.TrackRecordID = id;
  EXPECT_FALSE(rows.UpdateTrackRecord(untested, &samples, &events));  // no data: refused

  // A file test with a recording, then an update with nothing new to store.
  CTrackRecord track = untested;
  track.HasData = true;
  track.VideoSourceType = 1;
  track.SetVideoSourcePath("/data/a_b/c_d.avi");
  track.FrameRate = 25;
  track.VideoRecord = 1;
  track.SetVideoRecordFileName("/rec/1.avi");
  track.SetTrackDate("2024-01-02 03:04:05");
  ASSERT_TRUE(rows.UpdateTrackRecord(track, &samples, &events));
  CTrackPointBuffer none;
  CEventLog noEvents;
  // The second update has an empty date, no recording and empty buffers. These leave the stored
  // values alone, so the row still shows what the first update wrote.
  track.SetTrackDate("");
  track.VideoRecord = 0;
  ASSERT_TRUE(rows.UpdateTrackRecord(track, &none, &noEvents));
  EXPECT_EQ(Text("SELECT TrackDate FROM TrackRecord"), "2024-01-02 03:04:05");
  EXPECT_EQ(Text("SELECT VideoRecordFileName FROM TrackRecord"), "/rec/1.avi");
  // 44 bytes are a 4-byte count and one 40-byte sample: the sample from the first update survived
  // the second.
  EXPECT_EQ(Count("SELECT length(TrackSet) FROM TrackSamples"), 44);

  std::unique_ptr<CTrackRecord> back;
  ASSERT_TRUE(rows.ReadTrackRecord(id, back));
  EXPECT_EQ(back->GetVideoSourcePath(), "/data/a_b/c_d.avi");
  EXPECT_EQ(back->FrameRate, 25);
  EXPECT_TRUE(back->HasData);
  EXPECT_TRUE(back->GetVideoRecordFileName().empty());  // VideoRecord 0: not read
  back->TrackRecordID = id;
  CEventLog loaded;
  ASSERT_TRUE(rows.LoadEventSet(*back, loaded));
  EXPECT_EQ(loaded.GetCount(), 1);
  EXPECT_TRUE(rows.PlatformHasTracks("迷宫"));
  EXPECT_FALSE(rows.PlatformHasTracks("迷宫 "));
}

TEST_F(TrackTablesTest, DamagedRowsAreRefusedWithAMessageAndChangeNothing) {
  CTrackRecordTable rows(*db);
  // Row 5 is odd but readable: the null mouse name comes back as one space, and the path x, which
  // is not a number, gives frame rate 0.
  Exec(
      "INSERT INTO TrackRecord (TrackRecordID, MouseName, VideoSourceType, VideoSourcePath, "
      "TrackName, PlatformName, VideoRecord) VALUES (5, NULL, 0, 'x', 't', 'p', 0)");
  // Row 6 has no track name, and row 7 below claims a recording without a file name; both count as
  // damaged.
  Exec(
      "INSERT INTO TrackRecord (TrackRecordID, VideoSourcePath, TrackName, PlatformName) "
      "VALUES (6, '15', NULL, 'p')");
  Exec(
      "INSERT INTO TrackRecord (TrackRecordID, VideoSourcePath, TrackName, PlatformName, "
      "VideoRecord) VALUES (7, '15', 't7', 'p', 1)");
  // A count that promises more samples than the column holds.
  Exec("INSERT INTO TrackSamples (TrackRecordID, TrackSet) VALUES (5, x'0A000000')");

  std::unique_ptr<CTrackRecord> record;
  ASSERT_TRUE(rows.ReadTrackRecord(5, record));
  EXPECT_EQ(record->GetMouseName(), " ");
  EXPECT_EQ(record->FrameRate, 0);
  for (int id : {6, 7}) {
    prompt.Clear();
    // Starts as Found, so a value of Damaged must have come from the call.
    CTrackRecordTable::RowStatus status = CTrackRecordTable::RowStatus::Found;
    std::unique_ptr<CTrackRecord> damaged;
    EXPECT_FALSE(rows.ReadTrackRecord(id, damaged, &status));
    EXPECT_EQ(status, CTrackRecordTable::RowStatus::Damaged);
    EXPECT_EQ(prompt.LastText(), "读取轨迹参数异常");
  }
  CTrackRecordTable::RowStatus status = CTrackRecordTable::RowStatus::Found;
  // Reading a missing row leaves the record of row 5 in place, and the lines below go on using it.
  EXPECT_FALSE(rows.ReadTrackRecord(99, record, &status));
  EXPECT_EQ(status, CTrackRecordTable::RowStatus::Missing);

  record->TrackRecordID = 5;
  samples.Add(TestSample(3, 3));
  // The stored count is 10, which would need 4 + 40 * 10 = 404 bytes, but the column has 4. The
  // load fails and the sample already in the buffer stays.
  EXPECT_FALSE(rows.LoadTrackSet(*record, samples));
  EXPECT_EQ(samples.GetCount(), 1);  // kept
  EXPECT_NE(prompt.LastText().find("读取轨迹坐标异常"), std::string::npos);
}

TEST_F(TrackTablesTest, MetricRowsByZoneNameAndByInterestZonePosition) {
  CTrackAnalyzeTable metrics(*db);
  CInterestAreaAnalyzeTable interest(*db);
  CEventOptionAnalyzeTable trigger(*db);
  const TrackMetrics fresh{
      ZoneMetrics::Arena("外框"),
      {ZoneMetrics::Zone("区0"), ZoneMetrics::Zone("区1"), ZoneMetrics::Zone("区2")}};
  TrackMetrics records = fresh;
  bool missing = false;
  // An update that finds no rows to change fails and says so through missing, which lets a caller
  // tell that an insert is needed.
  EXPECT_FALSE(metrics.Update(records, 1, &missing));
  EXPECT_TRUE(missing);

  records.Zones[2] = TestMetrics("区2", 1, 2);
  ASSERT_TRUE(metrics.Insert(records, 1));
  EXPECT_EQ(Text("SELECT group_concat(ZoneName) FROM TrackAnalyze"), "外框,区0,区1,区2");
  Exec("INSERT INTO TrackAnalyze (TrackRecordID, ZoneName, Visits) VALUES (1, '别处', 77)");
  // Visits is the key plus the zone index, so the row goes from 1 + 2 = 3 to 4 + 2 = 6. The row
  // for 别处 matches no zone in records: the update leaves it and the read passes over it.
  records.Zones[2] = TestMetrics("区2", 4, 2);
  ASSERT_TRUE(metrics.Update(records, 1));
  EXPECT_EQ(Count("SELECT Visits FROM TrackAnalyze WHERE ZoneName = '区2'"), 6);
  EXPECT_EQ(Count("SELECT Visits FROM TrackAnalyze WHERE ZoneName = '别处'"), 77);

  TrackMetrics reread = fresh;
  ASSERT_TRUE(metrics.Read(reread, 1));
  EXPECT_EQ(reread.Zones[2].Visits, 6);
  EXPECT_EQ(reread.Zones[2].InZone, 0);

  // Interest rows: none without zones, missing ones made by an update, extra
  // ones skipped when read.
  EXPECT_FALSE(interest.Insert(1, {}));
  const std::vector<InterestAreaRecord> zones{{"兴趣0", TestInterest(1, 0)},
                                              {"兴趣1", TestInterest(1, 1)}};
  Exec("INSERT INTO InterestAreaAnalyze (TrackRecordID, AreaName, TouchTimes) VALUES (1, 'a', 5)");
  // One row is there for two zones. Rows are matched by position, so the one named a gives way to
  // 兴趣0 and a second is added.
  ASSERT_TRUE(interest.Update(1, zones));
  EXPECT_EQ(Count("SELECT count(*) FROM InterestAreaAnalyze"), 2);
  EXPECT_EQ(Text("SELECT group_concat(AreaName) FROM InterestAreaAnalyze"), "兴趣0,兴趣1");
  Exec("INSERT INTO InterestAreaAnalyze (TrackRecordID, AreaName, TouchTimes) VALUES (1, 'x', 9)");
  std::vector<InterestAreaResults> back;
  ASSERT_TRUE(interest.Read(1, zones.size(), back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].TouchTimes, 2);
  EXPECT_EQ(back[0].HeadLatency, 2.5f);
  EXPECT_EQ(back[0].AverageDistance, 33.0f);

  // The trigger row: made by the update when missing, kept by a read of none.
  ASSERT_TRUE(trigger.Update(1, 4.25f));
  float latency = -1.0f;
  ASSERT_TRUE(trigger.Read(1, latency));
  EXPECT_EQ(latency, 4.25f);
  latency = 1.0f;
  ASSERT_TRUE(trigger.Read(2, latency));
  EXPECT_EQ(latency, 1.0f);
}

TEST_F(TrackTablesTest, TracksAreKeyedByTheirExactNameAndGroupsMatchWhole) {
  AddTrack("A-动物 2", 1);
  auto alias = std::make_unique<CTrackRecord>("A-动物 02");
  alias->SetTrackName("A-动物 02-1");
  EXPECT_TRUE(manager->AddTrack(std::move(alias)));  // a different name is a different track
  auto twin = std::make_unique<CTrackRecord>("A-动物 2");
  twin->SetTrackName("A-动物 2-1");
  EXPECT_FALSE(manager->AddTrack(std::move(twin)));
  EXPECT_FALSE(manager->AddTrack(nullptr));
  ExpectManagerInvariants();
  AddTrack("AB-动物 1", 1);
  AddTrack("无组-动物 1", 1);
  EXPECT_EQ(manager->GetTrackCount(), 4);
  EXPECT_EQ(manager->FindTrack("A-动物 02-1")->GetMouseName(), "A-动物 02");
  EXPECT_NE(manager->FindTrack("无组-动物 1-1"), nullptr);  // its group is not in the design
  EXPECT_TRUE(manager->HasTrackOfGroup("AB"));
  EXPECT_TRUE(manager->HasTrackOfGroup("A"));
  // The group is the whole text before the hyphen, so neither the end of AB nor the start of 无组
  // counts as a match.
  EXPECT_FALSE(manager->HasTrackOfGroup("B"));
  EXPECT_FALSE(manager->HasTrackOfGroup("无"));
  EXPECT_EQ(manager->GetTrackNamesOfAnimal("A-动物 2"), std::vector<std::string>{"A-动物 2-1"});

  design.SetGroup(0, "AB", 1, {});
  design.SetGroup(1, "A", 2, {});
  ExpectManagerInvariants();
  // Tracks whose group is not in the design come first, then the groups in design order; inside a
  // group the names are sorted, so 02 comes before 2.
  EXPECT_EQ(manager->GetAllTrackNames(), (std::vector<std::string>{"无组-动物 1-1", "AB-动物 1-1",
                                                                   "A-动物 02-1", "A-动物 2-1"}));
  design.SetGroup(0, "", 0, {});  // the listing follows the design as it is now
  // AB has lost its place in the design and joins 无组 at the front, sorted before it, while A stays
  // last.
  EXPECT_EQ(manager->GetAllTrackNames().back(), "A-动物 2-1");
  EXPECT_EQ(manager->GetAllTrackNames().front(), "AB-动物 1-1");
}

TEST_F(TrackTablesTest, SaveNewTracksStoresTheBuffersOnlyWithTheirOwnerAndReportsFailures) {
  CTrackRecord& tested = AddTrack("A-动物 1", 1);
  CTrackRecord& other = AddTrack("A-动物 2", 1);
  CTrackRecord& untested = AddTrack("A-动物 3", 1);
  RunTest(other, 2, 20);
  other.HasData = true;
  // A-动物 2-1 loses its 20 unsaved samples here, while its metrics stay in its own analyzer and are
  // still stored.
  RunTest(tested, 1, 30);   // the buffers now hold this test only
  db->InjectWriteFault(1);  // the first insert (A-动物 1-1, listed first) fails
  // One failure makes the result false but does not stop the saving: the other two tracks are
  // stored. The failed one keeps id -1 and its 30 samples, so the second call can store it.
  EXPECT_FALSE(manager->SaveNewTracks(experiment.get()));
  ExpectManagerInvariants();
  EXPECT_EQ(tested.TrackRecordID, -1);
  EXPECT_EQ(samples.GetCount(), 30);
  EXPECT_GT(other.TrackRecordID, 0);
  EXPECT_GT(untested.TrackRecordID, 0);
  EXPECT_EQ(Count("SELECT count(*) FROM TrackSamples"), 0);  // no other track took them

  ASSERT_TRUE(manager->SaveNewTracks(experiment.get()));
  ExpectManagerInvariants();
  EXPECT_EQ(samples.GetCount(), 0);
  EXPECT_EQ(Count("SELECT length(TrackSet) FROM TrackSamples WHERE TrackRecordID = " +
                  std::to_string(tested.TrackRecordID)),
            4 + 40 * 30);
  // A tested track has four rows, one for the arena and three for its zones; the untested track
  // has none.
  EXPECT_EQ(Count("SELECT count(*) FROM TrackAnalyze"), 2 * 4);  // the two tested tracks
  EXPECT_EQ(manager->GetSavedIds().size(), 3u);

  // Deleting a track that does not own the buffers leaves them alone.
  ASSERT_TRUE(manager->LoadTrackPoints(tested));
  ASSERT_TRUE(manager->DeleteTrack("A-动物 2-1", experiment.get()));
  ExpectManagerInvariants();
  EXPECT_EQ(samples.GetCount(), 30);
  EXPECT_FALSE(manager->DeleteTrack("nobody"));
  EXPECT_FALSE(manager->LoadTrackPoints(untested));  // no data stored
}

// While a test is armed its samples are still coming in: its track cannot be
// deleted, no other track loads into the buffers or stores from them, and a
// Save leaves the running test for its own end.
TEST_F(TrackTablesTest, AnArmedTestKeepsItsBuffersUntilItEnds) {
  CTrackRecord& retested = AddTrack("A-动物 1", 1);
  CTrackRecord& other = AddTrack("A-动物 2", 1);
  RunTest(other, 2, 20);
  ASSERT_TRUE(manager->SaveTrack(other, experiment.get()));
  RunTest(retested, 1, 30);
  ASSERT_TRUE(manager->SaveTrack(retested, experiment.get()));
  const int id = retested.TrackRecordID;

  // Testing a stored track again leaves its row in the database, so a refused deletion has to keep
  // the row, the id and HasData.
  ASSERT_TRUE(manager->BeginTest(retested));
  EXPECT_TRUE(manager->IsTestArmed());
  for (int i = 0; i < 12; ++i) samples.Add(TestSample(3, i));
  EXPECT_FALSE(manager->DeleteTrack(retested.GetTrackName(), experiment.get()));
  EXPECT_EQ(samples.GetCount(), 12);
  EXPECT_EQ(retested.TrackRecordID, id);
  EXPECT_TRUE(retested.HasData);
  EXPECT_EQ(Count("SELECT count(*) FROM TrackRecord WHERE TrackRecordID = " + std::to_string(id)),
            1);
  EXPECT_FALSE(manager->LoadTrackPoints(other));
  EXPECT_FALSE(manager->LoadTrackEvents(other));
  EXPECT_FALSE(manager->SaveTrack(other));
  EXPECT_EQ(samples.GetCount(), 12);
  // Another track may still go: the buffers are not its.
  EXPECT_TRUE(manager->DeleteTrack(other.GetTrackName(), experiment.get()));
  EXPECT_EQ(samples.GetCount(), 12);
  manager->EndTest();
  ASSERT_TRUE(manager->SaveTrack(retested, experiment.get()));

  // A first test: Save stores the other new tracks but not the running one.
  CTrackRecord& fresh = AddTrack("A-动物 3", 1);
  CTrackRecord& waiting = AddTrack("A-动物 4", 1);
  ASSERT_TRUE(manager->BeginTest(fresh));
  for (int i = 0; i < 5; ++i) samples.Add(TestSample(4, i));
  // Passing over the armed track is not a failure, so the call returns true while fresh keeps id
  // -1 and its five samples.
  EXPECT_TRUE(manager->SaveNewTracks(experiment.get()));
  EXPECT_EQ(fresh.TrackRecordID, -1);
  EXPECT_GT(waiting.TrackRecordID, 0);
  EXPECT_EQ(samples.GetCount(), 5);

  manager->EndTest();
  EXPECT_FALSE(manager->IsTestArmed());
  fresh.HasData = true;
  ASSERT_TRUE(manager->SaveTrack(fresh, experiment.get())) << prompt.LastText();
  EXPECT_EQ(Count("SELECT length(TrackSet) FROM TrackSamples WHERE TrackRecordID = " +
                  std::to_string(fresh.TrackRecordID)),
            4 + 40 * 5);
  EXPECT_TRUE(manager->DeleteTrack(retested.GetTrackName(), experiment.get()));
  // The record object outlives the deletion, so the reference can still be read; its id goes back
  // to -1, as for a track not yet stored.
  EXPECT_EQ(retested.TrackRecordID, -1);
}

TEST_F(TrackTablesTest, TrackListsLoadSkippingDeletedRowsAndRefuseDamage) {
  CTrackRecord& a = AddTrack("A-动物 1", 1);
  RunTest(a, 1, 5);
  ASSERT_TRUE(manager->SaveTrack(a, experiment.get()));
  // Copied out because LoadTracks replaces the records, and a refers to one of them.
  const int id = a.TrackRecordID;
  CIniFile list;
  ASSERT_TRUE(manager->WriteTrackIdList(list));
  EXPECT_EQ(list.GetInt("TrackRecord", "Number", 0), 1);

  // The unknown id is skipped and the repeated one is loaded once, so three ids give one track.
  ASSERT_TRUE(manager->LoadTracks({id, 12345, id}, platform.get()));
  ExpectManagerInvariants();
  EXPECT_EQ(manager->GetSavedIds(), std::vector<int>{id});
  EXPECT_TRUE(manager->ReadTrackIdList(CIniFile::FromText("[TrackRecord]\r\nNumber=0\r\n")));
  EXPECT_TRUE(manager->IsEmpty());
  ASSERT_TRUE(manager->ReadTrackIdList(list));
  ExpectManagerInvariants();
  EXPECT_EQ(manager->GetTrackCount(), 1);
  // The list announces a million entries and contains none, so it is refused and the track already
  // loaded stays. An announced count of 0, as above, is valid and empties the manager.
  EXPECT_FALSE(manager->ReadTrackIdList(CIniFile::FromText("[TrackRecord]\r\nNumber=1000000\r\n")));
  ExpectManagerInvariants();
  EXPECT_EQ(manager->GetTrackCount(), 1);

  CTrackRecord* loaded = manager->FindTrack("A-动物 1-1");
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(manager->IsPlatformUsed("迷宫"));
  ASSERT_TRUE(manager->RenamePlatform("新迷宫"));
  ExpectManagerInvariants();
  EXPECT_EQ(loaded->GetPlatformName(), "新迷宫");
  EXPECT_FALSE(manager->IsPlatformUsed("迷宫"));
}

// Zones that share a name (subdivision cells) keep their own metric rows.
class SameNamedZonesTest : public TrackStoreTest {
 protected:
  // An outline cut into 1 x 2 cells that share one name, as the subdivision
  // dialogs allow; the cells are zones of their own for the metrics.
  std::unique_ptr<CPlatformSetting> SameNamedCells() {
    auto p = std::make_unique<CPlatformSetting>();
    p->SetName("格子");
    CShapeRef outline = NamedRect("外框", 0, 0, 0, 639, 479);
    outline->SetGrid(1, 2, {"格", "格"});
    p->SetOutline(outline);
    CShapeGrid grid(1, 2, outline);
    for (int i = 0; i < grid.GetCellCount(); ++i) p->AddGeneralZone(grid.GetCell(0, i));
    return p;
  }

  void SetMetrics(CTrackAnalyzer& analyzer, int key) {
    analyzer.StoreMetricsByName(TestMetrics(analyzer.GetArenaMetrics().GetName(), key, 99));
    for (int z = 0; z < analyzer.GetZoneCount(); ++z) {
      // Zones are set by index because a lookup by name could not tell the two cells apart; the
      // arena has a name of its own.
      analyzer.SetZoneMetrics(z, TestMetrics(analyzer.GetZoneMetrics(z).GetName(), key, z));
    }
  }

  void ExpectMetrics(const CTrackAnalyzer& analyzer, int key) {
    ASSERT_EQ(analyzer.GetZoneCount(), 2);
    EXPECT_EQ(analyzer.GetArenaMetrics().Duration, TestMetrics("", key, 99).Duration);
    for (int z = 0; z < 2; ++z) {
      // Key 1 gives Durations of 100.25 and 101.25, so rows swapped or merged between the cells
      // show up although the names are equal.
      EXPECT_EQ(analyzer.GetZoneMetrics(z).Duration, TestMetrics("", key, z).Duration) << z;
      EXPECT_EQ(analyzer.GetZoneMetrics(z).Visits, TestMetrics("", key, z).Visits) << z;
    }
  }
};

TEST_F(SameNamedZonesTest, ZonesSharingANameKeepTheirOwnMetricRows) {
  auto cells = SameNamedCells();
  manager->SetPlatform(cells.get());
  CTrackRecord& track = AddTrack("A-动物 1", 1);
  ASSERT_TRUE(manager->BeginTest(track));
  for (int i = 0; i < 5; ++i) samples.Add(TestSample(1, i));
  track.HasData = true;
  SetMetrics(*manager->FindAnalyzer(track.GetTrackName()), 1);
  // The test is still armed here; the track being tested may be saved, whereas saving another
  // track would be refused.
  ASSERT_TRUE(manager->SaveTrack(track, experiment.get())) << prompt.LastText();
  const int id = track.TrackRecordID;
  const std::string name = track.GetTrackName();  // the record goes with the next load

  ASSERT_TRUE(manager->LoadTracks({id}, cells.get()));
  ExpectMetrics(*manager->FindAnalyzer(name), 1);

  // Storing the track again rewrites each row from its own zone.
  SetMetrics(*manager->FindAnalyzer(name), 2);
  ASSERT_TRUE(manager->SaveTrack(*manager->FindTrack(name))) << prompt.LastText();
  // The three rows are the arena and the two cells: the second save updated them and added none.
  EXPECT_EQ(Count("SELECT count(*) FROM TrackAnalyze"), 3);
  ASSERT_TRUE(manager->LoadTracks({id}, cells.get()));
  ExpectMetrics(*manager->FindAnalyzer(name), 2);
}

}  // namespace
}  // namespace kestrova::test
