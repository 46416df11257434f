// Zone geometry: the per-sample coverage the metric engines ask for, and the
// mask build the detector is handed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "model/polygon_shape.h"

namespace kestrova {
namespace {

// A 100-vertex star spread over most of a 640 x 480 frame.
std::vector<POINT> Star() {
  std::vector<POINT> v;
  for (int i = 0; i < 100; ++i) {
    const double t = i * 2 * 3.14159265358979 / 100;
    const double r = (i % 2) ? 150 : 225;
    v.push_back(
        POINT{static_cast<int>(320 + r * std::cos(t)), static_cast<int>(240 - r * std::sin(t))});
  }
  return v;
}

void BM_CoverageStraddlingPolygon(benchmark::State& state) {
  CPolygonShape polygon(ZONE_DEFAULT_COLOR, Star());
  // A 300 x 300 box over the polygon's right-hand border: its corners lie on
  // both sides, so the share is counted.
  const int left = 360, top = 90;
  benchmark::DoNotOptimize(polygon.GetCoverage(left, top, left + 300, top + 300, 90000));
  int shift = 0;
  for (auto _ : state) {
    const int dx = shift;
    shift = (shift + 1) & 7;
    benchmark::DoNotOptimize(
        polygon.GetCoverage(left + dx, top + dx, left + dx + 300, top + dx + 300, 90000));
  }
}
BENCHMARK(BM_CoverageStraddlingPolygon);

void BM_ScanLinesPolygon(benchmark::State& state) {
  CPolygonShape polygon(ZONE_DEFAULT_COLOR, Star());
  const POINT v0 = polygon.GetPoint(0);
  for (auto _ : state) {
    polygon.DragHandle(v0.x, v0.y, 0);  // a change of geometry: the mask is rebuilt
    benchmark::DoNotOptimize(polygon.GetScanLines().size());
  }
}
BENCHMARK(BM_ScanLinesPolygon)->Unit(benchmark::kMicrosecond);

void BM_CoverageTableBuildPolygon(benchmark::State& state) {
  CPolygonShape polygon(ZONE_DEFAULT_COLOR, Star());
  const POINT v0 = polygon.GetPoint(0);
  for (auto _ : state) {
    polygon.DragHandle(v0.x, v0.y, 0);
    benchmark::DoNotOptimize(polygon.CountInside(0, 0, 640, 480));
  }
}
BENCHMARK(BM_CoverageTableBuildPolygon)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
