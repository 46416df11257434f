// The workbench preview, one 640 x 480 frame at a time and split into its parts
// (read, detect, immobility and mark, zones drawn and shown), and loading a
// stored platform of 40 zones with the page built for it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <vector>

#include "../../core/storage/bench_database.h"
#include "core/acquisition/quorvex.h"
#include "core/acquisition/stramel.h"
#include "core/acquisition/text_drawer.h"
#include "core/model/platform_setting.h"
#include "core/model/rect_shape.h"
#include "core/model/ruler.h"
#include "core/storage/platform_store.h"
#include "pages/shared/app_context.h"
#include "pages/workbench/detector_settings.h"
#include "pages/workbench/expr_platform.h"
#include "pages/workbench/platform_preview.h"
#include "pages/workbench/preview_host.h"
#include "pages/workbench/quorvex_detector.h"
#include "widgets/view/my_video_display_window.h"

#include "pages/workbench/offscreen_app.h"

namespace kestrova {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kZones = 40;

// A dark animal walking a circle on a textured light arena, 4 s at 25 fps.
std::string MakeClip(const std::filesystem::path& dir) {
  const std::string path = (dir / "arena.avi").string();
  cv::VideoWriter writer(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('X', 'V', 'I', 'D'), 25,
                         cv::Size(kWidth, kHeight));
  // Without a clip there is nothing to measure, and no benchmark state is at hand here to report
  // the error to.
  if (!writer.isOpened()) std::abort();
  cv::Mat arena(kHeight, kWidth, CV_8UC3);
  // The upper bound of randu is exclusive, so the noise lies in 170..209 before the blur smooths
  // it.
  cv::randu(arena, cv::Scalar(170, 170, 170), cv::Scalar(210, 210, 210));
  cv::GaussianBlur(arena, arena, cv::Size(9, 9), 3);
  for (int i = 0; i < 100; ++i) {
    cv::Mat frame = arena.clone();
    // The last frame has a = 5.94, a little short of a full turn of 6.28, so going back to frame 0
    // makes the animal jump from about (461, 200) to (470, 240). Between neighbouring frames it
    // moves 9 pixels at most.
    const double a = i * 0.06;
    const cv::Point c(320 + static_cast<int>(150 * std::cos(a)),
                      240 + static_cast<int>(120 * std::sin(a)));
    // 57.3 turns radians into degrees, and the 90 lays the long axis along the path: at a = 0 the
    // animal is at the right of the circle, moving down, and the ellipse stands upright.
    cv::ellipse(frame, c, cv::Size(14, 7), a * 57.3 + 90, 0, 360, cv::Scalar(40, 40, 40),
                cv::FILLED);
    writer.write(frame);
  }
  // The writer is destroyed on return, which finishes the file before a caller opens it.
  return path;
}

std::unique_ptr<CPlatformSetting> MakePlatform(const std::string& clip) {
  auto p = std::make_unique<CPlatformSetting>();
  p->SetName("基准平台");
  p->VideoSourceType = 1;
  p->SetVideoFilePath(clip);
  p->Arithmetic = 0;
  // As drawn, the animal's grey of 40 lies inside 0..100 and the arena's 170 and above lies
  // outside, so the limits alone tell them apart.
  p->LowThreshold = 0;
  p->HighThreshold = 100;
  p->SetRuler(CRulerRef(new CRuler(10, 210, 20)));
  CShapeRef outline(new CRectShape(RGB(255, 0, 0), 5, 5, 634, 474));
  outline->SetName("外框");
  outline->SetRole(0);
  p->SetOutline(outline);
  for (int i = 0; i < kZones; ++i) {
    // Zones are 70 x 84 on a 78 x 92 grid, which leaves gaps of 8 pixels. The last one ends at
    // 626, 462, inside the outline.
    const int x = 10 + (i % 8) * 78, y = 10 + (i / 8) * 92;
    CShapeRef zone(new CRectShape(RGB(0, 128, 255), x, y, x + 70, y + 84));
    zone->SetName("区" + std::to_string(i));
    zone->SetRole(1);
    p->AddGeneralZone(zone);
  }
  return p;
}

// Shows each frame in a real view and composes what the window would paint.
class CViewHost : public IPreviewHost {
 public:
  explicit CViewHost(CMyVideoDisplayWindow& view) : m_view(view) {}
  // The timers do nothing: the benchmark calls OnTimer itself, so no event loop sets the pace.
  void StartTimer(int, int) override {}
  void KillTimer(int) override {}
  void ShowFrame(const std::uint8_t* frame, int width, int height) override {
    m_view.ShowFrame(frame, width, height, 0);
    // Composing is asked for here because no window paints in the loop; DoNotOptimize keeps the
    // unused result from being dropped.
    benchmark::DoNotOptimize(m_view.Compose());
  }
  void SetSourceSize(int width, int height) override { m_view.SetSourceSize(width, height); }

 private:
  CMyVideoDisplayWindow& m_view;
};

// Members are initialised in the order they are declared, whatever the constructor's list says,
// and that order matters: the application comes before the view, the database before the clip
// written into its directory, the detector before its link, and the view before its host.
// Destruction runs the other way round.
struct PreviewRig {
  PreviewRig() : clip(MakeClip(db.dir)), view(db.prompt), host(view) {
    platform = MakePlatform(clip);
    // The detector refuses frames of any other size with -1. It starts at 640 x 480, so this call
    // changes nothing until kWidth or kHeight does.
    detector.SetVideoSize(kWidth, kHeight);
    CDetectorSettings::PushAll(*platform, link);
    CDetectorSettings::PushOutline(*platform, link);
    view.SetWindowSize(kWidth, kHeight);
    view.SetSourceSize(kWidth, kHeight);
    view.AddShape(platform->GetOutline());
    for (int i = 0; i < platform->GetGeneralZoneCount(); ++i) {
      CShapeRef zone;
      std::string name;
      platform->GetGeneralZone(i, zone, name);
      view.AddShape(zone);
    }
  }
  bool app = (bench::OffscreenApp(), true);  // before any widget
  BenchDatabase db;
  std::string clip;
  std::unique_ptr<CPlatformSetting> platform;
  CQuorvex detector;
  CQuorvexDetector link{detector};
  CMyVideoDisplayWindow view;
  CViewHost host;
};

// Copies the whole clip into memory, 921,600 bytes a frame, so that callers can time their own
// step without the cost of decoding. The copies stay valid after the reader is gone.
std::vector<std::vector<char>> ReadAll(const std::string& clip) {
  CStramel reader(clip, true);
  if (!reader.StratCapture()) std::abort();
  std::vector<std::vector<char>> frames;
  char* frame = nullptr;
  while (reader.GrabFrame(&frame)) frames.emplace_back(frame, frame + kWidth * kHeight * 3);
  return frames;
}

void BM_PreviewFrame_Whole(benchmark::State& state) {
  PreviewRig rig;
  // The platform and the detector are handed over as callbacks into the rig. The camera callback
  // gives null, as the source here is a file.
  CPlatformPreview preview(
      rig.db.prompt, rig.host, [&] { return rig.platform.get(); }, [&] { return &rig.link; },
      [] { return static_cast<CVideoCamera*>(nullptr); });
  if (!preview.OpenFile(rig.clip)) std::abort();
  preview.ComputePixelThreshold();
  // One call is one timer tick of the file source, the unit that the other benchmarks split into
  // parts.
  for (auto _ : state) preview.OnTimer(CPlatformPreview::kFile);
  state.counters["marked"] = static_cast<double>(preview.GetMarkedFrames());
  // A preview that never finds the animal would skip part of the work and look too fast, so such a
  // run is reported as an error.
  if (preview.GetDetectedFrames() == 0)
    state.SkipWithError("no frame of the preview found the animal");
}
BENCHMARK(BM_PreviewFrame_Whole)->Unit(benchmark::kMillisecond);

void BM_PreviewFrame_Read(benchmark::State& state) {
  PreviewRig rig;
  CStramel reader(rig.clip, true);
  if (!reader.StratCapture()) std::abort();
  char* frame = nullptr;
  bool read = true;
  for (auto _ : state) {
    // At the end of the clip the reader restarts and reads again within the same pass, so an
    // occasional pass includes the cost of a restart. The read stands before && so that it happens
    // even after an earlier failure, which read still remembers.
    if (!reader.GrabFrame(&frame)) {
      reader.reStartCapture();
      read = reader.GrabFrame(&frame) && read;
    }
    benchmark::DoNotOptimize(frame);
  }
  if (!read || frame == nullptr) state.SkipWithError("the clip does not read back after a restart");
}
BENCHMARK(BM_PreviewFrame_Read)->Unit(benchmark::kMillisecond);

void BM_PreviewFrame_Detect(benchmark::State& state) {
  PreviewRig rig;
  const auto frames = ReadAll(rig.clip);
  std::size_t i = 0;
  QV_MouseTarget target{};
  std::int64_t found = 0;
  for (auto _ : state) {
    // The result is 1 when the animal is found, 0 when it is not and -1 for a refused frame. The
    // detector carries its tracking from call to call, so the frames are given in clip order.
    const int n = rig.detector.Quorvex(frames[i].data(), kWidth, kHeight, &target);
    benchmark::DoNotOptimize(n);
    if (n > 0) ++found;
    i = (i + 1) % frames.size();
  }
  if (found == 0) state.SkipWithError("the animal is found in no frame");
}
BENCHMARK(BM_PreviewFrame_Detect)->Unit(benchmark::kMillisecond);

void BM_PreviewFrame_Mark(benchmark::State& state) {
  bench::OffscreenApp();
  // An evenly grey frame is enough, since only the drawing of the text is timed. Every pass draws
  // over the same buffer.
  std::vector<char> frame(kWidth * kHeight * 3, 100);
  int drawn = 0;
  for (auto _ : state) {
    drawn = DrawFrameText(frame.data(), kWidth, kHeight, "静止", 300, 200, 2, 15.0f, 0.1f, 15.0f);
    benchmark::DoNotOptimize(drawn);
  }
  if (drawn != 1) state.SkipWithError("the mark was not drawn");
}
BENCHMARK(BM_PreviewFrame_Mark)->Unit(benchmark::kMillisecond);

void BM_PreviewFrame_ZonesAndShow(benchmark::State& state) {
  PreviewRig rig;
  const auto frames = ReadAll(rig.clip);
  std::size_t i = 0;
  for (auto _ : state) {
    // Goes through the same host as the whole preview, with the outline and the 40 zones already
    // in the view, so reading and detecting are left out.
    rig.host.ShowFrame(reinterpret_cast<const std::uint8_t*>(frames[i].data()), kWidth, kHeight);
    i = (i + 1) % frames.size();
  }
}
BENCHMARK(BM_PreviewFrame_ZonesAndShow)->Unit(benchmark::kMillisecond);

// Load by name from the store, then the page's tree build (source opened, zones
// into the view, detector configured), as Load platform does.
void BM_LoadPlatformAndBuildPage(benchmark::State& state) {
  bench::OffscreenApp();
  BenchDatabase db;
  const std::string clip = MakeClip(db.dir);
  CAppContext context;
  context.m_pPrompt = &db.prompt;
  {
    CPlatformStore store(*db.db);
    // Saved once before the loop; only loading is timed.
    if (!store.SaveNewPlatform(*MakePlatform(clip))) std::abort();
    auto page = std::make_unique<CExprPlatform>(context);
    for (auto _ : state) {
      auto loaded = store.LoadPlatform("基准平台");
      // An incomplete load would make the page cheaper to build and the time meaningless, so the
      // run stops.
      if (!loaded || loaded->GetGeneralZoneCount() != kZones) std::abort();
      context.m_pPlatformSetting = std::move(loaded);
      page->OnMessage(WM_EXPERIMENT_OPENED, 0, 0);
    }
    // The page goes first, while the detector and the platform in its context still exist. The
    // store and the database outlive all three.
    page.reset();
    context.m_pQuorvex.reset();
    context.m_pPlatformSetting.reset();
  }
  context.m_pPrompt = nullptr;
}
BENCHMARK(BM_LoadPlatformAndBuildPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
