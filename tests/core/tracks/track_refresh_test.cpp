// The refresh of the stored tracks: recomputed on worker threads, stored in
// listing order in one transaction on the calling thread. Whatever the number
// of workers, the stored rows are those the one-thread loop (load, recompute,
// store, track by track) gives, and a track that cannot be read or stored
// keeps its rows while the others are refreshed.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/model/ellipse_quarter_shape.h"
#include "core/model/ellipse_shape.h"
#include "core/model/grid_cell_shape.h"
#include "core/model/polygon_shape.h"
#include "core/model/ring_sector_shape.h"
#include "core/model/ring_shape.h"
#include "core/storage/database_schema.h"
#include "core/storage/transaction.h"
#include "core/tracks/track_store_fixture.h"

namespace kestrova::test {
namespace {

std::string Rows(CAdoConnection& db, const std::string& where = "") {
  std::string dump;
  for (const char* table : {"TrackRecord", "TrackSamples", "TrackAnalyze", "InterestAreaAnalyze",
                            "EventOptionAnalyze"}) {
    CStatement s = db.Prepare(std::string("SELECT * FROM ") + table + where + " ORDER BY rowid");
    EXPECT_TRUE(s.IsValid()) << table;
    while (s.Next() == CStatement::Step::Row) {
      dump += table;
      for (int c = 0; c < s.ColumnCount(); ++c)
        dump += s.IsNull(c) ? std::string("|NULL") : "|" + s.GetText(c);
      dump += "\n";
    }
  }
  return dump;
}

class TrackRefreshTest : public TrackStoreTest {
 protected:
  void SetUp() override {
    TrackStoreTest::SetUp();
    // Every kind of zone the engines read, shared by the analyzers of all tracks.
    const std::vector<POINT> star = {{300, 100}, {340, 180}, {420, 190}, {360, 240},
                                     {380, 320}, {300, 270}, {220, 320}, {240, 240}};
    const float angles[4] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f};
    CShapeRef ellipse(new CEllipseShape(RGB(0, 0, 0), 150, 120, 350, 300));
    ellipse->SetName("椭圆");
    platform->AddPriorityZone(ellipse);
    CShapeRef polygon(new CPolygonShape(RGB(0, 0, 0), star));
    polygon->SetClosed(true);
    polygon->SetName("星形");
    platform->AddGeneralZone(polygon);
    CShapeRef ring(new CRingShape(RGB(0, 0, 0), 250, 200, 350, 280, 200, 150, 400, 330, angles));
    ring->SetName("环");
    platform->AddGeneralZone(ring);
    CShapeRef sector(new CRingSectorShape(ring, 2));
    platform->AddGeneralZone(sector);
    CShapeRef cell(new CGridCellShape(20, 380, 120, 88));
    cell->SetName("格");
    platform->AddGeneralZone(cell);
    CShapeRef quarter(new CEllipseQuarterShape(150, 120, 350, 300, 3));
    quarter->SetName("四分之一");
    platform->AddInterestZone(quarter);
    manager->SetPlatform(platform.get());
    design.SetGroup(0, "组1", kTested, {});
    for (int t = 0; t < kTested; ++t) {
      CTrackRecord& record = AddTrack("组1-动物 " + std::to_string(t + 1), 1);
      RunTest(record, t + 1, 1500 + 250 * t);
      ASSERT_TRUE(manager->SaveTrack(record, experiment.get())) << prompt.LastText();
    }
    AddTrack("组1-动物 2", 2);  // untested: counted, never stored
  }

  // The refresh as one thread did it: load, recompute and store, track by
  // track, in one transaction.
  void RefreshOnOneThread() {
    CTransaction all(*db);
    for (const std::string& name : manager->GetAllTrackNames()) {
      CTrackRecord* record = manager->FindTrack(name);
      if (record->HasData && manager->LoadTrackPoints(*record) &&
          manager->LoadTrackEvents(*record)) {
        manager->FindAnalyzer(name)->Recompute(*record);
        samples.Clear();
        manager->SaveTrack(*record);
      }
    }
    ASSERT_TRUE(all.Commit());
  }

  std::string RowsOf(int track) {
    const CTrackRecord& record = *manager->FindTrack(manager->GetAllTrackNames()[track]);
    return Rows(*db, " WHERE TrackRecordID = " + std::to_string(record.TrackRecordID));
  }

  static constexpr int kTested = 5;
};

// The recorded metrics are stand-ins, so a refresh that stored nothing new
// would show; the one-thread loop run after it must find nothing to change.
TEST_F(TrackRefreshTest, EveryNumberOfWorkersStoresWhatTheOneThreadLoopStored) {
  const std::string recorded = Rows(*db);
  for (const unsigned threads : {1u, 3u, 0u}) {
    SCOPED_TRACE(threads);
    std::vector<std::pair<int, int>> calls;
    const std::thread::id caller = std::this_thread::get_id();
    bool onCaller = true;
    ASSERT_TRUE(manager->RefreshTracks(
        [&](int done, int total) {
          calls.emplace_back(done, total);
          onCaller = onCaller && std::this_thread::get_id() == caller;
        },
        threads));
    const std::string refreshed = Rows(*db);
    EXPECT_NE(refreshed, recorded);
    EXPECT_EQ(calls,
              (std::vector<std::pair<int, int>>{{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}}));
    EXPECT_TRUE(onCaller);
    EXPECT_EQ(samples.GetCount(), 0);
    EXPECT_EQ(events.GetCount(), 0);
    ExpectManagerInvariants();
    RefreshOnOneThread();
    EXPECT_EQ(Rows(*db), refreshed);
  }
  EXPECT_TRUE(prompt.shown.empty()) << prompt.LastText();
}

// Damaged samples are refused with their message before anything is
// recomputed; a store that fails rolls that track back alone. The others are
// refreshed and committed, as the one-thread loop does with the same faults.
TEST_F(TrackRefreshTest, ATrackThatCannotBeReadOrStoredKeepsItsRowsAndTheOthersGoOn) {
  const int damaged = 1, refused = 3;
  Exec("UPDATE TrackSamples SET TrackSet = x'0200000001' WHERE TrackRecordID = " +
       std::to_string(manager->FindTrack(manager->GetAllTrackNames()[damaged])->TrackRecordID));
  Exec("CREATE TRIGGER refuse BEFORE UPDATE ON TrackAnalyze WHEN OLD.TrackRecordID = " +
       std::to_string(manager->FindTrack(manager->GetAllTrackNames()[refused])->TrackRecordID) +
       " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const std::string recorded = Rows(*db);
  const std::string damagedBefore = RowsOf(damaged), refusedBefore = RowsOf(refused);
  const std::string keptBefore = RowsOf(0);

  ASSERT_TRUE(manager->RefreshTracks({}, 4));
  EXPECT_EQ(RowsOf(damaged), damagedBefore);
  EXPECT_EQ(RowsOf(refused), refusedBefore);
  EXPECT_NE(RowsOf(0), keptBefore);
  const std::string refreshed = Rows(*db);
  std::vector<std::string> texts;
  for (const auto& shown : prompt.shown) texts.push_back(shown.text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].rfind("读取轨迹坐标异常", 0), 0u) << texts[0];

  prompt.Clear();
  RefreshOnOneThread();
  EXPECT_EQ(Rows(*db), refreshed);
  std::vector<std::string> oneThread;
  for (const auto& shown : prompt.shown) oneThread.push_back(shown.text);
  EXPECT_EQ(oneThread, texts);
  EXPECT_NE(refreshed, recorded);
}

}  // namespace
}  // namespace kestrova::test
