/*
 * Times drawing a 45,000-sample track over the heavy platform, and building the smoothed path on
 * its own. Both fill a point buffer and check one result before the timed loop, so an empty
 * picture or a path of the wrong size is skipped.
 */
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include "../analysis/heavy_platform.h"
#include "core/model/track_painter.h"

using namespace kestrova;

namespace {

void BM_TrackPicture45000OnHeavyPlatform(benchmark::State& state) {
  auto platform = bench::MakeHeavyPlatform();
  CTrackPointBuffer samples;
  bench::FillTrack(samples);
  // The pixels start uninitialised, so the check below relies on Draw painting the ground. It
  // views the three channels as one because countNonZero accepts only single-channel input.
  cv::Mat image(480, 640, CV_8UC3);
  // One picture checked first: drawn, and the track on the white ground.
  if (!CTrackPainter::Draw(image, samples, platform.get()) ||
      cv::countNonZero(image.reshape(1) != 255) == 0) {
    state.SkipWithError("the track picture was not drawn");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(CTrackPainter::Draw(image, samples, platform.get()));
  }
  // Counted after the loop, so this extra BuildPath is not timed.
  state.counters["path_points"] = static_cast<double>(CTrackPainter::BuildPath(samples).size());
}
BENCHMARK(BM_TrackPicture45000OnHeavyPlatform)->Unit(benchmark::kMillisecond);

void BM_BuildPath45000(benchmark::State& state) {
  CTrackPointBuffer samples;
  bench::FillTrack(samples);
  // Decimation keeps at most every sample, and smoothing draws through every
  // point kept.
  const std::size_t kept = CTrackPainter::KeptPoints(samples).size();
  if (kept < 2 || kept > static_cast<std::size_t>(samples.GetCount()) ||
      CTrackPainter::BuildPath(samples).size() < kept) {
    state.SkipWithError("the path has a wrong number of points");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(CTrackPainter::BuildPath(samples));
}
BENCHMARK(BM_BuildPath45000)->Unit(benchmark::kMillisecond);

}  // namespace
