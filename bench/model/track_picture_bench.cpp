/*
 * Times the drawing of a whole track on the heavy platform and, separately, the building of its
 * path alone, so the two costs can be compared. Both fill their samples before the timed loop.
 */
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include "../analysis/heavy_platform.h"
#include "model/track_painter.h"

using namespace kestrova;

namespace {

void BM_TrackPicture45000OnHeavyPlatform(benchmark::State& state) {
  auto platform = bench::MakeHeavyPlatform();
  CTrackPointBuffer samples;
  bench::FillTrack(samples);
  cv::Mat image(480, 640, CV_8UC3);
  std::size_t points = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CTrackPainter::Draw(image, samples, platform.get()));
  }
  // Built again after the timed loop, so counting the points adds nothing to the measured time.
  points = CTrackPainter::BuildPath(samples).size();
  state.counters["path_points"] = static_cast<double>(points);
}
BENCHMARK(BM_TrackPicture45000OnHeavyPlatform)->Unit(benchmark::kMillisecond);

void BM_BuildPath45000(benchmark::State& state) {
  CTrackPointBuffer samples;
  bench::FillTrack(samples);
  for (auto _ : state) benchmark::DoNotOptimize(CTrackPainter::BuildPath(samples));
}
BENCHMARK(BM_BuildPath45000)->Unit(benchmark::kMillisecond);

}  // namespace
