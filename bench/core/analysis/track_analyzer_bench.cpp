/*
 * Times three kinds of track analysis: recomputing a whole recorded track, feeding a track sample
 * by sample as in a live test, and splitting a computed track into time segments. The benchmarks
 * fill a point buffer, build an analyzer over the heavy platform and that buffer, and run the work
 * once untimed. If that first run shows no movement, no event or the wrong segments, the benchmark
 * is skipped before its timed loop. The two live benchmarks share one driver and differ only in
 * the source track they hand it.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "core/analysis/segment_analyzer.h"
#include "core/analysis/track_analyzer.h"
#include "core/model/event_log.h"
#include "core/model/track_record.h"
#include "heavy_platform.h"

using namespace kestrova;

namespace {

// The wandering box covers distance and visits zones: a result without either
// is wrong.
bool HasTravelled(const ZoneMetrics& arena, int zones, const auto& zoneMetrics) {
  // Written as a negated comparison so that a NaN distance is refused as well as zero.
  if (!(arena.Distance > 0.0f)) return false;
  for (int z = 0; z < zones; ++z) {
    if (zoneMetrics(z).Visits > 0) return true;
  }
  return false;
}

void BM_Recompute45000OnHeavyPlatform(benchmark::State& state) {
  auto platform = bench::MakeHeavyPlatform();
  CTrackPointBuffer samples;
  bench::FillTrack(samples);
  CTrackRecord track("组1-动物 1");
  track.FrameRate = 25;
  track.TrackDuration = 1800.0f;
  CTrackAnalyzer analyzer(platform.get(), samples);
  analyzer.Recompute(track);
  // Checked outside the timed loop, so a recompute that does nothing cannot be reported as a fast
  // one.
  if (!HasTravelled(analyzer.GetArenaMetrics(), analyzer.GetZoneCount(),
                    [&](int z) { return analyzer.GetZoneMetrics(z); })) {
    state.SkipWithError("the recompute found no distance or no visit");
    return;
  }
  for (auto _ : state) {
    analyzer.Recompute(track);
    benchmark::DoNotOptimize(analyzer.GetArenaMetrics());
  }
  state.SetItemsProcessed(state.iterations() * samples.GetCount());
}
BENCHMARK(BM_Recompute45000OnHeavyPlatform)->Unit(benchmark::kMillisecond);

// A whole live test: trigger watched, ten interest zones, boxes over the
// borders. Reported per sample.
void LiveTest(benchmark::State& state, const CTrackPointBuffer& source) {
  auto platform = bench::MakeHeavyPlatform();
  // Starts empty and grows by one point per step, so the analyzer meets the track the way a
  // running test delivers it; source stays untouched and is replayed on every pass.
  CTrackPointBuffer samples;
  CEventLog events;
  CTrackRecord track("组1-动物 1");
  track.FrameRate = 25;
  CTrackAnalyzer analyzer(platform.get(), samples);
  const int n = source.GetCount();
  // One test checked first: the box crosses zone borders, so steps make events.
  analyzer.Reset(track, samples, events);
  int stepsWithEvents = 0;
  for (int i = 0; i < n; ++i) {
    samples.Add(*source.GetAt(i));
    if (analyzer.ProcessNewPoint(track)) ++stepsWithEvents;
  }
  if (stepsWithEvents == 0) {
    state.SkipWithError("the live test made no event");
    return;
  }
  double worst = 0.0;
  double slow = 0.0;
  for (auto _ : state) {
    // Every pass needs its own Reset before the first sample, as in the check run above, because a
    // pass replays the same track from its start.
    analyzer.Reset(track, samples, events);
    for (int i = 0; i < n; ++i) {
      samples.Add(*source.GetAt(i));
      // The clock starts after Add, so the step times cover ProcessNewPoint alone, while the
      // benchmark's own time also includes the Add calls and clock reads.
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(analyzer.ProcessNewPoint(track));
      const std::chrono::duration<double, std::micro> took =
          std::chrono::steady_clock::now() - start;
      worst = std::max(worst, took.count());
      if (took.count() > 20.0) ++slow;
    }
  }
  // The slowest single step seen (timer overhead included).
  state.counters["worst_step_us"] = worst;
  // slow adds up over all passes, so it is divided by their number: 30 slow steps in 10 passes
  // give 3 per test.
  state.counters["steps_over_20us_per_test"] = slow / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * n);
  // The inverted rate is time divided by samples, in seconds: 20,000 samples in 0.2 s give
  // 0.00001, which the console prints with a micro prefix as 10u.
  state.counters["us_per_sample"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_LiveStepWanderingTrack(benchmark::State& state) {
  CTrackPointBuffer source;
  bench::FillTrack(source);
  LiveTest(state, source);
}
BENCHMARK(BM_LiveStepWanderingTrack)->Unit(benchmark::kMillisecond);

// The worst for the live step: every sample on pixels never seen before and
// every one a zone change or an entry test, so nothing is answered from
// memory.
void BM_LiveStepNeverRepeating(benchmark::State& state) {
  CTrackPointBuffer source;
  int i = 0;
  for (int y = 30; y <= 450 && i < 45000; y += 3) {
    for (int x = 30; x <= 610 && i < 45000; x += 3, ++i) {
      // Every second row is mirrored, so the path runs to and fro without long jumps: the row y =
      // 30 ends at x = 609 and the row y = 33 starts at 640 - 30 = 610. The 141 rows of 194 points
      // give 27,354 samples, so the grid ends before the 45,000 limit.
      const int cx = (y / 3) % 2 ? 640 - x : x;
      source.Add(TrackPoint::Make(static_cast<float>(i) / 25.0f, 0.5f, cx, y, 0, cx + 12, y,
                                  cx - 12, y, 0, cx - 15, y - 10, cx + 15, y + 10, 480, 0));
    }
  }
  LiveTest(state, source);
}
BENCHMARK(BM_LiveStepNeverRepeating)->Unit(benchmark::kMillisecond);

void BM_SegmentsOfHeavyTrack(benchmark::State& state) {
  auto platform = bench::MakeHeavyPlatform();
  // Ten adjoining segments of 180 s, from 0-180 to 1620-1800, cover exactly the 1800 s set as the
  // track's duration below.
  for (int s = 0; s < 10; ++s)
    platform->AddTimeSegment("段" + std::to_string(s), s * 180, (s + 1) * 180);
  CTrackPointBuffer samples;
  bench::FillTrack(samples);
  CTrackRecord track("组1-动物 1");
  track.FrameRate = 25;
  track.TrackDuration = 1800.0f;
  CTrackAnalyzer whole(platform.get(), samples);
  // Runs before any segment analyzer is given whole, so that SetTrack receives a finished
  // whole-track result.
  whole.Recompute(track);
  {
    CSegmentAnalyzer check(platform.get(), samples);
    check.SetTrack(&track, &whole);
    check.Run();
    if (check.GetSegmentCount() != 10 ||
        !HasTravelled(check.GetArenaMetrics(0), check.GetZoneCount(),
                      [&](int z) { return check.GetZoneMetrics(0, z); })) {
      state.SkipWithError("the segments are not the ten of the track");
      return;
    }
  }
  for (auto _ : state) {
    // Built anew on each pass, so construction and SetTrack are part of the measured time.
    CSegmentAnalyzer segments(platform.get(), samples);
    segments.SetTrack(&track, &whole);
    segments.Run();
    benchmark::DoNotOptimize(segments.GetArenaMetrics(0));
  }
}
BENCHMARK(BM_SegmentsOfHeavyTrack)->Unit(benchmark::kMillisecond);

}  // namespace
