/*
 * Feeds made-up tracks to the whole-track analysis and checks the arena, zone and interest
 * records, the events and the trigger against numbers worked out by hand. Many tests send one
 * track two ways, sample by sample as in a live test and as a recompute of the stored samples, and
 * expect the same records. Reference holds a second, plain form of the step rules with its own
 * sums and is stepped beside the analyzer. A live run keeps the order reset, add a sample, process
 * it, finalise: a step joins a sample to the one before it, and finalising settles latencies and
 * rates.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "analysis_rig.h"
#include "core/analysis/metric_stepper.h"
#include "core/model/ellipse_shape.h"
#include "core/model/event_option.h"
#include "core/model/polygon_shape.h"

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// A straight walk from (x0, y) to the right, one sample per step.
std::vector<TrackPoint> Walk(float t0, float dt, int x0, int y, int step, int count) {
  std::vector<TrackPoint> points;
  for (int i = 0; i < count; ++i)
    points.push_back(Sample(t0 + dt * static_cast<float>(i), x0 + step * i, y));
  return points;
}

struct Script {
  const char* name;
  std::function<void(Rig&)> setup;
  std::vector<TrackPoint> points;
  float duration;
  std::function<void(const CTrackAnalyzer&, const std::vector<AnalysisEvent>&)> check;
};

// Looks a zone up by its record's name, so checks do not depend on the order in which zones were
// added. ADD_FAILURE marks the test as failed but does not stop it, and the 0 returned then lets
// the caller go on with the first zone.
int Index(const CTrackAnalyzer& a, const std::string& name) {
  for (int i = 0; i < a.GetZoneCount(); ++i) {
    if (a.GetZoneMetrics(i).GetName() == name) return i;
  }
  ADD_FAILURE() << "no zone " << name;
  return 0;
}

// The strip from x = 100 to 150 belongs to neither zone. A sample there, such as x = 120, counts
// as being in no zone, while a step from 90 to 160 passes straight from A to B.
void TwoZones(Rig& rig) {
  rig.platform.AddGeneralZone(Rect("A", 0, 0, 100, 100));
  rig.platform.AddGeneralZone(Rect("B", 150, 0, 250, 100));
}

}  // namespace

TEST(TrackAnalyzerTest, EdgeCaseScripts) {
  const Script scripts[] = {
      {"first sample inside a zone: latency 0, no entry event, no visit until re-entered",
       TwoZones,
       {Sample(0.0f, 50, 50), Sample(0.1f, 60, 50), Sample(0.2f, 120, 50), Sample(0.3f, 60, 50),
        Sample(0.4f, 70, 50)},
       1.0f,
       [](const CTrackAnalyzer& a, const std::vector<AnalysisEvent>& events) {
         // The first sample sets latency 0 without a visit. The sample at 0.2 s is in no zone, the
         // one at 0.3 s only puts the animal back in A, and the one at 0.4 s, the second in a row
         // there, makes the entry valid. So the event bears 0.4 s, not 0.3 s.
         const ZoneMetrics z = a.GetZoneMetrics(Index(a, "A"));
         EXPECT_EQ(z.Latency, 0.0f);
         EXPECT_EQ(z.LatencyDistance, 0.0f);
         EXPECT_EQ(z.Visits, 1);
         ASSERT_EQ(events.size(), 1u);
         EXPECT_EQ(events[0].GetText(), "进入区域:A");
         EXPECT_EQ(events[0].type, 1);
         EXPECT_FLOAT_EQ(events[0].time, 0.4f);
       }},
      {"an overlap exactly at the rate counts for the first sample only",
       [](Rig& rig) { rig.platform.AddGeneralZone(Rect("A", 0, 0, 100, 100)); },
       // Box x 95..104 over a zone ending at x 100: 6 of 10 columns, 2 rows = 12 of area 15.
       {TrackPoint::Make(0.0f, 0, 98, 50, 0, 98, 50, 0, 0, 0, 95, 50, 105, 52, 15, 0),
        Sample(0.1f, 200, 50),
        TrackPoint::Make(0.2f, 0, 98, 50, 0, 98, 50, 0, 0, 0, 95, 50, 105, 52, 15, 0),
        TrackPoint::Make(0.3f, 0, 98, 50, 0, 98, 50, 0, 0, 0, 95, 50, 105, 52, 15, 0)},
       1.0f,
       [](const CTrackAnalyzer& a, const std::vector<AnalysisEvent>& events) {
         // 12 / 15 is 0.8. The first sample is accepted with >=, a later entry needs > (see First
         // and Step in Reference), so the samples at 0.2 s and 0.3 s are in A yet never make a
         // valid entry.
         const ZoneMetrics z = a.GetZoneMetrics(0);
         EXPECT_EQ(z.Latency, 0.0f);  // the first sample counted
         EXPECT_EQ(z.Visits, 0);      // the later one did not
         EXPECT_TRUE(events.empty());
       }},
      {"three-point tracking: an entry with the head outside is not valid",
       [](Rig& rig) {
         // The value 1 makes a valid entry ask for the head point inside the zone as well as the
         // centre.
         rig.platform.TrackPosition = 1;
         rig.platform.AddGeneralZone(Rect("A", 0, 0, 100, 100));
       },
       {SampleWithHead(0.0f, 200, 50, 200, 50), SampleWithHead(0.1f, 50, 50, 150, 50),
        SampleWithHead(0.2f, 50, 50, 150, 50), SampleWithHead(0.3f, 50, 50, 60, 50)},
       1.0f,
       [](const CTrackAnalyzer& a, const std::vector<AnalysisEvent>& events) {
         // The centre is in A from 0.1 s, but the head is at x = 150 until it reaches 60 at 0.3 s.
         // An entry that fails the test stays pending and is tried again at the next sample in the
         // zone, hence one visit, at 0.3 s.
         const ZoneMetrics z = a.GetZoneMetrics(0);
         EXPECT_EQ(z.Visits, 1);
         EXPECT_FLOAT_EQ(z.Latency, 0.3f);  // only once the head came in
         EXPECT_EQ(events.size(), 1u);
       }},
      {"a gap over 1 s adds no duration but runs the visit timer",
       TwoZones,
       {Sample(0.0f, 50, 50), Sample(0.1f, 60, 50), Sample(3.1f, 70, 50), Sample(3.2f, 200, 50),
        Sample(3.3f, 210, 50)},
       4.0f,
       [](const CTrackAnalyzer& a, const std::vector<AnalysisEvent>&) {
         // The 3 s step counts as 0 s in the durations: A keeps 0.1 s and the arena 0.1 + 0 + 0.1
         // + 0.1. The visit timer takes raw times, 0.1 + 3.0 + 0.1 + 0.1 = 3.3 s, and is credited
         // to A when the entry into B becomes valid at 3.3 s.
         const ZoneMetrics za = a.GetZoneMetrics(Index(a, "A"));
         EXPECT_NEAR(za.Duration, 0.1f, 1e-5);
         EXPECT_NEAR(a.GetArenaMetrics().Duration, 0.3f, 1e-5);
         EXPECT_NEAR(za.MaxVisitDuration, 3.3f, 1e-5);  // the gap is in the visit
       }},
      {"a step from zone to zone gives half its length to each and no time",
       TwoZones,
       {Sample(0.0f, 90, 50), Sample(0.1f, 160, 50), Sample(0.2f, 170, 50)},
       1.0f,
       [](const CTrackAnalyzer& a, const std::vector<AnalysisEvent>& events) {
         // The step from x = 90 to 160 is 70 px long, so A and B get 35 px each. B then gets the
         // next 10 px step whole, along with its 0.1 s.
         const ZoneMetrics za = a.GetZoneMetrics(Index(a, "A"));
         const ZoneMetrics zb = a.GetZoneMetrics(Index(a, "B"));
         EXPECT_FLOAT_EQ(za.Distance, 35.0f);
         EXPECT_FLOAT_EQ(zb.Distance, 35.0f + 10.0f);
         EXPECT_EQ(za.Duration, 0.0f);
         EXPECT_NEAR(zb.Duration, 0.1f, 1e-6);
         EXPECT_EQ(zb.Visits, 1);  // the next sample in B made the entry
         ASSERT_EQ(events.size(), 1u);
         EXPECT_FLOAT_EQ(events[0].time, 0.2f);
       }},
      {"a window exactly at the threshold is immobile and its distance is removed",
       [](Rig& rig) {
         rig.platform.MobilityThreshold = 20.0f;  // 5 px per quarter second
         rig.track.FrameRate = 12;                // windows of 3 samples
         rig.platform.AddGeneralZone(Rect("A", 0, 0, 300, 300));
       },
       // The first window moves exactly 5 px, the second 30 px.
       {Sample(0.0f, 50, 50), Sample(1.0f / 12, 53, 54), Sample(2.0f / 12, 53, 54),
        Sample(3.0f / 12, 63, 54), Sample(4.0f / 12, 73, 54), Sample(5.0f / 12, 83, 54)},
       1.0f,
       [](const CTrackAnalyzer& a, const std::vector<AnalysisEvent>&) {
         // The first window moves 5 px (3 across, 4 down) and then 0; 5 <= 5 makes it immobile,
         // and its 5 px are taken off again. The second window's 30 px remain. The max-speed
         // window would need 12 x 2 = 24 samples, and the track has 6.
         EXPECT_FLOAT_EQ(a.GetArenaMetrics().Immobility, 0.25f);  // 3 samples at 12 fps
         EXPECT_FLOAT_EQ(a.GetArenaMetrics().Distance, 30.0f);
         EXPECT_FLOAT_EQ(a.GetArenaMetrics().MaxSpeed, 0.0f);  // no 2 s window yet
         const ZoneMetrics z = a.GetZoneMetrics(0);
         EXPECT_FLOAT_EQ(z.Distance, 30.0f);
         EXPECT_FLOAT_EQ(z.Immobility, 0.25f);
       }},
      {"a zone never entered reports the test duration and the arena distance", TwoZones,
       Walk(0.0f, 0.1f, 10, 50, 10, 6), 5.0f,
       [](const CTrackAnalyzer& a, const std::vector<AnalysisEvent>&) {
         // A latency still unset at the end becomes the test duration, here 5 s although the
         // samples stop at 0.5 s. The distance is that of the whole walk, five steps of 10 px.
         const ZoneMetrics z = a.GetZoneMetrics(Index(a, "B"));
         EXPECT_EQ(z.Latency, 5.0f);
         EXPECT_FLOAT_EQ(z.LatencyDistance, a.GetArenaMetrics().Distance);
         EXPECT_FLOAT_EQ(z.LatencyDistance, 50.0f);
         EXPECT_EQ(z.MaxVisitDuration, 0.0f);
         EXPECT_EQ(z.MinVisitDuration, 0.0f);
         EXPECT_EQ(z.FirstLeaveTime, 0.0f);
         // A, where the animal stayed, was never left.
         EXPECT_EQ(a.GetZoneMetrics(Index(a, "A")).FirstLeaveTime, 5.0f);
       }},
      {"the visit begun by the last valid entry is never credited",
       TwoZones,
       {Sample(0.0f, 50, 50), Sample(0.1f, 200, 50), Sample(0.2f, 210, 50), Sample(0.3f, 220, 50)},
       1.0f,
       [](const CTrackAnalyzer& a, const std::vector<AnalysisEvent>&) {
         // A visit is credited when the next valid entry closes it. B is validly entered at 0.2 s
         // and nothing follows, so its longest and shortest visits keep the starting values -10000
         // and 10000. A zone with no visit at all gets 0 instead, as the script before this one
         // shows.
         const ZoneMetrics z = a.GetZoneMetrics(Index(a, "B"));
         EXPECT_EQ(z.Visits, 1);
         EXPECT_EQ(z.MaxVisitDuration, -10000.0f);
         EXPECT_EQ(z.MinVisitDuration, 10000.0f);
       }},
  };
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.name);
    // A fresh rig for each script keeps the zones and settings of one from reaching the next.
    Rig rig;
    script.setup(rig);
    CTrackAnalyzer analyzer(&rig.platform, rig.samples);
    const std::vector<AnalysisEvent> events = rig.RunLive(analyzer, script.points, script.duration);
    script.check(analyzer, events);
    // The recompute of the same samples agrees.
    CTrackAnalyzer again(&rig.platform, rig.samples);
    rig.RunRecompute(again, script.points, script.duration);
    // The events passed here are still those of the live run, so this second check tests the
    // recomputed records but not a second list of events.
    script.check(again, events);
  }
}

TEST(TrackAnalyzerTest, TheFiringSampleIsSteppedSoARecomputeOfTheTrackAgrees) {
  Rig rig;
  rig.platform.AddGeneralZone(Rect("A", 0, 0, 100, 100));
  rig.platform.SetTrigger(std::make_unique<CEventOption>("停留", "A", 1));
  CTrackAnalyzer analyzer(&rig.platform, rig.samples);
  analyzer.Reset(rig.track, rig.samples, rig.events);
  std::vector<TrackPoint> points = {Sample(0.0f, 200, 50)};
  for (int i = 1; i <= 20; ++i) points.push_back(Sample(0.1f * static_cast<float>(i), 40 + i, 50));
  int fired = -1;
  // Steps the track by hand rather than through RunLive, because the feed has to stop at the
  // firing sample. Nothing after that sample reaches the analyzer.
  for (std::size_t i = 0; i < points.size(); ++i) {
    rig.samples.Add(points[i]);
    if (!analyzer.ProcessNewPoint(rig.track)) continue;
    if (analyzer.TriggerFired()) {
      fired = static_cast<int>(i);
      break;
    }
  }
  // In from sample 1 at 0.1 s; held 1 s at sample 11.
  ASSERT_EQ(fired, 11);
  // The list holds the firing alone, although the animal also came into A on the way. Type 2 marks
  // the trigger, where a zone entry has type 1.
  ASSERT_EQ(analyzer.GetEvents().size(), 1u);
  const AnalysisEvent& e = analyzer.GetEvents().front();
  EXPECT_EQ(e.type, 2);
  EXPECT_EQ(e.GetText(), CTrackAnalyzer::kTriggerEventText);
  EXPECT_FLOAT_EQ(e.time, 1.1f);
  // The event's time is the moment of firing, 1.1 s, and its value is the stay that was held, 1.1
  // - 0.1 = 1.0 s. The checker's first firing time is the start of that stay, 0.1 s, not the
  // moment it fired.
  EXPECT_NEAR(e.value, 1.0f, 1e-5);
  EXPECT_FLOAT_EQ(analyzer.GetEventOptionChecker().GetFirstFiringTime(), 0.1f);

  // The test ends on the firing sample, which the track keeps.
  rig.track.TrackDuration = 1.1f;
  analyzer.Finalize(rig.track);
  const ZoneMetrics live = analyzer.GetArenaMetrics();
  const ZoneMetrics liveZone = analyzer.GetZoneMetrics(0);
  // Eleven steps of 0.1 s. Were the firing sample left unstepped, the live sum would stop at 1.0 s
  // and differ from the recompute, which steps over the stored samples including that one.
  EXPECT_FLOAT_EQ(live.Duration, 1.1f);
  CTrackAnalyzer recomputed(&rig.platform, rig.samples);
  recomputed.Recompute(rig.track);
  const ZoneMetrics again = recomputed.GetArenaMetrics();
  const ZoneMetrics againZone = recomputed.GetZoneMetrics(0);
  for (const auto& [a, b] : {std::pair{live, again}, std::pair{liveZone, againZone}}) {
    EXPECT_FLOAT_EQ(a.Duration, b.Duration);
    EXPECT_FLOAT_EQ(a.Distance, b.Distance);
    EXPECT_FLOAT_EQ(a.Speed, b.Speed);
    EXPECT_EQ(a.Visits, b.Visits);
  }
}

TEST(TrackAnalyzerTest, TriggerOnMissingZoneWatchesTheOutline) {
  Rig rig;
  // No zone bears this name, so the lookup fails and the checker falls back to the outline of the
  // platform.
  rig.platform.SetTrigger(std::make_unique<CEventOption>("停留", "没有这个区域", 0));
  CEventOptionChecker checker;
  checker.Bind(&rig.platform);
  EXPECT_TRUE(checker.GetZone().SameObject(rig.platform.GetOutline()));
}

TEST(TrackAnalyzerTest, StayBrokenOneSampleShortRestartsFromZero) {
  CEventOptionChecker checker;
  checker.Bind(Rect("A", 0, 0, 100, 100), 1.0f, 0, 0.8f);
  // Both helpers keep the head on the centre and use a 4 x 4 px box of area 16 lying wholly inside
  // or wholly outside the zone, so the answers depend on position and time alone, not on partial
  // overlap.
  auto in = [&](float t) { return checker.Evaluate(50, 50, 50, 50, 48, 48, 52, 52, 16, t); };
  auto out = [&](float t) { return checker.Evaluate(200, 50, 200, 50, 198, 48, 202, 52, 16, t); };
  EXPECT_FALSE(in(0.0f));
  EXPECT_FALSE(in(0.5f));
  EXPECT_FALSE(out(0.9f));  // broken just before the stay time
  // The stay starts anew here. Had the sample at 0.9 s not cleared the clock begun at 0.0 s, this
  // call would already fire with 1.0 s held. Instead 1.9 s gives 0.9 s, which is too short, and
  // 2.0 s gives exactly 1.0 s, which is enough.
  EXPECT_FALSE(in(1.0f));
  EXPECT_FALSE(in(1.9f));
  EXPECT_TRUE(in(2.0f));
  EXPECT_FLOAT_EQ(checker.GetFirstFiringTime(), 1.0f);
  EXPECT_TRUE(in(2.1f));  // keeps firing with the same first time
  EXPECT_FLOAT_EQ(checker.GetFirstFiringTime(), 1.0f);
}

// A square path at 100 px/s (1 mm per pixel) through a 3 x 3 grid of 100 px
// cells, every metric worked out by hand.
TEST(TrackAnalyzerTest, SquarePathThroughThreeByThreeGrid) {
  Rig rig(10);
  rig.AddGrid(3, 3);
  std::vector<TrackPoint> points;
  auto add = [&](int x, int y) {
    points.push_back(Sample(static_cast<float>(points.size()) / 10.0f, x, y));
  };
  // Each later side starts one step past the corner, so no corner is sampled twice: 21 + 20 + 20 +
  // 20 = 81 samples, 80 steps of 10 px, 8 s. The path ends where it began, in c00.
  for (int x = 50; x <= 250; x += 10) add(x, 50);
  for (int y = 60; y <= 250; y += 10) add(250, y);
  for (int x = 240; x >= 50; x -= 10) add(x, 250);
  for (int y = 240; y >= 50; y -= 10) add(50, y);
  ASSERT_EQ(points.size(), 81u);

  CTrackAnalyzer live(&rig.platform, rig.samples);
  rig.RunLive(live, points, 8.0f);
  CTrackAnalyzer recomputed(&rig.platform, rig.samples);
  rig.RunRecompute(recomputed, points, 8.0f);

  for (const CTrackAnalyzer* a : {&live, &recomputed}) {
    const ZoneMetrics arena = a->GetArenaMetrics();
    EXPECT_EQ(arena.GetName(), "平台");
    EXPECT_NEAR(arena.Duration, 8.0f, 1e-4);
    EXPECT_NEAR(arena.Distance, 800.0f, 1e-3);
    EXPECT_NEAR(arena.Speed, 100.0f, 1e-3);
    // A max-speed window is 2 x 10 = 20 samples. The first holds only 19 steps, 190 px, because
    // the first sample has no step; the following ones reach 200 px.
    EXPECT_NEAR(arena.MaxSpeed, 100.0f, 1e-3);  // 200 px in the best 2 s window, halved
    EXPECT_EQ(arena.Immobility, 0.0f);

    // Duration counts the samples that stayed in a cell; the 8 samples that
    // changed cells are shared out in proportion (factor 8 / 7.2).
    struct Expect {
      const char* name;
      float ownTime, distance, latency, latencyDistance, visit, firstLeave;
      int visits;
    };
    // Traced for c01: x = 100 still counts as c00, so the first sample in c01 is x = 110 at 0.6 s
    // and the entry is valid at 0.7 s, after 70 px. Its ten samples give nine steps, 0.9 s and 90
    // px, plus half of the step in and half of the step out, 100 px. c00 has the stay at the start
    // and the one at the end, 0.5 s each; its one visit is the return at 7.6 s, and its credited
    // visit is the 0.7 s at the start.
    const Expect expect[] = {
        {"c00", 1.0f, 110, 0.0f, 0, 0.7f, 0.7f, 1},   {"c01", 0.9f, 100, 0.7f, 70, 1.0f, 1.7f, 1},
        {"c02", 0.9f, 100, 1.7f, 170, 1.0f, 2.7f, 1}, {"c12", 0.9f, 100, 2.7f, 270, 1.0f, 3.7f, 1},
        {"c22", 0.8f, 90, 3.7f, 370, 0.9f, 4.6f, 1},  {"c21", 0.9f, 100, 4.6f, 460, 1.0f, 5.6f, 1},
        {"c20", 0.9f, 100, 5.6f, 560, 1.0f, 6.6f, 1}, {"c10", 0.9f, 100, 6.6f, 660, 1.0f, 7.6f, 1},
    };
    for (const Expect& e : expect) {
      SCOPED_TRACE(e.name);
      const ZoneMetrics z = a->GetZoneMetrics(Index(*a, e.name));
      // The cells' own times add up to 7.2 s of the 8 s. Speed and rate below use the shared-out
      // duration, so c01 has 1.0 s and 100 px/s.
      const float duration = e.ownTime * 8.0f / 7.2f;
      EXPECT_NEAR(z.Duration, duration, 1e-4);
      EXPECT_NEAR(z.Distance, e.distance, 1e-3);
      EXPECT_EQ(z.Visits, e.visits);
      EXPECT_NEAR(z.Latency, e.latency, 1e-5);
      EXPECT_NEAR(z.LatencyDistance, e.latencyDistance, 1e-3);
      EXPECT_NEAR(z.MaxVisitDuration, e.visit, 1e-5);
      EXPECT_NEAR(z.MinVisitDuration, e.visit, 1e-5);
      EXPECT_NEAR(z.FirstLeaveTime, e.firstLeave, 1e-5);
      EXPECT_NEAR(z.DurationRate, duration / 8.0f * 100.0f, 1e-3);
      EXPECT_NEAR(z.DistanceRate, e.distance / 8.0f, 1e-3);
      EXPECT_NEAR(z.Speed, e.distance / duration, 1e-2);
    }
    // The path keeps to the outer cells, so the centre shows the values of a zone never entered:
    // full test duration, full distance and zeroed visit times.
    const ZoneMetrics centre = a->GetZoneMetrics(Index(*a, "c11"));
    EXPECT_EQ(centre.Visits, 0);
    EXPECT_EQ(centre.Duration, 0.0f);
    EXPECT_EQ(centre.Latency, 8.0f);
    EXPECT_NEAR(centre.LatencyDistance, 800.0f, 1e-3);
    EXPECT_EQ(centre.MaxVisitDuration, 0.0f);
    EXPECT_EQ(centre.FirstLeaveTime, 0.0f);
  }
}

// Without a trigger, live steps finalised and a recompute of the same samples
// give the same records, byte for byte.
TEST(TrackAnalyzerTest, LiveStepsEqualRecomputeOnRandomTracks) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    // Rate, tracking mode and struggle switch follow the seed's remainders by 3, 2 and 4, so the
    // twelve seeds cover each combination of the three once.
    Rig rig(seed % 3 == 0 ? 25 : 15);
    rig.platform.TrackPosition = static_cast<int>(seed % 2);
    rig.platform.StruggleUsage = seed % 4 < 2 ? 1 : 0;
    rig.platform.StruggleThresh = 0.5f;
    rig.platform.MobilityThreshold = 60.0f;
    rig.AddGrid(3, 3);
    CShapeRef ellipse(new CEllipseShape(RGB(0, 0, 255), 120, 120, 180, 180));
    ellipse->SetName("优先");
    rig.platform.AddPriorityZone(ellipse);
    const std::vector<POINT> star = {{20, 200}, {90, 210}, {60, 280}, {30, 260}};
    CShapeRef polygon(new CPolygonShape(RGB(0, 255, 0), star));
    polygon->SetName("兴趣");
    polygon->SetClosed(true);
    rig.platform.AddInterestZone(polygon);
    rig.platform.AddInterestZone(Rect("盒", 200, 200, 260, 260));

    std::uniform_int_distribution<int> step(-9, 9), half(1, 8), pause(0, 40);
    std::uniform_real_distribution<float> activity(0.0f, 1.0f);
    std::vector<TrackPoint> points;
    int x = 150, y = 150;
    float t = 0.0f;
    for (int i = 0; i < 1500; ++i) {
      if (pause(random) > 2) {
        x = std::clamp(x + step(random), 0, 300);
        y = std::clamp(y + step(random), 0, 300);
      }
      // About one sample in 41 comes 1.5 s after the one before. That is over the 1 s limit, so
      // the tracks also exercise the rule that drops gaps from the durations.
      t += pause(random) == 0 ? 1.5f : 1.0f / static_cast<float>(rig.track.FrameRate);
      const int h = half(random);
      points.push_back(TrackPoint::Make(t, activity(random), x, y, 0, x + 3, y - 2, x - 3, y + 2, 0,
                                        x - h, y - h, x + h, y + h, 4 * h * h, 0));
    }
    CTrackAnalyzer live(&rig.platform, rig.samples);
    rig.RunLive(live, points, t);
    CTrackAnalyzer recomputed(&rig.platform, rig.samples);
    rig.RunRecompute(recomputed, points, t);

    const ZoneMetrics a = live.GetArenaMetrics(), b = recomputed.GetArenaMetrics();
    // Comparing bytes allows no rounding difference: both ways must add the same floats in the
    // same order. The name and the reserved fields are compared as well.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    ASSERT_EQ(live.GetZoneCount(), recomputed.GetZoneCount());
    for (int i = 0; i < live.GetZoneCount(); ++i) {
      const ZoneMetrics za = live.GetZoneMetrics(i), zb = recomputed.GetZoneMetrics(i);
      EXPECT_EQ(std::memcmp(&za, &zb, sizeof za), 0) << za.GetName();
    }
    ASSERT_EQ(live.GetInterestAreaCount(), 2);
    for (int i = 0; i < 2; ++i) {
      const InterestAreaResults ra = live.GetInterestAreaResults(i);
      const InterestAreaResults rb = recomputed.GetInterestAreaResults(i);
      EXPECT_EQ(std::memcmp(&ra, &rb, sizeof ra), 0);
    }
    // Two records that stayed empty would also be equal, so this makes sure that the track moved.
    EXPECT_GT(a.Distance, 0.0f);
  }
}

// Faults found in the earlier engine, each shown mended.

TEST(TrackAnalyzerFaultTest, ImmobilityCreditsTheWindowsRealTime) {
  Rig rig(15);  // windows of 3 samples last 0.2 s, not 0.25 s
  CTrackAnalyzer analyzer(&rig.platform, rig.samples);
  std::vector<TrackPoint> still;
  // 151 samples make 150 steps, exactly 10 s, and the windows end at samples 3, 6 and so on to
  // 150. Crediting 0.25 s for each of the 50 would give 12.5 s, more than the test lasted.
  for (int i = 0; i < 151; ++i) still.push_back(Sample(static_cast<float>(i) / 15.0f, 100, 100));
  rig.RunLive(analyzer, still, 10.0f);
  const ZoneMetrics arena = analyzer.GetArenaMetrics();
  EXPECT_NEAR(arena.Duration, 10.0f, 1e-4);
  EXPECT_NEAR(arena.Immobility, 50 * 0.2f, 1e-4);  // 50 windows
  EXPECT_LE(arena.StillDurationRate, 100.0f + 1e-3f);
  EXPECT_NEAR(arena.StillDurationRate, 100.0f, 1e-2);
}

// The immobility speed holds whatever the window lasts: at 15 fps a window is
// 0.2 s, so the distance allowed is speed x 0.2 s, not speed x 0.25 s.
TEST(TrackAnalyzerFaultTest, ImmobilitySpeedHoldsForShortWindows) {
  struct Case {
    int pixelsPerSample;  // 1 mm per pixel, 15 fps
    bool immobile;
  } cases[] = {{1, true},    // 15 mm/s, below the 25 mm/s threshold
               {2, false}};  // 30 mm/s: above it, though 6 mm per window < 25 x 0.25
  for (const Case& c : cases) {
    Rig rig(15);
    CTrackAnalyzer analyzer(&rig.platform, rig.samples);
    std::vector<TrackPoint> walk;
    for (int i = 0; i < 61; ++i)
      walk.push_back(Sample(static_cast<float>(i) / 15.0f, 50 + c.pixelsPerSample * i, 100));
    rig.RunLive(analyzer, walk, 4.0f);
    const ZoneMetrics arena = analyzer.GetArenaMetrics();
    // A full window covers 3 px or 6 px against a limit of 25 x 0.2 = 5 px. The first window has
    // only two steps, so at 2 px per sample it covers 4 px and may still count as immobile, which
    // is why the second case allows one window.
    if (c.immobile)
      EXPECT_NEAR(arena.Immobility, 20 * 0.2f, 1e-4) << c.pixelsPerSample;
    else  // only the first window, one step short, may fall below
      EXPECT_LE(arena.Immobility, 0.2f + 1e-4f) << c.pixelsPerSample;
  }
}

TEST(TrackAnalyzerFaultTest, SwimmingIsTakenAfterTheClampAndNeverNegative) {
  AnalysisParameters params;
  params.struggleUsage = true;
  ZoneMetrics arena = ZoneMetrics::Arena("平台");
  arena.Duration = 1.0f;
  arena.Immobility = 2.0f;
  arena.StruggleDuration = 0.5f;
  ZoneMetrics zone = ZoneMetrics::Zone("A");
  zone.Duration = 1.0f;
  zone.Immobility = 0.75f;
  zone.StruggleDuration = 0.5f;
  // The arena must be finalised first, since the zone's finalisation takes the arena record as
  // input. The arena's immobility is cut from 2 s to its 1 s duration. Both swimming times would
  // fall below 0: 1 - 1 - 0.5 for the arena, 1 - 0.75 - 0.5 for the zone.
  CMetricStepper::FinalizeArena(arena, params);
  CMetricStepper::FinalizeZone(zone, arena, params);
  EXPECT_EQ(arena.Immobility, 1.0f);
  EXPECT_EQ(arena.SwimmingDuration, 0.0f);
  EXPECT_EQ(zone.SwimmingDuration, 0.0f);
}

TEST(TrackAnalyzerFaultTest, MaxSpeedWindowNeverGoesNegative) {
  // 25 fps: immobility windows of 6 samples straddle the 50-sample max-speed
  // windows, so the immobile window 49..54 takes back 8 px from before the
  // reset at 50.
  Rig rig(25);
  rig.platform.MobilityThreshold = 40.0f;  // 10 px per window
  CTrackAnalyzer analyzer(&rig.platform, rig.samples);
  std::vector<TrackPoint> walk;
  int x = 0;
  for (int n = 1; n <= 100; ++n) {
    // Samples 49 and 50 move 4 px each and 51 to 54 stand still, so the window 49..54 covers 8 px.
    // Its limit is 40 mm/s x 0.24 s = 9.6 px, which makes it immobile; the windows at 3 or 4 px
    // per step lie above the limit.
    const int step = n == 1 ? 0 : n <= 48 ? 3 : n <= 50 ? 4 : n <= 54 ? 0 : 4;
    x += step;
    walk.push_back(Sample(static_cast<float>(n - 1) / 25.0f, x, 100));
  }
  rig.RunLive(analyzer, walk, 4.0f);
  // First window 2..50: 47 x 3 + 8 = 149 px; second 51..100: 46 x 4 = 184 px.
  EXPECT_NEAR(analyzer.GetArenaMetrics().MaxSpeed, 184.0f * 0.5f, 1e-3);
}

TEST(TrackAnalyzerFaultTest, ZeroFrameRateRulerAndAreaAreGuarded) {
  Rig rig(0);
  rig.platform.SetRuler(CRulerRef(new CRuler(50, 50, 10)));  // no length
  rig.platform.SetOutline(Rect("平台", 10, 10, 10, 10));     // no area
  rig.platform.AddGeneralZone(Rect("A", 0, 0, 100, 100));
  CTrackAnalyzer analyzer(&rig.platform, rig.samples);
  std::vector<TrackPoint> points;
  for (int i = 0; i < 40; ++i)
    points.push_back(Sample(0.1f * static_cast<float>(i), 50 + i, 50, 2, i % 2 ? 0 : 16));
  rig.RunLive(analyzer, points, 4.0f);
  const ZoneMetrics arena = analyzer.GetArenaMetrics();
  // A division by zero would leave an infinity or a NaN that spreads through later sums, so finite
  // results show that each divisor was checked. Without a usable ruler the scale falls back to 1
  // mm per pixel.
  EXPECT_TRUE(std::isfinite(arena.Distance));
  EXPECT_TRUE(std::isfinite(arena.Speed));
  EXPECT_EQ(arena.Immobility, 0.0f);  // no frame rate, no windows
  EXPECT_EQ(arena.MaxSpeed, 0.0f);
  EXPECT_EQ(analyzer.GetParameters().mmPerPixel, 1.0f);
  for (int i = 0; i < analyzer.GetZoneCount(); ++i) {
    const ZoneMetrics z = analyzer.GetZoneMetrics(i);
    EXPECT_TRUE(std::isfinite(z.DurationRate) && std::isfinite(z.Speed));
  }
}

TEST(TrackAnalyzerTest, FindAndStoreByName) {
  Rig rig;
  TwoZones(rig);
  CTrackAnalyzer analyzer(&rig.platform, rig.samples);
  ZoneMetrics m{};
  // The arena can be found by the outline's name just like a zone. Nothing has been stepped yet,
  // so B still has its starting latency of -1.
  ASSERT_TRUE(analyzer.FindMetricsByName("平台", m));
  EXPECT_EQ(m.Reserved2, 0.0f);
  ASSERT_TRUE(analyzer.FindMetricsByName("B", m));
  EXPECT_EQ(m.Latency, -1.0f);
  EXPECT_EQ(m.Reserved2, -1.0f);
  EXPECT_FALSE(analyzer.FindMetricsByName("C", m));
  // The failed search for C must leave m as it was: the record stored here still bears the name B,
  // and B is the zone that then shows 7 visits.
  m.Visits = 7;
  analyzer.StoreMetricsByName(m);
  EXPECT_EQ(analyzer.GetZoneMetrics(1).Visits, 7);
  ZoneMetrics stray = ZoneMetrics::Zone("C");
  analyzer.StoreMetricsByName(stray);  // ignored
  EXPECT_EQ(analyzer.CurrentZoneName(), "平台");
}

TEST(ZoneMetricsTest, LayoutAndNames) {
  ZoneMetrics m = ZoneMetrics::Zone(std::string(60, 'x'));
  // The name field has 52 bytes, one of them kept for the end mark, so 51 single-byte characters
  // fit.
  EXPECT_EQ(m.GetName().size(), 51u);
  m = ZoneMetrics::Zone(
      "区域区域区域区域区域区域区域区域区域区域区域区域区域区域");  // 28 characters
  // 51 GBK bytes hold 25 of them, cut between characters; a name that fits is
  // kept whole, so the record still matches its zone.
  std::string kept;
  // A character takes two bytes in GBK: 25 take 50, and the byte left over cannot hold half of the
  // next. Twelve pairs and one more character make the 25.
  for (int i = 0; i < 12; ++i) kept += "区域";
  kept += "区";
  EXPECT_EQ(m.GetName(), kept);
  m = ZoneMetrics::Zone(kept);
  EXPECT_EQ(m.GetName(), kept);
  m.Duration = 1.5f;
  std::uint8_t bytes[128];
  m.WriteBytes(bytes);
  // Duration follows directly after the 52 name bytes, and its highest byte comes last.
  EXPECT_EQ(bytes[52 + 3], 0x3F);  // 1.5f little-endian: 00 00 C0 3F
  const ZoneMetrics back = ZoneMetrics::ReadBytes(bytes);
  EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);
}

namespace {

// A plain transcription of the whole-track step rules (window time and
// threshold over the window's real time, max-speed window floored at 0),
// asking the zones themselves, without the remembered answers and box
// rejections the engine uses.
struct Reference {
  std::vector<CShapeRef> zones;
  ZoneMetrics arena;
  std::vector<ZoneMetrics> rec;
  float mm = 1, overlap = 0.8f, thr = 0;
  bool struggle = false;
  float sthr = 0;
  int tp = 0, fps = 0;
  int cur = -1, last = -1, state = 0;
  float win = 0, visit = 0, maxwin = 0, act = 0;

  explicit Reference(const CPlatformSetting& p, int frameRate) : fps(frameRate) {
    CShapeRef z;
    std::string n;
    // Priority zones go in first, and At returns the first zone that holds the point, so where
    // zones overlap a priority zone wins over a general one.
    for (int i = 0; p.GetPriorityZone(i, z, n); ++i) zones.push_back(z);
    for (int i = 0; p.GetGeneralZone(i, z, n); ++i) zones.push_back(z);
    arena = ZoneMetrics::Arena(p.GetOutline()->GetName());
    for (auto& zz : zones) rec.push_back(ZoneMetrics::Zone(zz->GetName()));
    const float m = p.GetMmPerPixel();
    if (m > 0) mm = m;
    overlap = p.OverlappingAreaRate;
    // The pixels allowed in a quarter second. At 20 mm/s and 1 mm per pixel this is 5; Step scales
    // it to the real length of the window.
    thr = p.MobilityThreshold * 0.25f / mm;
    struggle = p.StruggleUsage == 1;
    if (struggle) sthr = p.StruggleThresh;
    tp = p.TrackPosition;
  }
  int At(int x, int y) {
    for (std::size_t i = 0; i < zones.size(); ++i)
      if (zones[i]->PtInZone(x, y)) return static_cast<int>(i);
    return -1;
  }
  float Cov(int z, const TrackPoint& s) {
    return zones[static_cast<std::size_t>(z)]->GetCoverage(s.left, s.top, s.right, s.bottom,
                                                           s.area);
  }
  // Takes the first sample, which has no step. A good overlap makes its zone the last one validly
  // entered, with latency 0 but no visit, so the first visit time can be credited to it later.
  void First(const TrackPoint& s) {
    const int z = At(s.centreX, s.centreY);
    if (z >= 0 && Cov(z, s) >= overlap) {
      rec[z].InZone = 1;
      rec[z].Latency = 0;
      rec[z].LatencyDistance = 0;
      last = z;
    }
    cur = z;
    win = 0;
  }
  // Here n is the number of the sample c, counted from 1, so the first step has n = 2. The sums
  // are compared byte for byte with the analyzer's, so the order of the additions and the mix of
  // float and double are part of the rules.
  void Step(int n, const TrackPoint& p, const TrackPoint& c) {
    const float P =
        static_cast<float>(std::sqrt(double(c.centreX - p.centreX) * (c.centreX - p.centreX) +
                                     double(c.centreY - p.centreY) * (c.centreY - p.centreY)));
    const float raw = c.time - p.time;
    // A step of more than 1 s adds nothing to durations, while one of exactly 1 s counts in full.
    // The visit timer uses raw and so includes the gaps.
    const float dt = raw > 1.0f ? 0.0f : raw;
    win += P;
    maxwin += P;
    act += c.activity;
    // Integer division gives 3 samples at 15 fps and 6 at 25 fps. At 3 fps it gives 0, which is
    // raised to 1 because n % 0 is undefined; without a frame rate there are no windows.
    const int w = fps > 0 ? std::max(1, fps / 4) : 0;
    if (w > 0 && n % w == 0) {
      const float wt = float(w) / float(fps);
      const float t = thr * (wt / 0.25f);
      // The state changes only at the end of a window and holds for the samples in between.
      state = 0;
      if (win <= t) {
        state = 1;
        arena.Immobility += wt;
        // The window already includes the current step P, which joins the distance only further
        // down, so the difference can fall below 0, most simply in the first window.
        arena.Distance = std::max(0.0f, arena.Distance - win);
        // At this point cur is still the zone of the sample before. The whole window goes to that
        // zone, even if the animal crossed several zones during it.
        if (cur >= 0) {
          rec[cur].Immobility += wt;
          rec[cur].Distance = std::max(0.0f, rec[cur].Distance - win);
        }
        maxwin = std::max(0.0f, maxwin - win);
      } else if (struggle && win >= 2 * t && act > sthr) {
        // Struggling needs at least twice the immobility limit in movement and an activity summed
        // over the window, not averaged, above its threshold.
        state = 2;
        arena.StruggleDuration += wt;
        if (cur >= 0) rec[cur].StruggleDuration += wt;
      }
      win = 0;
      act = 0;
    }
    // This has to follow the immobility test: where both windows end on the same sample, as at 24
    // with 12 fps, the immobile pixels must be gone before the maximum is taken. The sum stays in
    // pixels per 2 s until finalisation.
    if (fps > 0 && n % (fps * 2) == 0) {
      if (maxwin > arena.MaxSpeed) arena.MaxSpeed = maxwin;
      maxwin = 0;
    }
    arena.Duration += dt;
    arena.Distance += P;
    const int z = At(c.centreX, c.centreY);
    if (z == -1) {
      // In no zone the visit timer stands still, and neither time nor distance goes to a zone.
      if (cur >= 0) rec[cur].InZone = -1;
    } else if (z == cur) {
      visit += raw;
      rec[z].Distance += P;
      rec[z].Duration += dt;
      // 0 means that the animal is inside but its entry is not yet valid. The test runs again at
      // each further sample in the zone until it passes.
      if (rec[z].InZone == 0) {
        const bool head = tp != 1 || zones[z]->PtInZone(c.headX, c.headY);
        if (head && Cov(z, c) > overlap) {
          // A valid entry closes the visit of the zone entered before, which may be this same zone
          // after a trip outside. The first leave time is therefore the moment of the next valid
          // entry, not of crossing the border.
          if (last >= 0) {
            if (visit > rec[last].MaxVisitDuration) rec[last].MaxVisitDuration = visit;
            if (visit < rec[last].MinVisitDuration) rec[last].MinVisitDuration = visit;
            if (rec[last].FirstLeaveTime == -1) rec[last].FirstLeaveTime = c.time;
          }
          visit = 0;
          last = z;
          rec[z].InZone = 1;
          // A zone that held the first sample already has latency 0 and keeps it when it is
          // entered again. The latency distance includes the current step, added to the arena
          // above.
          if (rec[z].Visits == 0 && rec[z].Latency == -1) {
            rec[z].Latency = c.time;
            rec[z].LatencyDistance = mm * arena.Distance;
          }
          rec[z].Visits += 1;
        }
      }
    } else {
      // A change of zone only marks the entry as pending, so a valid entry takes at least two
      // samples in a row. The time of this step goes to no zone; coming from no zone, half of its
      // length is credited to none either.
      visit += raw;
      rec[z].InZone = 0;
      rec[z].Distance += P / 2;
      if (cur >= 0) rec[cur].Distance += P / 2;
    }
    cur = z;
  }
};

}  // namespace

TEST(TrackAnalyzerTest, StepsMatchAPlainTranscription) {
  for (unsigned seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    // 3 fps reaches the case of one-sample windows; 15, 25 and 30 do not divide by 4, so their
    // windows are shorter than a quarter second.
    const int rates[] = {15, 25, 30, 3, 12, 8};
    Rig rig(rates[seed % 6]);
    rig.platform.TrackPosition = static_cast<int>(seed % 2);
    rig.platform.StruggleUsage = seed % 4 < 2 ? 1 : 0;
    rig.platform.StruggleThresh = 0.5f;
    rig.platform.MobilityThreshold = 30.0f + static_cast<float>(seed);
    rig.platform.OverlappingAreaRate = 0.3f + 0.05f * static_cast<float>(seed % 8);
    if (seed % 3 == 0) rig.AddGrid(3, 3);
    rig.platform.AddGeneralZone(Rect("R", 40, 40, 130, 110));
    CShapeRef ellipse(new CEllipseShape(RGB(0, 0, 255), 120, 120, 180, 180));
    ellipse->SetName("优先");
    rig.platform.AddPriorityZone(ellipse);
    const std::vector<POINT> star = {{20, 200}, {90, 210}, {60, 280}, {30, 260}};
    CShapeRef polygon(new CPolygonShape(RGB(0, 255, 0), star));
    polygon->SetName("多边形");
    polygon->SetClosed(true);
    rig.platform.AddGeneralZone(polygon);

    std::uniform_int_distribution<int> step(-9, 9), half(1, 12), pause(0, 40), hd(-8, 8);
    std::uniform_real_distribution<float> activity(0.0f, 1.0f);
    std::vector<TrackPoint> points;
    int x = 100, y = 100;
    float t = 0.0f;
    for (int i = 0; i < 3000; ++i) {
      if (pause(random) > 2) {
        x = std::clamp(x + step(random), 0, 300);
        y = std::clamp(y + step(random), 0, 300);
      }
      t += pause(random) == 0 ? 1.5f : 1.0f / static_cast<float>(rig.track.FrameRate);
      const int h = half(random);
      // The draws stand in one argument list, and C++ leaves their order to the compiler. Both
      // sides read the stored points, so the comparison does not depend on it.
      points.push_back(TrackPoint::Make(t, activity(random), x, y, 0, x + hd(random),
                                        y + hd(random), x, y, 0, x - h, y - h, x + h, y + h,
                                        3 * h * h, 0));
    }
    // The sums before finalisation, step by step.
    CTrackAnalyzer l(&rig.platform, rig.samples);
    l.Reset(rig.track, rig.samples, rig.events);
    Reference ref(rig.platform, rig.track.FrameRate);
    for (std::size_t i = 0; i < points.size(); ++i) {
      rig.samples.Add(points[i]);
      l.ProcessNewPoint(rig.track);
      if (i == 0)
        ref.First(points[0]);
      else
        ref.Step(static_cast<int>(i) + 1, points[i - 1], points[i]);
      // The state is compared after each sample, so a difference stops the test at the step where
      // it arises rather than showing up in the final sums.
      ASSERT_EQ(l.GetState(), ref.state) << i;
    }
    const ZoneMetrics ar = l.GetArenaMetrics();
    EXPECT_EQ(std::memcmp(&ar, &ref.arena, sizeof ar), 0);
    for (int z = 0; z < l.GetZoneCount(); ++z) {
      const ZoneMetrics m = l.GetZoneMetrics(z);
      EXPECT_EQ(std::memcmp(&m, &ref.rec[static_cast<std::size_t>(z)], sizeof m), 0) << m.GetName();
    }
  }
}

// The acquisition page reloads the parameters of the running analyzer when
// the immobility speed, overlap rate or ruler changes: the next steps must
// judge with the new values.
TEST(TrackAnalyzerTest, ReloadedParametersReachTheLiveStep) {
  Rig rig(12);                             // windows of 3 samples, 0.25 s
  rig.platform.MobilityThreshold = 10.0f;  // 2.5 px per window; the walk makes 6
  CTrackAnalyzer analyzer(&rig.platform, rig.samples);
  analyzer.Reset(rig.track, rig.samples, rig.events);
  // The index sets both time and place, so a second call carries on the same walk without a jump.
  auto feed = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      rig.samples.Add(Sample(static_cast<float>(i) / 12.0f, 50 + 2 * i, 100));
      analyzer.ProcessNewPoint(rig.track);
    }
  };
  feed(0, 13);
  EXPECT_EQ(analyzer.GetArenaMetrics().Immobility, 0.0f);
  rig.platform.MobilityThreshold = 40.0f;  // 10 px per window
  // The window ending at sample 15 began before this reload with sample 13, yet it is judged whole
  // by the new limit: 6 px against 10. Four windows of 0.25 s then give 1 s.
  analyzer.LoadParameters();
  feed(13, 25);  // windows end at samples 15, 18, 21 and 24
  EXPECT_EQ(analyzer.GetState(), CMetricStepper::kImmobile);
  EXPECT_FLOAT_EQ(analyzer.GetArenaMetrics().Immobility, 1.0f);
}

// A new live test of the same track starts without the trigger latency of
// the test before; a platform without a trigger then reports the new test's
// duration.
TEST(TrackAnalyzerTest, RetestDoesNotKeepTheFormerTriggerLatency) {
  Rig rig;
  rig.platform.AddGeneralZone(Rect("A", 0, 0, 100, 100));
  CTrackAnalyzer analyzer(&rig.platform, rig.samples);
  rig.RunLive(analyzer, {Sample(0.0f, 50, 50), Sample(0.1f, 60, 50)}, 3.0f);
  EXPECT_EQ(analyzer.GetEventOptionChecker().GetFirstFiringTime(), 3.0f);
  // The same analyzer runs again on purpose. A first firing time left over from the run before
  // would show 3 s here instead of 5 s.
  rig.RunLive(analyzer, {Sample(0.0f, 50, 50), Sample(0.1f, 60, 50)}, 5.0f);
  EXPECT_EQ(analyzer.GetEventOptionChecker().GetFirstFiringTime(), 5.0f);
}
