// The results page over a real user database:
// - refresh of 200 stored tracks of 45,000 samples on the heavy platform, as
//   the page runs it (question answered Yes, every track loaded, recomputed and
//   stored), on every core: target at most 1 s; beside it the sum of the
//   recomputes alone on one core, and the ratio of the two;
// - the grid of 200 tracks x 10 time segments with every option on made,
//   titled and filled: target at most 200 ms;
// - the columns of that grid fitted to their texts: target at most 100 ms;
// - the export of that grid to a workbook: target at most 1 s.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontMetrics>

#include "core/excel/workbook_check.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/analysis/heavy_platform.h"
#include "core/analysis/track_analyzer.h"
#include "core/model/event_key_table.h"
#include "core/model/event_log.h"
#include "core/model/experiment_design.h"
#include "core/model/platform_setting.h"
#include "core/model/rect_shape.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"
#include "core/platform/number_text.h"
#include "core/platform/window_messages.h"
#include "core/storage/ado_connection.h"
#include "core/storage/bench_database.h"
#include "core/tracks/track_manager.h"
#include "pages/results/cell_text_width.h"
#include "pages/results/data_management_rules.h"
#include "pages/results/grid_export.h"
#include "pages/results/result_grid.h"
#include "pages/shared/app_context.h"
#include "pages/workbench/offscreen_app.h"
#include "widgets/controls/grid_model.h"

namespace kestrova {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct ProgressRecorder : IMessageTarget {
  std::vector<int> percents;
  LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM) override {
    if (id == WM_PROGRESS) percents.push_back(static_cast<int>(wParam));
    return 1;
  }
};

constexpr int kTracks = 200;
constexpr int kSegments = 10;
constexpr const char* kEventNames[3] = {"理毛", "站立", "嗅探"};

std::string AnimalOf(int track) {
  return "组" + std::to_string(track % 4) + "-动物 " + std::to_string(track / 4 + 1);
}
std::string TrackNameOf(int track) { return AnimalOf(track) + "-1"; }

// A platform as wide as a sheet allows with every option on: 10 zones (5
// priority, 5 general), 10 interest zones, head and tail, a trigger, three
// keys, two attributes and ten segments give 233 columns.
std::unique_ptr<CPlatformSetting> MakeWidePlatform() {
  auto heavy = bench::MakeHeavyPlatform();
  auto p = std::make_unique<CPlatformSetting>();
  p->SetName("宽平台");
  CShapeRef outline(new CRectShape(RGB(255, 255, 0), 20, 20, 620, 460));
  outline->SetName("平台");
  p->SetOutline(outline);
  CShapeRef zone;
  std::string name;
  for (int i = 0; heavy->GetPriorityZone(i, zone, name); ++i) p->AddPriorityZone(zone);
  for (int i = 0; i < 5 && heavy->GetGeneralZone(i, zone, name); ++i) p->AddGeneralZone(zone);
  for (int i = 0; heavy->GetInterestZone(i, zone); ++i) p->AddInterestZone(zone);
  p->SetTrigger(std::make_unique<CEventOption>("触发", "兴趣3", 100000));
  p->TrackPosition = 1;
  for (int k = 0; k < 3; ++k)
    p->GetEventKeys().SetKey(1, static_cast<char>('A' + k), kEventNames[k], "");
  p->AddAnimalField("体重", 0, "g", "");
  p->AddAnimalField("性别", 1, "", "");
  for (int s = 0; s < kSegments; ++s)
    p->AddTimeSegment("段" + std::to_string(s + 1), 2 * s, 2 * s + 2);
  return p;
}

// A user database with kTracks stored tracks on platform, each with its
// recomputed metrics, samples and a few manual events, held by the context
// the page's rules are handed.
struct StoredTracks : BenchDatabase {
  StoredTracks(std::unique_ptr<CPlatformSetting> p, int samplesPerTrack) {
    context.m_pPlatformSetting = std::move(p);
    context.m_pTrackPointBuffer = std::make_unique<CTrackPointBuffer>();
    context.m_pEventLog = std::make_unique<CEventLog>();
    context.m_pExperimentDesign = std::make_unique<CExperimentDesign>();
    for (int g = 0; g < 4; ++g)
      context.m_pExperimentDesign->SetGroup(g, "组" + std::to_string(g), kTracks / 4,
                                            {"250", "雄"});
    context.m_pTrackManager =
        std::make_unique<CTrackManager>(*db, *context.m_pTrackPointBuffer, *context.m_pEventLog);
    context.m_pTrackManager->SetPlatform(context.m_pPlatformSetting.get());
    context.m_pTrackManager->SetExperimentDesign(context.m_pExperimentDesign.get());
    context.m_pAdoConnection.reset(db.get());  // lent: the base owns it
    context.m_pPrompt = &prompt;
    context.m_pMainFrame = &progress;
    for (int t = 0; t < kTracks; ++t) {
      if (!StoreTrack(t, samplesPerTrack)) std::abort();
    }
  }
  ~StoredTracks() {
    (void)context.m_pAdoConnection.release();
    context.Reset();  // while the database is open
  }
  StoredTracks(const StoredTracks&) = delete;
  StoredTracks& operator=(const StoredTracks&) = delete;

  bool StoreTrack(int t, int sampleCount) {
    auto owned = std::make_unique<CTrackRecord>(AnimalOf(t));
    owned->SetTrackName(TrackNameOf(t));
    owned->SetPlatformName(context.m_pPlatformSetting->PlatformName);
    owned->FrameRate = 25;
    CTrackRecord& record = *owned;
    if (!context.m_pTrackManager->AddTrack(std::move(owned)) ||
        !context.m_pTrackManager->BeginTest(record))
      return false;
    bench::FillTrack(*context.m_pTrackPointBuffer, sampleCount, static_cast<unsigned>(t + 1));
    const float duration = static_cast<float>(sampleCount) / 25.0f;
    for (int e = 0; e < 6; ++e)
      context.m_pEventLog->Add(CEventLog::kDurationEvent, kEventNames[e % 3],
                               duration * static_cast<float>(e) / 6.0f, 0.5f);
    record.HasData = true;
    record.TrackDuration = duration;
    record.SetTrackDate("2024-03-01 10:00:00");
    context.m_pTrackManager->FindAnalyzer(record.GetTrackName())->Recompute(record);
    return context.m_pTrackManager->SaveTrack(record);
  }

  CAppContext context;
  ProgressRecorder progress;
};

// Every track's stored samples recomputed, timing only the recomputes.
double SumOfRecomputes(CAppContext& context) {
  double total = 0;
  CTrackManager& manager = *context.m_pTrackManager;
  for (bool on = manager.MoveFirst(); on; on = manager.MoveNext()) {
    CTrackRecord* record = nullptr;
    CTrackAnalyzer* analyzer = nullptr;
    if (!manager.GetCurrent(record, analyzer) || !manager.LoadTrackPoints(*record) ||
        !manager.LoadTrackEvents(*record))
      return -1;
    const auto start = Clock::now();
    analyzer->Recompute(*record);
    total += Seconds(Clock::now() - start);
    benchmark::DoNotOptimize(analyzer->GetArenaMetrics());
    context.m_pTrackPointBuffer->Clear();
    context.m_pEventLog->Clear();
  }
  return total;
}

bool Refreshed(CDataManagementRules& rules, StoredTracks& stored) {
  stored.prompt.answers.push_back(IDYES);
  stored.progress.percents.clear();
  return rules.Refresh();
}

void BM_Refresh200StoredTracks(benchmark::State& state) {
  StoredTracks stored(bench::MakeHeavyPlatform(), 45000);
  CAppContext& context = stored.context;
  CGridModel grid;
  CDataManagementRules rules(context, grid);
  rules.SetGridRect(1200, 600);
  rules.DesignListsChanged(ResultNameLists::kAll);

  // One refresh checked: progress to 100, the rows show the recomputed
  // metrics, and the stored samples are still there.
  context.m_nModifiedFlags = 0;
  CTrackRecord* first = context.m_pTrackManager->FindTrack(TrackNameOf(0));
  CTrackAnalyzer* firstAnalyzer = context.m_pTrackManager->FindAnalyzer(TrackNameOf(0));
  bool ok =
      SumOfRecomputes(context) > 0 && Refreshed(rules, stored) &&
      stored.progress.percents.size() >= 3 &&
      stored.progress.percents[stored.progress.percents.size() - 2] == 100 &&
      (context.m_nModifiedFlags & kModifiedTracks) != 0 && grid.GetUsedRowCount() == kTracks + 2 &&
      grid.GetItemText(2, 3) == TrackNameOf(0) &&
      grid.GetItemText(kTracks + 1, 3) == context.m_pTrackManager->GetAllTrackNames().back() &&
      context.m_pTrackPointBuffer->GetCount() == 0 &&
      context.m_pTrackManager->LoadTrackPoints(*first);
  if (ok) {
    ok = context.m_pTrackPointBuffer->GetCount() == 45000;
    firstAnalyzer->Recompute(*first);
    ok = ok && grid.GetItemText(2, 5) ==
                   FormatFloat2(static_cast<double>(firstAnalyzer->GetArenaMetrics().Distance));
    context.m_pTrackPointBuffer->Clear();
  }
  if (!ok) {
    state.SkipWithError("the refresh did not recompute, store and show every track");
    return;
  }

  // The recomputes alone are measured beside every refresh, so both see the
  // same machine.
  double refreshes = 0;
  double recomputes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    recomputes += SumOfRecomputes(context);
    state.ResumeTiming();
    const auto start = Clock::now();
    benchmark::DoNotOptimize(Refreshed(rules, stored));
    refreshes += Seconds(Clock::now() - start);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["recomputes_s"] = recomputes / n;
  state.counters["cores"] = std::max(1u, std::thread::hardware_concurrency());
  state.counters["ratio"] = refreshes / recomputes;
}
BENCHMARK(BM_Refresh200StoredTracks)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The page's layout of every option on the wide platform, by segments.
struct SegmentGrid {
  SegmentGrid() : stored(MakeWidePlatform(), 25 * 2 * kSegments) {
    lists.Load(stored.context.m_pPlatformSetting.get(), ResultNameLists::kAll);
    options.arenaBits = ResultOptions::kArenaMaxSpeed | ResultOptions::kArenaStillRate |
                        ResultOptions::kArenaEventDurations;
    options.zoneBits.assign(lists.zoneNames.size(), 0x7F);
    source.platform = stored.context.m_pPlatformSetting.get();
    source.design = stored.context.m_pExperimentDesign.get();
    source.events = stored.context.m_pEventLog.get();
    source.experimentName = "水迷宫实验";
    source.lists = &lists;
    source.options = &options;
    source.rectWidth = 1200;
    source.rectHeight = 600;
  }

  void Build() {
    CResultGrid layout(grid);
    layout.Create(source, kTracks);
    layout.BuildColumnHeaders(source, true);
    layout.FillResultRows(source, true, *stored.context.m_pTrackManager,
                          *stored.context.m_pTrackPointBuffer, *stored.context.m_pEventLog);
  }

  // Every row of every track and segment, under 233 columns.
  bool Filled() const {
    const int lastRow = kTracks * kSegments + 1;
    return grid.GetColumnCount() == 233 && grid.GetUsedRowCount() == lastRow + 1 &&
           grid.GetItemText(2, 3) == TrackNameOf(0) && grid.GetItemText(2, 7) == "段1" &&
           grid.GetItemText(lastRow, 7) == "段10" && grid.GetItemText(lastRow, 0) == "2000" &&
           !grid.GetItemText(lastRow, 10).empty() && !grid.GetItemText(lastRow, 232).empty();
  }

  StoredTracks stored;
  ResultNameLists lists;
  ResultOptions options;
  CResultGrid::Source source;
  CGridModel grid;
};

void BM_BuildAndFillSegmentGrid(benchmark::State& state) {
  SegmentGrid page;
  page.Build();
  if (!page.Filled()) {
    state.SkipWithError("the grid does not hold 2,000 segment rows under 233 columns");
    return;
  }
  for (auto _ : state) page.Build();
}
BENCHMARK(BM_BuildAndFillSegmentGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

// The columns widened to the texts of that grid in the page's 12-pixel font,
// as the page does after every rebuild: target at most 100 ms.
void BM_FitSegmentGridColumns(benchmark::State& state) {
  bench::OffscreenApp();
  SegmentGrid page;
  page.Build();
  QFont font;
  font.setPixelSize(12);
  const QFontMetrics metrics(font);
  auto width = std::make_shared<CCellTextWidth>(font, 2);
  page.source.textWidth = [width](const std::string& text) { return (*width)(text); };
  CResultGrid layout(page.grid);
  layout.FitColumnWidths(page.source);
  if (!page.Filled() || page.grid.GetColumnWidth(3) <
                            metrics.horizontalAdvance(QString::fromStdString(TrackNameOf(0)))) {
    state.SkipWithError("the columns were not fitted to the filled grid");
    return;
  }
  for (auto _ : state) layout.FitColumnWidths(page.source);
}
BENCHMARK(BM_FitSegmentGridColumns)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportSegmentGrid(benchmark::State& state) {
  SegmentGrid page;
  page.Build();
  const std::string path = (page.stored.dir / "结果.xls").string();
  std::uintmax_t textBytes = 0;
  for (int r = 0; r < page.grid.GetUsedRowCount(); ++r)
    for (int c = 0; c < page.grid.GetColumnCount(); ++c)
      textBytes += page.grid.GetItemText(r, c).size() > 0 ? 1 : 0;
  if (!page.Filled() ||
      CGridExport::ExportGridToExcel(page.grid, path, page.stored.prompt) !=
          CGridExport::kWritten ||
      page.stored.prompt.LastText() != "表格导出成功" ||
      !bench::LooksLikeAWorkbook(path, textBytes * 10)) {
    state.SkipWithError("the grid was not exported");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(CGridExport::ExportGridToExcel(page.grid, path, page.stored.prompt));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ExportSegmentGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
