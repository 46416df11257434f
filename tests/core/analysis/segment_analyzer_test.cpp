#include <gtest/gtest.h>

#include "analysis_rig.h"
#include "core/analysis/segment_analyzer.h"

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// A walk to the right along y = 50 at 10 px per 0.1 s from x = 10.
// From sample gapIndex on, every time is later by extra seconds.
std::vector<TrackPoint> Walk(int count, int gapIndex = -1, float extra = 0.0f) {
  std::vector<TrackPoint> points;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / 10.0f + (gapIndex >= 0 && i >= gapIndex ? extra : 0.0f);
    points.push_back(Sample(t, 10 + 10 * (i % 28), 50));
  }
  return points;
}

struct SegmentRig : Rig {
  CTrackAnalyzer whole{&platform, samples};
  std::unique_ptr<CSegmentAnalyzer> segments;

  void Run(const std::vector<TrackPoint>& points, float duration) {
    RunRecompute(whole, points, duration);
    segments = std::make_unique<CSegmentAnalyzer>(&platform, samples);
    segments->SetTrack(&track, &whole);
    segments->Run();
  }
};

}  // namespace

TEST(SegmentAnalyzerTest, BoundsOfTheSegments) {
  SegmentRig rig;
  rig.platform.AddGeneralZone(Rect("A", 0, 0, 100, 100));
  rig.platform.AddGeneralZone(Rect("B", 200, 0, 300, 100));
  rig.platform.AddTimeSegment("开头", 0, 1);
  rig.platform.AddTimeSegment("之后", 10, 20);
  rig.platform.AddTimeSegment("超出", 1, 100);
  rig.Run(Walk(21), 2.0f);  // samples at 0.0 .. 2.0 s
  ASSERT_EQ(rig.segments->GetSegmentCount(), 3);

  int first = 0, end = 0;
  rig.segments->GetRange(0, first, end);
  EXPECT_EQ(first, 1);  // a segment from 0 leaves out the sample at 0 s
  EXPECT_EQ(end, 11);   // and ends with the sample at 1.0 s
  rig.segments->GetRange(2, first, end);
  EXPECT_EQ(end, 21);  // an end beyond the last sample runs to it
  EXPECT_NEAR(rig.segments->GetArenaMetrics(2).Duration, 0.9f, 1e-5);

  // After the last sample: zeroed records with the whole track's latencies.
  rig.segments->GetRange(1, first, end);
  EXPECT_EQ(first, -1);
  const ZoneMetrics after = rig.segments->GetArenaMetrics(1);
  EXPECT_EQ(after.Duration, 0.0f);
  EXPECT_EQ(after.Distance, 0.0f);
  for (int z = 0; z < rig.segments->GetZoneCount(); ++z) {
    const ZoneMetrics wholeZone = rig.whole.GetZoneMetrics(z);
    for (int s = 0; s < 3; ++s) {
      const ZoneMetrics seg = rig.segments->GetZoneMetrics(s, z);
      EXPECT_EQ(seg.Latency, wholeZone.Latency);
      EXPECT_EQ(seg.FirstLeaveTime, wholeZone.FirstLeaveTime);
      EXPECT_EQ(seg.LatencyDistance, wholeZone.LatencyDistance);
    }
  }
  EXPECT_EQ(rig.segments->GetZoneMetrics(1, 1).Visits, 0);
  EXPECT_EQ(rig.segments->GetZoneMetrics(1, 1).MaxVisitDuration, -10000.0f);
}

TEST(SegmentAnalyzerTest, AGapIsCountedInFull) {
  SegmentRig rig;
  rig.platform.AddTimeSegment("全部", -1, 100);
  rig.Run(Walk(10, 5, 2.9f), 4.0f);
  // Nine steps: eight of 0.1 s and one of 3 s; the whole track drops the gap.
  EXPECT_NEAR(rig.segments->GetArenaMetrics(0).Duration, 3.8f, 1e-4);
  EXPECT_NEAR(rig.whole.GetArenaMetrics().Duration, 0.8f, 1e-4);
}

// Time outside the zones was shared out in every segment, even where the
// zones cover a small part of the arena; the whole track's coverage test now
// decides for the segments too.
TEST(SegmentAnalyzerTest, UnassignedTimeFollowsTheWholeTracksCoverageTest) {
  SegmentRig rig;
  rig.platform.AddGeneralZone(Rect("小", 0, 0, 40, 100));
  rig.platform.AddTimeSegment("全部", -1, 100);
  rig.Run(Walk(21), 2.0f);
  const ZoneMetrics seg = rig.segments->GetZoneMetrics(0, 0);
  const ZoneMetrics whole = rig.whole.GetZoneMetrics(0);
  EXPECT_LT(seg.DurationRate, 50.0f);
  EXPECT_NEAR(seg.Duration, whole.Duration, 1e-5);
  EXPECT_NEAR(seg.DurationRate, whole.DurationRate, 1e-3);
}

TEST(SegmentAnalyzerTest, CoveringZonesShareOutTimeInSegments) {
  SegmentRig rig;
  rig.AddGrid(1, 3);
  rig.platform.AddTimeSegment("全部", -1, 100);
  rig.Run(Walk(21), 2.0f);
  float sum = 0.0f;
  for (int z = 0; z < 3; ++z) sum += rig.segments->GetZoneMetrics(0, z).DurationRate;
  EXPECT_NEAR(sum, 100.0f, 1e-3);
}

TEST(SegmentAnalyzerTest, ReturningFromNoZoneIntoTheSameZoneIsNoNewEntry) {
  SegmentRig rig;
  rig.platform.AddGeneralZone(Rect("A", 0, 0, 100, 100));
  rig.platform.AddTimeSegment("全部", -1, 100);
  std::vector<TrackPoint> points;
  const int xs[] = {150, 50, 60, 150, 160, 50, 60, 70};
  for (int i = 0; i < 8; ++i) points.push_back(Sample(0.1f * static_cast<float>(i), xs[i], 50));
  rig.Run(points, 1.0f);
  EXPECT_EQ(rig.whole.GetZoneMetrics(0).Visits, 2);
  EXPECT_EQ(rig.segments->GetZoneMetrics(0, 0).Visits, 1);
}

TEST(SegmentAnalyzerTest, MoreThanTenSegmentsKeepTheFirstTen) {
  SegmentRig rig;
  for (int i = 0; i < 12; ++i) rig.platform.AddTimeSegment("段" + std::to_string(i), i, i + 1);
  rig.Run(Walk(5), 1.0f);
  EXPECT_EQ(rig.segments->GetSegmentCount(), 10);
}

TEST(SegmentAnalyzerTest, InterestLatenciesComeFromTheWholeTrack) {
  SegmentRig rig;
  rig.platform.AddInterestZone(Rect("物体", 100, 0, 150, 100));
  rig.platform.AddTimeSegment("一", -1, 1);
  rig.platform.AddTimeSegment("二", 1, 100);
  rig.Run(Walk(60), 6.0f);
  const float latency = rig.whole.GetInterestAreaResults(0).Latency;
  EXPECT_GE(latency, 0.0f);
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(rig.segments->GetInterestAreaResults(s, 0).Latency, latency);
    EXPECT_EQ(rig.segments->GetInterestAreaResults(s, 0).HeadLatency,
              rig.whole.GetInterestAreaResults(0).HeadLatency);
  }
  EXPECT_EQ(rig.segments->GetTriggerLatency(),
            rig.whole.GetEventOptionChecker().GetFirstFiringTime());
}
