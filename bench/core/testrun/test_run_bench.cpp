// The test loop's two deadlines: one 640 x 480 camera frame (copy, detection,
// sample, live metrics on the heavy platform, the "静止" mark, display) within a
// 30 fps tick, and the store of a finished 10-minute test.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <opencv2/imgproc.hpp>

#include "../analysis/heavy_platform.h"
#include "../storage/bench_database.h"
#include "core/acquisition/camera_frame_source.h"
#include "core/acquisition/quorvex.h"
#include "core/acquisition/text_drawer.h"
#include "core/acquisition/video_camera.h"
#include "core/analysis/track_analyzer.h"
#include "core/model/event_log.h"
#include "core/model/track_record.h"
#include "core/testrun/test_run.h"
#include "core/tracks/track_manager.h"

namespace kestrova {
namespace {

constexpr int kW = 640, kH = 480;

// The text drawer needs an application object for its fonts.
void EnsureApp() {
  // Qt keeps references to argc and argv for the application's whole life, so both are static.
  // Later calls find the application already made and do nothing but set the variable if it is
  // still unset.
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication app(argc, argv);
}

// A dark body (grey 40) on a light floor (grey 200), on a figure-of-eight path. The centre stays
// within x 100 to 540 and y 80 to 400, so the whole body lies inside the detection region that
// Configure sets.
cv::Mat ArenaFrame(int i) {
  cv::Mat frame(kH, kW, CV_8UC3, cv::Scalar(200, 200, 200));
  const double a = i * 0.02;
  const cv::Point c(320 + static_cast<int>(220 * std::cos(a)),
                    240 + static_cast<int>(160 * std::sin(2 * a)));
  // The factor 57 turns radians roughly into degrees, so the body rotates with its phase along the
  // path: a = 1 gives 57 degrees.
  cv::ellipse(frame, c, cv::Size(16, 8), a * 57.0, 0, 360, cv::Scalar(40, 40, 40), cv::FILLED);
  return frame;
}

// Draws its 64 frames up front, so a query costs no drawing. The path does not close: after frame
// 63, centred at (387, 333), the animal jumps back to (540, 240).
class Frames : public ICameraFrameSource {
 public:
  Frames() {
    for (int i = 0; i < 64; ++i) m_frames.push_back(ArenaFrame(i));
  }
  int GetDeviceCount() override { return 1; }
  bool GetDeviceName(int, char* b, int) override {
    b[0] = 0;
    return true;
  }
  bool Open(int, int, int) override { return true; }
  // The pointer stays valid as long as this source, because m_frames does not change after the
  // constructor. The 65th query returns the first frame again.
  const cv::Mat* QueryFrame() override { return &m_frames[m_next++ % m_frames.size()]; }
  void Close() override {}

 private:
  std::vector<cv::Mat> m_frames;
  std::size_t m_next = 0;
};

// Only ShowFrame does any work, so the tick pays for the display's colour conversion and for no
// real window.
struct NullView : ITestRunView {
  void SetLabel(int, const std::string&) override {}
  void BehaviourListChanged() override {}
  void SetTrackLook(const std::string&, int) override {}
  void ShowFrame(const char* f, int w, int h) override {
    // What the display does with a frame: wrap it and convert it for painting.
    cv::Mat wrapped(h, w, CV_8UC3, const_cast<char*>(f));
    // The source is only read, which is what makes the const_cast above acceptable. m_shown keeps
    // its storage between frames of the same size.
    cv::cvtColor(wrapped, m_shown, cv::COLOR_BGR2RGB);
  }
  void ShowImage(const cv::Mat&) override {}
  void ClearView() override {}
  void SetSourceSize(int, int) override {}
  void StartTimer(int, int) override {}
  void KillTimer(int) override {}
  void ControlsChanged() override {}
  cv::Mat m_shown;
};

// One span per row with both y ends included: Rows(20, 20, 620, 460) gives 441 rows. If y1 is less
// than y0 the map is empty.
ScanLineMap Rows(int x0, int y0, int x1, int y1) {
  ScanLineMap m;
  for (int y = y0; y <= y1; ++y) m[y] = ScanLine{y, {{x0, x1}}};
  return m;
}

// Shared by the full loop and the detection split, so their times are for the same settings. The
// thresholds 0 and 100 enclose the body's grey 40 and leave out the floor's 200.
void Configure(CQuorvex& q) {
  q.SetVideoSize(kW, kH);
  q.SetDetectMethod(0);
  q.SetBinaryMinThresh(0);
  q.SetBinaryMaxThresh(100);
  q.SetDetectPosition(1);
  q.SetMouseSize(5, 300, 5, 300);
  q.SetDilateErosionParam(1, 2, 2);
  q.SetDetectContour(Rows(20, 20, 620, 460));
}

// A running test with its parts wired through ctx, which holds plain pointers. Member order
// matters: run comes last so that it is destroyed first, and the manager goes before the buffers
// it refers to. The database, in the base, outlives them all.
struct Loop : BenchDatabase {
  Loop() {
    EnsureApp();
    platform = bench::MakeHeavyPlatform();
    platform->VideoWidth = kW;
    platform->VideoHeight = kH;
    platform->VideoSourceType = 0;
    platform->EndDelay = 1000000;
    platform->SetTrigger(nullptr);
    manager = std::make_unique<CTrackManager>(*db, samples, events);
    manager->SetPlatform(platform.get());
    Configure(detector);
    camera = std::make_unique<CVideoCamera>(kW, kH, std::make_unique<Frames>());
    camera->Open(0);
    auto record = std::make_unique<CTrackRecord>("组-动物 1");
    record->SetTrackName("组-动物 1-1");
    // Keep the plain pointer before the move below, which leaves record null.
    track = record.get();
    manager->AddTrack(std::move(record));
    ctx.platform = platform.get();
    ctx.tracks = manager.get();
    ctx.samples = &samples;
    ctx.events = &events;
    ctx.detector = &detector;
    ctx.camera = camera.get();
    ctx.prompt = &prompt;
    ctx.testRunning = &running;
    // A simulated clock: each reading moves it on by 33 ms, about one frame at 30 fps, however
    // fast the loop really runs. The lambda captures this, so a Loop must stay where it was built.
    run = std::make_unique<CTestRun>(ctx, view, [this] { return now += 33; });
    run->SetRecordSwitch(0);
    if (!run->OnStartPlay(track) || !run->StartTest(true)) std::abort();
  }
  // The grabbed pointer is dropped; OnTimer reaches the same camera through ctx.
  void Tick() {
    char* f = nullptr;
    camera->GrabFrame(&f);
    run->OnTimer(CTestRun::kCameraTimer);
  }

  std::unique_ptr<CPlatformSetting> platform;
  CTrackPointBuffer samples;
  CEventLog events;
  std::unique_ptr<CTrackManager> manager;
  CQuorvex detector;
  std::unique_ptr<CVideoCamera> camera;
  CTrackRecord* track = nullptr;
  NullView view;
  bool running = false;
  long long now = 0;
  TestRunContext ctx;
  std::unique_ptr<CTestRun> run;
};

void BM_ProcessFrame(benchmark::State& state) {
  Loop loop;
  std::int64_t stored = 0;
  for (auto _ : state) {
    // Growth is added up tick by tick, before any clearing, so the total survives it: going from
    // 40,000 to 40,001 counts one, then the buffer restarts at zero.
    const int before = loop.samples.GetCount();
    loop.Tick();
    stored += loop.samples.GetCount() - before;
    // A test far longer than a real one would fill the buffer: start again.
    if (loop.samples.GetCount() > 40000) loop.samples.Clear();
  }
  // What the buffer holds since it was last cleared, not the total stored.
  state.counters["samples"] = loop.samples.GetCount();
  // Every frame shows the animal, so every tick stores a sample.
  if (stored != static_cast<std::int64_t>(state.iterations()))
    state.SkipWithError("not every frame's animal reached the track");
}
BENCHMARK(BM_ProcessFrame)->Unit(benchmark::kMillisecond);

// The split: each stage alone on the same frames.
void BM_Split_Detection(benchmark::State& state) {
  CQuorvex q;
  Configure(q);
  std::vector<cv::Mat> frames;
  for (int i = 0; i < 64; ++i) frames.push_back(ArenaFrame(i));
  std::size_t i = 0;
  std::int64_t found = 0;
  for (auto _ : state) {
    // A fresh target for each call, so nothing found in one frame carries over to the next.
    QV_MouseTarget t{};
    const cv::Mat& f = frames[i++ % frames.size()];
    const int n = q.Quorvex(reinterpret_cast<const char*>(f.data), kW, kH, &t);
    benchmark::DoNotOptimize(n);
    if (n > 0) ++found;
  }
  if (found != static_cast<std::int64_t>(state.iterations()))
    state.SkipWithError("the animal is not found in every frame");
}
BENCHMARK(BM_Split_Detection)->Unit(benchmark::kMillisecond);

void BM_Split_LiveMetrics(benchmark::State& state) {
  auto platform = bench::MakeHeavyPlatform();
  CTrackPointBuffer all, samples;
  bench::FillTrack(all, 45000);
  CEventLog events;
  CTrackRecord track("组-动物 1");
  track.FrameRate = 25;
  CTrackAnalyzer analyzer(platform.get(), samples);
  analyzer.Reset(track, samples, events);
  int i = 0;
  for (auto _ : state) {
    // All 45,000 samples are used up: start the track again, with the clock stopped so that the
    // reset is not measured.
    if (i == all.GetCount()) {
      state.PauseTiming();
      analyzer.Reset(track, samples, events);
      i = 0;
      state.ResumeTiming();
    }
    // ProcessNewPoint is handed only the track, so the new sample has to be in the analyzer's
    // buffer first.
    samples.Add(*all.GetAt(i++));
    benchmark::DoNotOptimize(analyzer.ProcessNewPoint(track));
  }
  track.TrackDuration = samples.GetCount() > 0 ? samples.GetAt(samples.GetCount() - 1)->time : 0;
  analyzer.Finalize(track);
  // A single sample spans no distance, so a one-iteration run is not judged. The negated
  // comparison also catches a NaN.
  if (samples.GetCount() > 1 && !(analyzer.GetArenaMetrics().Distance > 0))
    state.SkipWithError("the live steps measured no distance");
}
BENCHMARK(BM_Split_LiveMetrics)->Unit(benchmark::kMicrosecond);

void BM_Split_Mark(benchmark::State& state) {
  EnsureApp();
  cv::Mat frame = ArenaFrame(0);
  // A clone, because a plain cv::Mat copy shares its pixels and would change with the frame. The
  // mark is drawn over itself in every iteration.
  const cv::Mat unmarked = frame.clone();
  for (auto _ : state) {
    benchmark::DoNotOptimize(DrawFrameText(reinterpret_cast<char*>(frame.data), kW, kH, "静止", 300,
                                           200, 2, 15.0f, 0.1f, 10.0f));
  }
  if (cv::norm(frame, unmarked, cv::NORM_INF) == 0) state.SkipWithError("the mark drew nothing");
}
BENCHMARK(BM_Split_Mark)->Unit(benchmark::kMicrosecond);

// Storing a 10-minute test at 25 fps (15,000 samples) on a 30-zone platform.
void BM_StoreFinishedTest(benchmark::State& state) {
  BenchDatabase base;
  auto platform = bench::MakeHeavyPlatform();
  CTrackPointBuffer samples, all;
  bench::FillTrack(all, 15000);
  CEventLog events;
  CTrackManager manager(*base.db, samples, events);
  manager.SetPlatform(platform.get());
  int n = 0;
  for (auto _ : state) {
    // Making, filling and recomputing the track stay outside the timing; only SaveTrack is
    // measured.
    state.PauseTiming();
    auto record = std::make_unique<CTrackRecord>("组-动物 1");
    record->SetTrackName("组-动物 1-" + std::to_string(++n));
    record->FrameRate = 25;
    CTrackRecord& track = *record;
    manager.AddTrack(std::move(record));
    manager.BeginTest(track);
    // Nothing here clears the buffers between rounds, so each round relies on the manager's calls
    // to leave them empty.
    for (int i = 0; i < all.GetCount(); ++i) samples.Add(*all.GetAt(i));
    for (int i = 0; i < 20; ++i) events.Add(CEventLog::kDurationEvent, "理毛", 10.0f * i, 1.5f);
    track.HasData = true;
    track.TrackDuration = 600.0f;
    CTrackAnalyzer& analyzer = *manager.FindAnalyzer(track.GetTrackName());
    // Recompute comes after the samples, events and duration (15,000 / 25 = 600 s) are in place,
    // so that the stored metrics belong to this test.
    analyzer.Recompute(track);
    state.ResumeTiming();
    if (!manager.SaveTrack(track)) std::abort();
  }
}
BENCHMARK(BM_StoreFinishedTest)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace kestrova
