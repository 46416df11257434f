// Stored results that must come back to the object they were taken from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/shape_grid.h"
#include "tracks/track_store_fixture.h"

namespace kestrova::test {
namespace {

class StorageReviewTest : public TrackStoreTest {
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
      analyzer.SetZoneMetrics(z, TestMetrics(analyzer.GetZoneMetrics(z).GetName(), key, z));
    }
  }

  void ExpectMetrics(const CTrackAnalyzer& analyzer, int key) {
    ASSERT_EQ(analyzer.GetZoneCount(), 2);
    EXPECT_EQ(analyzer.GetArenaMetrics().Duration, TestMetrics("", key, 99).Duration);
    for (int z = 0; z < 2; ++z) {
      EXPECT_EQ(analyzer.GetZoneMetrics(z).Duration, TestMetrics("", key, z).Duration) << z;
      EXPECT_EQ(analyzer.GetZoneMetrics(z).Visits, TestMetrics("", key, z).Visits) << z;
    }
  }
};

TEST_F(StorageReviewTest, ZonesSharingANameKeepTheirOwnMetricRows) {
  auto cells = SameNamedCells();
  manager->SetPlatform(cells.get());
  CTrackRecord& track = AddTrack("A-动物 1", 1);
  ASSERT_TRUE(manager->BeginTest(track));
  for (int i = 0; i < 5; ++i) samples.Add(TestSample(1, i));
  track.HasData = true;
  SetMetrics(*manager->FindAnalyzer(track.GetTrackName()), 1);
  ASSERT_TRUE(manager->SaveTrack(track, experiment.get())) << prompt.LastText();
  const int id = track.TrackRecordID;
  const std::string name = track.GetTrackName();  // the record goes with the next load

  ASSERT_TRUE(manager->LoadTracks({id}, cells.get()));
  ExpectMetrics(*manager->FindAnalyzer(name), 1);

  // Storing the track again rewrites each row from its own zone.
  SetMetrics(*manager->FindAnalyzer(name), 2);
  ASSERT_TRUE(manager->SaveTrack(*manager->FindTrack(name))) << prompt.LastText();
  EXPECT_EQ(Count("SELECT count(*) FROM TrackAnalyze"), 3);
  ASSERT_TRUE(manager->LoadTracks({id}, cells.get()));
  ExpectMetrics(*manager->FindAnalyzer(name), 2);
}

}  // namespace
}  // namespace kestrova::test
