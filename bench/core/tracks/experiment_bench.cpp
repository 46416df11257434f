// Opening an experiment of 200 stored tracks over 30 zones (its row, platform,
// design, track list, track rows and every metric row; no samples), and
// storing one finished track of 45,000 samples with its 31 metric rows, two
// interest rows, trigger row and the experiment's track list, synced.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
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
#include "core/storage/ado_connection.h"
#include "core/storage/bench_database.h"
#include "core/storage/experiment.h"
#include "core/storage/experiment_result_table.h"
#include "core/storage/platform_store.h"
#include "core/storage/statement.h"
#include "core/tracks/track_manager.h"

namespace kestrova {
namespace {

CShapeRef Zone(const std::string& name, int role, int l, int t, int r, int b) {
  CShapeRef zone(new CRectShape(RGB(0, 128, 255), l, t, r, b));
  zone->SetName(name);
  zone->SetRole(role);
  return zone;
}

std::unique_ptr<CPlatformSetting> MakePlatform() {
  auto p = std::make_unique<CPlatformSetting>();
  p->SetName("迷宫");
  p->SetOutline(Zone("外框", 0, 0, 0, 639, 479));
  p->SetRuler(CRulerRef(new CRuler(100, 300, 240)));
  for (int i = 0; i < 30; ++i) {
    const int x = (i % 10) * 60, y = (i / 10) * 60;
    p->AddGeneralZone(Zone("区" + std::to_string(i), 1, x, y, x + 50, y + 50));
  }
  p->AddInterestZone(Zone("兴趣0", 5, 500, 300, 530, 330));
  p->AddInterestZone(Zone("兴趣1", 5, 500, 340, 530, 370));
  p->SetTrigger(std::make_unique<CEventOption>("到达", "区0", 3));
  return p;
}

// A user database holding the platform and an experiment of tracks tracks.
struct Experiment : BenchDatabase {
  explicit Experiment(int tracks, int samplesPerTrack) {
    platform = MakePlatform();
    CPlatformStore store(*db);
    if (!store.SaveNewPlatform(*platform)) std::abort();
    for (int g = 0; g < 4; ++g) design.SetGroup(g, "组" + std::to_string(g), 10, {});
    manager = std::make_unique<CTrackManager>(*db, samples, events);
    manager->SetPlatform(platform.get());
    manager->SetExperimentDesign(&design);
    table = std::make_unique<CExperimentResultTable>(*db);
    experiment = table->CreateExperiment();
    experiment->SetPlatformName("迷宫");
    if (!experiment->SavePlatformName() || !experiment->SaveAnimalInfo(design)) std::abort();
    for (int i = 0; i < tracks; ++i) {
      if (!StoreTrack(samplesPerTrack)) std::abort();
    }
  }
  ~Experiment() { manager.reset(); }

  bool StoreTrack(int sampleCount) {
    const int n = next++;
    const std::string animal =
        "组" + std::to_string(n % 4) + "-动物 " + std::to_string(n / 4 % 10 + 1);
    auto owned = std::make_unique<CTrackRecord>(animal);
    owned->SetTrackName(animal + "-" + std::to_string(n / 40 + 1));
    owned->SetPlatformName("迷宫");
    owned->FrameRate = 25;
    CTrackRecord& record = *owned;
    if (!manager->AddTrack(std::move(owned)) || !manager->BeginTest(record)) return false;
    for (int i = 0; i < sampleCount; ++i) {
      samples.Add(TrackPoint::Make(0.04f * static_cast<float>(i), 0.0f, i % 640, i % 480, 0, 0, 0,
                                   0, 0, 0, 0, 0, 4, 4, 16, 0));
    }
    events.Add(CEventLog::kPointEvent, "理毛", 1.0f, 0.0f);
    record.HasData = true;
    record.TrackDuration = 0.04f * static_cast<float>(sampleCount);
    record.SetTrackDate("2024-03-01 10:00:00");
    return manager->SaveTrack(record, experiment.get());
  }

  std::unique_ptr<CPlatformSetting> platform;
  CExperimentDesign design;
  CTrackPointBuffer samples;
  CEventLog events;
  std::unique_ptr<CTrackManager> manager;
  std::unique_ptr<CExperimentResultTable> table;
  std::unique_ptr<CExperiment> experiment;
  int next = 0;
};

// Opens the stored experiment into a fresh manager; whether all 200 tracks came.
bool OpenAll(Experiment& stored) {
  CPlatformStore store(*stored.db);
  CTrackPointBuffer samples;
  CEventLog events;
  CTrackManager manager(*stored.db, samples, events);
  CExperimentResultTable table(*stored.db);
  CExperimentResultTable::OpenedExperiment opened;
  const bool ok = table.OpenExperiment(stored.experiment->GetId(), store, manager, nullptr, opened);
  benchmark::DoNotOptimize(opened);
  return ok && manager.GetTrackCount() == 200 && manager.GetSavedIds().size() == 200u &&
         opened.platform != nullptr;
}

void BM_OpenExperiment200Tracks(benchmark::State& state) {
  // A few samples each: a stored track has data, so its metric rows are read.
  Experiment stored(200, 10);
  if (!OpenAll(stored)) {
    state.SkipWithError("the experiment does not open with its 200 tracks");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(OpenAll(stored));
}
BENCHMARK(BM_OpenExperiment200Tracks)->Unit(benchmark::kMillisecond)->Iterations(10);

// A new track of the experiment with a finished test of 45,000 samples in the
// buffers.
CTrackRecord& FinishedTrack(Experiment& stored) {
  const int n = stored.next++;
  const std::string animal = "组0-动物 1";
  auto owned = std::make_unique<CTrackRecord>(animal);
  owned->SetTrackName(animal + "-" + std::to_string(n + 1));
  owned->SetPlatformName("迷宫");
  owned->FrameRate = 25;
  CTrackRecord& record = *owned;
  stored.manager->AddTrack(std::move(owned));
  stored.manager->BeginTest(record);
  for (int i = 0; i < 45000; ++i) {
    stored.samples.Add(TrackPoint::Make(0.04f * static_cast<float>(i), 0.0f, i % 640, i % 480, 0, 0,
                                        0, 0, 0, 0, 0, 0, 4, 4, 16, 0));
  }
  record.HasData = true;
  record.TrackDuration = 1800.0f;
  return record;
}

long long CountRows(CAdoConnection& db, const char* sql) {
  CStatement s = db.Prepare(sql);
  return s.IsValid() && s.Next() == CStatement::Step::Row ? s.GetInt(0) : -1;
}

void BM_StoreFinishedTrack(benchmark::State& state) {
  Experiment stored(0, 0);
  // One track stored first: its row, samples, 31 metric rows, two interest
  // rows, the trigger row and the track list, and the buffers emptied.
  if (!stored.manager->SaveTrack(FinishedTrack(stored), stored.experiment.get()) ||
      CountRows(*stored.db, "SELECT length(TrackSet) FROM TrackSamples") != 4 + 40 * 45000 ||
      CountRows(*stored.db, "SELECT count(*) FROM TrackAnalyze") != 31 ||
      CountRows(*stored.db, "SELECT count(*) FROM InterestAreaAnalyze") != 2 ||
      CountRows(*stored.db, "SELECT count(*) FROM EventOptionAnalyze") != 1 ||
      stored.manager->GetSavedIds().size() != 1u || stored.samples.GetCount() != 0) {
    state.SkipWithError("the finished track is not stored whole");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    CTrackRecord& record = FinishedTrack(stored);  // made and filled outside the timing
    state.ResumeTiming();
    benchmark::DoNotOptimize(stored.manager->SaveTrack(record, stored.experiment.get()));
  }
}
BENCHMARK(BM_StoreFinishedTrack)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
}  // namespace kestrova
