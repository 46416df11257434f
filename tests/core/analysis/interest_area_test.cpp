/*
 * Feeds hand-made tracks, mostly at ten samples a second, to the analyzer of one zone and compares
 * contacts, latencies, occupancy and distances with values worked out by hand. Samples go in
 * through Update in order of time, and its return value tells when a contact has been completed.
 * FinishLatencies comes after the last sample and gives the length of the test as latency to a
 * zone that had no counted contact. The last test takes the longer way through Rig and
 * CTrackAnalyzer, where a contact comes out as an event.
 */
#include <gtest/gtest.h>

#include "analysis_rig.h"
#include "core/analysis/interest_area_analyzer.h"
#include "core/model/polygon_shape.h"

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// The body is in the zone (100..150 square) while inside(t) holds.
int Feed(CInterestAreaAnalyzer& a, float t, bool inside) {
  const int x = inside ? 125 : 300;
  return a.Update(x, 125, x, 125, x - 2, 123, x + 2, 127, 16, t);
}

// Dividing a whole number avoids the error that repeated adding of 0.1 would build up, so exact
// seconds can be compared as floats.
float Tick(int i) { return static_cast<float>(i) / 10.0f; }

}  // namespace

TEST(InterestAreaTest, TouchesLessThanTwoSecondsApartMergeIntoOneContact) {
  CInterestAreaAnalyzer a(Rect("物体", 100, 100, 150, 150), 2.0f, 0);
  int counted = 0, at = -1;
  for (int i = 0; i <= 80; ++i) {
    const float t = Tick(i);
    const bool inside = (i >= 10 && i <= 15) || (i >= 31 && i <= 35);  // out 1.6..3.0 s
    if (Feed(a, t, inside) == CInterestAreaAnalyzer::kBodyContact) {
      ++counted;
      at = i;
    }
  }
  EXPECT_EQ(counted, 1);
  // The body leaves at 3.6 s. At sample 56 it has been away for 2.0 s, which is not yet more than
  // the limit, so the contact is reported one sample later.
  EXPECT_EQ(at, 57);  // away more than 2 s after leaving at 3.6 s
  const InterestAreaResults r = a.GetResults();
  EXPECT_EQ(r.TouchTimes, 1);
  EXPECT_FLOAT_EQ(r.Latency, 1.0f);
  // The merged contact runs from 1.0 s to 3.6 s, so the 1.5 s spent outside between the two
  // touches is part of it.
  EXPECT_NEAR(r.TouchDuration, 2.6f, 1e-5);  // first start to last leave
  EXPECT_FLOAT_EQ(a.GetLastContactStart(), 1.0f);
  EXPECT_EQ(r.HeadTouchTimes, 0);
  // The head latency stays at -1 while no head contact exists; here FinishLatencies has not been
  // called to replace it.
  EXPECT_EQ(r.HeadLatency, -1.0f);
}

TEST(InterestAreaTest, ATouchStillGoingAtTheEndIsNotCounted) {
  CInterestAreaAnalyzer a(Rect("物体", 100, 100, 150, 150), 1.0f, 0);
  for (int i = 0; i <= 30; ++i) Feed(a, Tick(i), i >= 20);
  a.FinishLatencies(3.0f);
  const InterestAreaResults r = a.GetResults();
  EXPECT_EQ(r.TouchTimes, 0);
  EXPECT_EQ(r.TouchDuration, 0.0f);
  // The touch began at 2.0 s but was never completed, so the latency is the full 3.0 s.
  EXPECT_EQ(r.Latency, 3.0f);
  EXPECT_EQ(r.HeadLatency, 3.0f);
}

TEST(InterestAreaTest, ThreePointTrackingCountsHeadContactsOnly) {
  // The last argument, 1, turns on head tracking; the tests that pass 0 count body contacts
  // instead.
  CInterestAreaAnalyzer a(Rect("物体", 100, 100, 150, 150), 1.0f, 1);
  int head = 0;
  for (int i = 0; i <= 60; ++i) {
    const bool in = i >= 5 && i <= 10;
    // The body box sits in the zone all along; only the head goes in and out.
    const int hx = in ? 120 : 200;
    if (a.Update(125, 125, hx, 125, 123, 123, 127, 127, 16, Tick(i)) ==
        CInterestAreaAnalyzer::kHeadContact)
      ++head;
  }
  a.FinishLatencies(6.0f);
  const InterestAreaResults r = a.GetResults();
  EXPECT_EQ(head, 1);
  EXPECT_EQ(r.HeadTouchTimes, 1);
  EXPECT_FLOAT_EQ(r.HeadLatency, 0.5f);
  // The head is in from 0.5 s and first seen outside at 1.1 s, which gives 0.6 s.
  EXPECT_NEAR(r.HeadTouchDuration, 0.6f, 1e-5);
  EXPECT_EQ(r.TouchTimes, 0);
  EXPECT_EQ(r.TouchDuration, 0.0f);
  // The body lies in the zone all the time, yet with head tracking its latency is filled in as if
  // it had never touched.
  EXPECT_EQ(r.Latency, 6.0f);
}

TEST(InterestAreaTest, OccupancyOnlyWhileThePreviousCoverageIsFull) {
  CInterestAreaAnalyzer a(Rect("物体", 100, 100, 150, 150), 1.0f, 0);
  // Box 96..104 over the zone's left edge at 100: partly in.
  for (int i = 0; i < 5; ++i) a.Update(100, 125, 100, 125, 96, 123, 104, 127, 32, Tick(i));
  EXPECT_EQ(a.GetResults().OccupyDuration, 0.0f);
  for (int i = 5; i < 10; ++i) a.Update(125, 125, 125, 125, 123, 123, 127, 127, 16, Tick(i));
  // Full from sample 5 on; counted from sample 6.
  EXPECT_NEAR(a.GetResults().OccupyDuration, 0.4f, 1e-5);
}

TEST(InterestAreaTest, DistancesAndMovingTowards) {
  CInterestAreaAnalyzer a(Rect("物体", 100, 100, 150, 150), 2.0f, 0);  // centroid 125, 125
  // A zone that saw no sample has no smallest distance: 0, not 10000000 mm/px.
  EXPECT_EQ(a.GetResults().MinDistance, 0.0f);
  EXPECT_EQ(a.GetResults().AverageDistance, 0.0f);
  // Straight at the centroid (124, 124: the mean pixel) from the left, 5 px per 0.1 s.
  for (int i = 0; i <= 20; ++i)
    a.Update(5 + 5 * i, 124, 5 + 5 * i, 124, 3 + 5 * i, 122, 7 + 5 * i, 126, 16, Tick(i));
  const InterestAreaResults r = a.GetResults();
  // x runs from 5 to 105 in even steps, so the distance to 124 falls from 119 to 19 pixels with a
  // mean of 69. At 2 mm per pixel that is 238, 38 and 138 mm.
  EXPECT_FLOAT_EQ(r.MaxDistance, 119.0f * 2.0f);
  EXPECT_FLOAT_EQ(r.MinDistance, 19.0f * 2.0f);
  EXPECT_NEAR(r.AverageDistance, 69.0f * 2.0f, 1e-3);
  // Judged once more than 1 s has passed since the reference: at 1.1 s.
  EXPECT_NEAR(r.MovingTowordsTime, 1.1f, 1e-5);
}

TEST(InterestAreaTest, AZoneWithoutPixelsHasNoDistances) {
  // The three points lie on one line, so the outline encloses no area and there is no centroid to
  // measure from. The distances must then stay 0 although 30 samples arrive.
  const std::vector<POINT> line = {{10, 10}, {20, 10}, {30, 10}};
  CShapeRef flat(new CPolygonShape(RGB(0, 0, 0), line));
  flat->SetClosed(true);
  CInterestAreaAnalyzer a(flat, 1.0f, 0);
  EXPECT_FALSE(a.HasCentroid());
  for (int i = 0; i < 30; ++i)
    a.Update(100 + i, 100, 100 + i, 100, 98 + i, 98, 102 + i, 102, 16, Tick(i));
  const InterestAreaResults r = a.GetResults();
  EXPECT_EQ(r.MovingTowordsTime, 0.0f);
  EXPECT_EQ(r.MaxDistance, 0.0f);
  EXPECT_EQ(r.MinDistance, 0.0f);
}

TEST(InterestAreaTest, StoredResultsReadBackAsStored) {
  CInterestAreaAnalyzer a(Rect("物体", 100, 100, 150, 150), 2.0f, 0);
  InterestAreaResults stored;
  stored.AverageDistance = 33.0f;
  stored.MaxDistance = 80.0f;
  stored.MinDistance = 10.0f;
  stored.TouchTimes = 3;
  a.RestoreResults(stored);
  const InterestAreaResults r = a.GetResults();
  // The stored average is already final. It must neither be scaled by 2 again nor be worked out
  // anew from an analyzer that has seen no samples.
  EXPECT_EQ(r.AverageDistance, 33.0f);
  EXPECT_EQ(r.MaxDistance, 80.0f);
  EXPECT_EQ(r.MinDistance, 10.0f);
  EXPECT_EQ(r.TouchTimes, 3);
}

TEST(InterestAreaTest, LiveStepReportsContactsWithTheirStartAndLength) {
  Rig rig;
  rig.platform.AddInterestZone(Rect("物体", 100, 100, 150, 150));
  CTrackAnalyzer analyzer(&rig.platform, rig.samples);
  std::vector<TrackPoint> points;
  for (int i = 0; i <= 60; ++i) {
    const bool in = i >= 10 && i <= 15;
    points.push_back(Sample(Tick(i), in ? 125 : 250, 125));
  }
  const std::vector<AnalysisEvent> events = rig.RunLive(analyzer, points, 6.0f);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, 2);
  EXPECT_EQ(events[0].GetText(), "进入感兴趣区域:物体");
  // The event carries the start of the contact, not the moment it was reported. It can be reported
  // only after the body has left at 1.6 s, as its value already holds the length of 0.6 s.
  EXPECT_FLOAT_EQ(events[0].time, 1.0f);
  EXPECT_NEAR(events[0].value, 0.6f, 1e-5);
  EXPECT_FLOAT_EQ(analyzer.GetInterestAreaResults(0).Latency, 1.0f);
}
