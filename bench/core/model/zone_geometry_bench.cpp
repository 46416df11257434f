// Zone geometry: the per-sample coverage the metric engines ask for, and the
// mask build the detector is handed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/model/polygon_shape.h"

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

// Inside pixels of the box counted one by one, the reference for the table.
long long DirectCount(const CShape& zone, int left, int top, int right, int bottom) {
  long long n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += zone.PtInZone(x, y) ? 1 : 0;
  return n;
}

// The polygon's area by the shoelace formula.
double ShoelaceArea(const std::vector<POINT>& v) {
  double twice = 0.0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const POINT a = v[i], b = v[(i + 1) % v.size()];
    twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return std::abs(twice) / 2.0;
}

void BM_CoverageStraddlingPolygon(benchmark::State& state) {
  CPolygonShape polygon(ZONE_DEFAULT_COLOR, Star());
  // A 300 x 300 box over the polygon's right-hand border: its corners lie on
  // both sides, so the share is counted.
  const int left = 360, top = 90;
  const float expected =
      static_cast<float>(DirectCount(polygon, left, top, left + 300, top + 300)) / 90000.0f;
  if (polygon.GetCoverage(left, top, left + 300, top + 300, 90000) != expected) {
    state.SkipWithError("the share differs from the direct count");
    return;
  }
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
  // The mask's pixels come within 2 % of the star's area.
  long long pixels = 0;
  for (const auto& [y, line] : polygon.GetScanLines()) {
    for (const ScanSegment& s : line.segments) pixels += s.end - s.start + 1;
  }
  const double area = ShoelaceArea(Star());
  if (std::abs(static_cast<double>(pixels) - area) > 0.02 * area) {
    state.SkipWithError("the mask does not cover the polygon");
    return;
  }
  for (auto _ : state) {
    polygon.DragHandle(v0.x, v0.y, 0);  // a change of geometry: the mask is rebuilt
    benchmark::DoNotOptimize(polygon.GetScanLines().size());
  }
}
BENCHMARK(BM_ScanLinesPolygon)->Unit(benchmark::kMicrosecond);

void BM_CoverageTableBuildPolygon(benchmark::State& state) {
  CPolygonShape polygon(ZONE_DEFAULT_COLOR, Star());
  const POINT v0 = polygon.GetPoint(0);
  if (polygon.CountInside(0, 0, 640, 480) != DirectCount(polygon, 0, 0, 640, 480)) {
    state.SkipWithError("the table count differs from the direct count");
    return;
  }
  for (auto _ : state) {
    polygon.DragHandle(v0.x, v0.y, 0);
    benchmark::DoNotOptimize(polygon.CountInside(0, 0, 640, 480));
  }
}
BENCHMARK(BM_CoverageTableBuildPolygon)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
