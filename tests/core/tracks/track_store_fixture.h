// A user database with one stored platform (an outline, a row of rectangle
// zones, interest zones and a trigger), the shared sample buffer and event
// log, a track manager and the experiment table; helpers that give a track a
// finished test with recognisable samples, events and metrics.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/analysis/track_analyzer.h"
#include "core/model/event_log.h"
#include "core/model/event_option.h"
#include "core/model/experiment_design.h"
#include "core/model/platform_setting.h"
#include "core/model/rect_shape.h"
#include "core/model/ruler.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"
#include "core/storage/database_schema.h"
#include "core/storage/experiment.h"
#include "core/storage/experiment_result_table.h"
#include "core/storage/platform_store.h"
#include "core/storage/storage_fixture.h"
#include "core/tracks/track_manager.h"

namespace kestrova::test {

// Builds recognisable track data and a test fixture that ties it to a database. TrackStoreTest
// saves a platform, then gives one manager a single sample buffer and a single event log, which
// its tracks share. AddTrack registers an untested record; RunTest fills the buffers and the
// track's analyzer between BeginTest and EndTest. The figures come from a key and a zone index, so
// a test can call the same helper again to get the value it expects back from storage.
inline CShapeRef NamedRect(const std::string& name, int role, int l, int t, int r, int b) {
  CShapeRef zone(new CRectShape(RGB(0, 128, 255), l, t, r, b));
  zone->SetName(name);
  zone->SetRole(role);
  return zone;
}

// zones general rectangles in a row, interest interest zones, a trigger when asked.
inline std::unique_ptr<CPlatformSetting> MakeTrackPlatform(const std::string& name, int zones,
                                                           int interest, bool trigger) {
  auto p = std::make_unique<CPlatformSetting>();
  p->SetName(name);
  p->SetOutline(NamedRect("外框", 0, 0, 0, 639, 479));
  p->SetRuler(CRulerRef(new CRuler(100, 300, 240)));  // 200 px
  p->CalibrationValue = 400;                          // 2 mm per pixel
  for (int i = 0; i < zones; ++i) {
    // Ten zones go in a row at a pitch of 60 pixels: zone 12 starts at x = 120, y = 60. Each is 50
    // pixels wide, which leaves a gap of 10.
    const int x = (i % 10) * 60, y = (i / 10) * 60;
    p->AddGeneralZone(NamedRect("区" + std::to_string(i), 1, x, y, x + 50, y + 50));
  }
  for (int i = 0; i < interest; ++i) {
    p->AddInterestZone(
        NamedRect("兴趣" + std::to_string(i), 5, 500, 300 + 40 * i, 530, 330 + 40 * i));
  }
  if (trigger) p->SetTrigger(std::make_unique<CEventOption>("到达", "区0", 3));
  return p;
}

// A sample follows from the track key and its index alone: key 1, index 2 gives x = 27, y = 7 and
// a time of 0.08. The step of 0.04 matches the 25 frames per second that AddTrack sets. Nothing is
// clamped, so key 1, index 0 has y = 1 and y - 3 = -2.
inline TrackPoint TestSample(int track, int i) {
  const int x = (i * 7 + track * 13) % 640, y = (i * 3 + track) % 480;
  return TrackPoint::Make(0.04f * static_cast<float>(i), 0.5f, x, y, track, x + 1, y + 1, x - 1,
                          y - 1, i, x - 3, y - 3, x + 3, y + 3, 30 + track, i * 2);
}

// Metrics that tell the track and the zone apart.
inline ZoneMetrics TestMetrics(const std::string& zone, int track, int z) {
  ZoneMetrics m = ZoneMetrics::Zone(zone);
  // The factor 100 keeps keys apart while z stays below 100: key 1, zone 2 gives 102, and z = 99,
  // which RunTest uses for the arena, gives 199. The quarters and halves added below are exact in
  // binary, so values can be compared for equality after a round trip.
  const float base = static_cast<float>(track * 100 + z);
  m.Duration = base + 0.25f;
  m.Distance = base * 2.0f;
  m.Visits = track + z;
  m.Latency = base + 0.5f;
  m.Speed = 3.25f;
  m.Immobility = 1.5f;
  m.MaxSpeed = base + 9.0f;
  m.DistanceRate = 12.5f;
  m.DurationRate = 25.0f;
  m.StillDurationRate = 2.0f;
  m.MaxVisitDuration = 7.0f;
  m.MinVisitDuration = 0.75f;
  m.FirstLeaveTime = base + 1.0f;
  m.LatencyDistance = 44.0f;
  m.StruggleDuration = 0.0f;
  m.SwimmingDuration = base;
  return m;
}

// TouchTimes and AverageDistance change with k, so they reveal a swap of two interest zones: for
// track 1 the second zone has 2 and 34.
inline InterestAreaResults TestInterest(int track, int k) {
  InterestAreaResults r;
  r.MovingTowordsTime = static_cast<float>(track) + 0.5f;
  r.TouchTimes = track + k;
  r.Latency = 4.0f;
  r.TouchDuration = 2.5f;
  r.AverageDistance = 33.0f + static_cast<float>(k);
  r.MaxDistance = 80.0f;
  r.MinDistance = 4.0f;
  r.HeadTouchTimes = 2;
  r.HeadTouchDuration = 1.25f;
  r.HeadLatency = 2.5f;  // stored as a float: the half must survive
  r.OccupyDuration = 6.0f;
  return r;
}

// Every row of every user table, as text (each value with its length):
// compares whole databases.
inline std::string DumpUserTables(CAdoConnection& db) {
  std::string dump;
  for (const TableDef& t : CDatabaseSchema::Tables(DatabaseKind::User)) {
    CStatement s = db.Prepare("SELECT * FROM \"" + std::string(t.name) + "\" ORDER BY 1");
    while (s.Next() == CStatement::Step::Row) {
      dump += t.name;
      for (int c = 0; c < s.ColumnCount(); ++c) {
        // The length keeps different rows from giving the same text: a null is written |NULL but
        // the text NULL becomes |4:NULL, and a value containing a bar cannot pass for two columns.
        dump += s.IsNull(c) ? std::string("|NULL")
                            : "|" + std::to_string(s.GetText(c).size()) + ":" + s.GetText(c);
      }
      dump += "\n";
    }
  }
  return dump;
}

class TrackStoreTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    store = std::make_unique<CPlatformStore>(*db);
    platform = MakeTrackPlatform("迷宫", zoneCount, interestCount, true);
    ASSERT_TRUE(store->SaveNewPlatform(*platform)) << prompt.LastText();
    manager = std::make_unique<CTrackManager>(*db, samples, events);
    manager->SetPlatform(platform.get());
    manager->SetExperimentDesign(&design);
    table = std::make_unique<CExperimentResultTable>(*db);
    experiment = table->CreateExperiment();
    ASSERT_TRUE(experiment);
    experiment->SetPlatformName(platform->GetName());
    ASSERT_TRUE(experiment->SavePlatformName());
  }

  // Adds an untested track of the animal, number n.
  CTrackRecord& AddTrack(const std::string& animal, int n) {
    auto record = std::make_unique<CTrackRecord>(animal);
    record->SetTrackName(animal + "-" + std::to_string(n));
    record->SetPlatformName(platform->GetName());
    record->FrameRate = 25;
    // Taken before the move, which empties record. The manager owns the track from then on, and
    // the returned reference ends when LoadTracks replaces the records.
    CTrackRecord* raw = record.get();
    EXPECT_TRUE(manager->AddTrack(std::move(record)));
    return *raw;
  }

  // A finished test of the record in the shared buffers and its analyzer.
  void RunTest(CTrackRecord& record, int key, int sampleCount) {
    // BeginTest empties the shared buffers: a run of 20 samples followed by one of 30 leaves 30,
    // and the unsaved 20 are gone.
    ASSERT_TRUE(manager->BeginTest(record));
    for (int i = 0; i < sampleCount; ++i) samples.Add(TestSample(key, i));
    events.Add(CEventLog::kPointEvent, "理毛", 1.5f + key, 0.0f);
    events.Add(CEventLog::kDurationEvent, "站立", 3.0f, 2.25f);
    record.HasData = true;
    record.TrackDuration = 0.04f * static_cast<float>(sampleCount);
    // The remainder keeps the day to one digit behind the literal 0: key 8 gives 09 and key 9
    // wraps to 01.
    record.SetTrackDate("2024-03-0" + std::to_string(key % 9 + 1) + " 10:00:00");
    CTrackAnalyzer& analyzer = *manager->FindAnalyzer(record.GetTrackName());
    ZoneMetrics arena = TestMetrics(analyzer.GetArenaMetrics().GetName(), key, 99);
    analyzer.StoreMetricsByName(arena);
    for (int z = 0; z < analyzer.GetZoneCount(); ++z) {
      // The name is the sole link to the zone here, so this suits platforms whose zones have
      // distinct names.
      analyzer.StoreMetricsByName(TestMetrics(analyzer.GetZoneMetrics(z).GetName(), key, z));
    }
    for (int k = 0; k < analyzer.GetInterestAreaCount(); ++k) {
      analyzer.GetInterestAreaAnalyzer(k)->RestoreResults(TestInterest(key, k));
    }
    analyzer.GetEventOptionChecker().SetFirstFiringTime(7.5f + key);
    manager->EndTest();
  }

  void TearDown() override { ExpectManagerInvariants(); }

  // A manager's invariants, after a step (debug and test builds).
  static void ExpectInvariants(const CTrackManager& tracks) {
#ifndef NDEBUG
    std::string reason;
    EXPECT_TRUE(tracks.CheckInvariants(&reason)) << reason;
#else
    (void)tracks;
#endif
  }
  void ExpectManagerInvariants() {
    // SetUp may stop at an ASSERT before the manager exists, and gtest runs TearDown even then.
    if (manager) ExpectInvariants(*manager);
  }

  long long Count(const std::string& sql) {
    CStatement s = db->Prepare(sql);
    EXPECT_TRUE(s.IsValid()) << sql;
    EXPECT_EQ(s.Next(), CStatement::Step::Row) << sql;
    return s.GetInt(0);
  }

  int zoneCount = 3;
  int interestCount = 2;
  std::unique_ptr<CPlatformStore> store;
  std::unique_ptr<CPlatformSetting> platform;
  // Members are destroyed in reverse order, so the buffers, the design and the platform declared
  // above manager outlive it.
  CTrackPointBuffer samples;
  CEventLog events;
  CExperimentDesign design;
  std::unique_ptr<CTrackManager> manager;
  std::unique_ptr<CExperimentResultTable> table;
  std::unique_ptr<CExperiment> experiment;
};

}  // namespace kestrova::test
