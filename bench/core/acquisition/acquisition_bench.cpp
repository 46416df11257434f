// Detector, reader, and reader + detector on 640 x 480 frames. Run pinned to one
// core (taskset) for the figures; items/s are frames per second. The reading
// benchmarks time the wall clock, and their CPU column is the whole process's
// (the decoder's threads included), which other load on the machine leaves alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <vector>

#include "core/acquisition/quorvex.h"
#include "core/acquisition/stramel.h"

// Counts every allocation through operator new, to show that detection makes none.
namespace {
std::atomic<long long> g_allocations{0};
}
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kestrova {
namespace {

constexpr int kW = 640, kH = 480, kFrames = 120;

// Where frame i puts the animal's centre.
cv::Point2f Centre(int i) {
  const double t = i / 25.0, w = 2 * M_PI * 0.3;
  return {static_cast<float>(320 + 140 * std::cos(w * t)),
          static_cast<float>(240 + 100 * std::sin(w * t))};
}

cv::Mat Frame(int i) {
  cv::Mat grey(kH, kW, CV_32F);
  cv::RNG rng(17);
  cv::Mat coarse(kH / 16, kW / 16, CV_32F);
  rng.fill(coarse, cv::RNG::UNIFORM, -18.0, 18.0);
  cv::resize(coarse, grey, grey.size(), 0, 0, cv::INTER_CUBIC);
  grey += 180.0;
  const double t = i / 25.0;
  const cv::Point2f c = Centre(i);
  cv::ellipse(grey, cv::RotatedRect(c, cv::Size2f(52, 26), static_cast<float>(t * 57)),
              cv::Scalar(40), cv::FILLED, cv::LINE_AA);
  cv::Mat noise(grey.size(), CV_32F);
  cv::RNG(100 + i).fill(noise, cv::RNG::NORMAL, 0.0, 3.0);
  grey += noise;
  cv::Mat g8, bgr;
  grey.convertTo(g8, CV_8U);
  cv::cvtColor(g8, bgr, cv::COLOR_GRAY2BGR);
  return bgr;
}

const std::vector<cv::Mat>& Frames() {
  static const std::vector<cv::Mat> frames = [] {
    std::vector<cv::Mat> v;
    for (int i = 0; i < kFrames; ++i) v.push_back(Frame(i));
    return v;
  }();
  return frames;
}

// The XVID file of the same frames, removed at exit.
struct ClipFile {
  std::string path;
  ClipFile() {
    path = (std::filesystem::temp_directory_path() /
            ("kestrova-bench-" + std::to_string(::getpid()) + ".avi"))
               .string();
    cv::VideoWriter w(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('X', 'V', 'I', 'D'), 25,
                      cv::Size(kW, kH), true);
    for (const cv::Mat& f : Frames()) w.write(f);
  }
  ~ClipFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};
const std::string& Clip() {
  static const ClipFile file;
  return file.path;
}

ScanLineMap Outline() {
  ScanLineMap map;
  for (int y = 10; y < kH - 10; ++y) {
    const double dy = y - 240.0, r = 230.0;
    if (std::abs(dy) > r) continue;
    const int half = static_cast<int>(std::sqrt(r * r - dy * dy));
    map[y] = ScanLine{y, {{320 - half, 320 + half}}};
  }
  return map;
}

void Configure(CQuorvex& q, int method) {
  q.SetVideoSize(kW, kH);
  q.SetDetectMethod(method);
  if (method == 0) {
    q.SetBinaryMinThresh(0);
    q.SetBinaryMaxThresh(100);
  } else {
    cv::Mat empty = Frame(0);
    empty.setTo(cv::Scalar::all(180));
    q.ResampleBackground(reinterpret_cast<const char*>(empty.data), kW * kH * 3);
    q.SetMouseContrast(1);
    q.SetCurrentImageWeight(0.03f);
    q.SetBinaryMinThresh(60);
    q.SetBinaryMaxThresh(255);
  }
  q.SetDetectPosition(1);
  q.SetMouseSize(10, 300, 10, 300);
  q.SetDilateErosionParam(1, 2, 2);
  q.SetDetectContour(Outline());
}

// Whether the detector finds the animal of frame i where the frame put it.
bool FindsTheAnimal(CQuorvex& q, const char* frame, int i) {
  QV_MouseTarget t{};
  if (q.Quorvex(frame, kW, kH, &t) <= 0) return false;
  const cv::Point2f c = Centre(i);
  return std::hypot(t.nCenterX - c.x, t.nCenterY - c.y) < 8.0;
}

// Whether a decoded frame is frame i of the clip (XVID loses a little).
bool IsFrame(const char* frame, int i) {
  if (frame == nullptr) return false;
  const cv::Mat decoded(kH, kW, CV_8UC3, const_cast<char*>(frame));
  return cv::norm(decoded, Frames()[static_cast<std::size_t>(i)], cv::NORM_L1) < 4.0 * kW * kH * 3;
}

// The first frame of the clip is decoded and, with detect, the animal found
// in it; the reader is rewound after.
bool ReadsTheClip(CStramel& reader, CQuorvex* q) {
  char* frame = nullptr;
  const bool ok = reader.GrabFrame(&frame) && IsFrame(frame, 0) &&
                  (q == nullptr || FindsTheAnimal(*q, frame, 0));
  return reader.reStartCapture() && ok;
}

// Opens the clip and checks its first frame (decoded and, with a detector, the
// animal found in it); false with the benchmark's error set otherwise.
bool OpenTheClip(benchmark::State& state, CStramel& reader, CQuorvex* q) {
  if (!reader.StratCapture()) {
    state.SkipWithError("cannot open the clip");
    return false;
  }
  if (!ReadsTheClip(reader, q)) {
    state.SkipWithError(q ? "the animal is not found in the clip's first frame"
                          : "the clip does not decode to its frames");
    return false;
  }
  return true;
}

void BM_Detect(benchmark::State& state) {
  const std::vector<cv::Mat>& frames = Frames();
  CQuorvex q;
  Configure(q, static_cast<int>(state.range(0)));
  QV_MouseTarget t{};
  for (int i = 0; i < 2 * kFrames; ++i)  // warm-up
    q.Quorvex(reinterpret_cast<const char*>(frames[i % kFrames].data), kW, kH, &t);
  if (!FindsTheAnimal(q, reinterpret_cast<const char*>(frames[0].data), 0)) {
    state.SkipWithError("the animal is not found where the frame put it");
    return;
  }
  std::size_t i = 0;
  long long found = 0;
  const long long before = g_allocations.load();
  for (auto _ : state) {
    found += q.Quorvex(reinterpret_cast<const char*>(frames[i].data), kW, kH, &t) > 0;
    benchmark::DoNotOptimize(t);
    if (++i == frames.size()) i = 0;
  }
  const long long allocations = g_allocations.load() - before;
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs/frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["found%"] =
      100.0 * static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Detect)->Arg(0)->Arg(1)->Arg(2);

// Decoding the file with OpenCV alone: the yardstick for the reader.
void BM_DecodeOpenCV(benchmark::State& state) {
  cv::VideoCapture cap(Clip(), cv::CAP_FFMPEG);
  cv::Mat frame;
  if (!cap.read(frame) || frame.type() != CV_8UC3 || !frame.isContinuous() ||
      !IsFrame(reinterpret_cast<const char*>(frame.data), 0) || !cap.open(Clip(), cv::CAP_FFMPEG)) {
    state.SkipWithError("the clip does not decode to its frames");
    return;
  }
  for (auto _ : state) {
    if (!cap.read(frame)) {
      state.PauseTiming();
      cap.open(Clip(), cv::CAP_FFMPEG);
      state.ResumeTiming();
      cap.read(frame);
    }
    benchmark::DoNotOptimize(frame.data);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeOpenCV)->MeasureProcessCPUTime()->UseRealTime();

void BM_ReadStramel(benchmark::State& state) {
  CStramel reader(Clip(), true);
  if (!OpenTheClip(state, reader, nullptr)) return;
  char* frame = nullptr;
  for (auto _ : state) {
    if (!reader.GrabFrame(&frame)) {
      state.PauseTiming();
      reader.reStartCapture();
      state.ResumeTiming();
      reader.GrabFrame(&frame);
    }
    benchmark::DoNotOptimize(frame);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadStramel)->MeasureProcessCPUTime()->UseRealTime();

void BM_ReadAndDetect(benchmark::State& state) {
  CStramel reader(Clip(), true);
  CQuorvex q;
  Configure(q, static_cast<int>(state.range(0)));
  if (!OpenTheClip(state, reader, &q)) return;
  char* frame = nullptr;
  QV_MouseTarget t{};
  for (auto _ : state) {
    if (!reader.GrabFrame(&frame)) {
      state.PauseTiming();
      reader.reStartCapture();
      state.ResumeTiming();
      reader.GrabFrame(&frame);
    }
    benchmark::DoNotOptimize(q.Quorvex(frame, kW, kH, &t));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadAndDetect)->Arg(0)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->UseRealTime();

// The read + detect ratio, measured in one run: short stretches of reading alone
// and of reading and detecting take turns, so the machine's changing speed (other
// load, clock) weighs on both alike. The two separate benchmarks above, run
// seconds apart, can differ by more than the detector costs. Counters: frames/s
// of each and their ratio; rewinding is left out of both.
void BM_ReadDetectRatio(benchmark::State& state) {
  CStramel reader(Clip(), true);
  CQuorvex q;
  Configure(q, static_cast<int>(state.range(0)));
  if (!OpenTheClip(state, reader, &q)) return;
  constexpr int kStretch = 20;
  char* frame = nullptr;
  QV_MouseTarget t{};
  int position = 0;
  double seconds[2] = {0, 0};
  long long frames[2] = {0, 0};
  long long round = 0;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const int detect = turn ^ static_cast<int>(round & 1);
      if (position + kStretch > kFrames) {
        reader.reStartCapture();
        position = 0;
      }
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kStretch; ++i) {
        if (!reader.GrabFrame(&frame)) break;
        ++position;
        ++frames[detect];
        if (detect) benchmark::DoNotOptimize(q.Quorvex(frame, kW, kH, &t));
      }
      seconds[detect] +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ++round;
  }
  if (seconds[0] <= 0 || seconds[1] <= 0) return;
  const double read = static_cast<double>(frames[0]) / seconds[0];
  const double both = static_cast<double>(frames[1]) / seconds[1];
  state.counters["read_fps"] = read;
  state.counters["read+detect_fps"] = both;
  state.counters["ratio"] = both / read;
}
BENCHMARK(BM_ReadDetectRatio)->Arg(0)->Arg(1)->Arg(2)->Iterations(60)->UseRealTime();

}  // namespace

}  // namespace kestrova
