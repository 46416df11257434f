/*
 * Checks the live metric engine in three ways. Random walks are fed point by point to both
 * CTrackAnalyzer and a simple reference model, and their states and sums must agree exactly. Two
 * smaller tests use hand-made tracks to show that parameters reloaded during a run affect the
 * following windows and that a second run forgets the first one's trigger time. The analyzer reads
 * samples from the rig, so a point is added there before ProcessNewPoint is called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "analysis/metric_stepper.h"
#include "analysis_rig.h"
#include "model/ellipse_shape.h"
#include "model/polygon_shape.h"

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// A plain transcription of the whole-track step rules (window time and
// threshold over the window's real time, max-speed window floored at 0),
// asking the zones themselves, without the remembered answers and box
// rejections the engine uses.
struct Reference {
  // Priority zones come before general ones, and At returns the first hit, so a priority zone wins
  // where two overlap. The entries of rec use the same indexes.
  std::vector<CShapeRef> zones;
  ZoneMetrics arena;
  std::vector<ZoneMetrics> rec;
  // Lengths are kept in pixels; mm converts them and stays 1 when the platform has no positive
  // scale, which also keeps the division for thr valid.
  float mm = 1, overlap = 0.8f, thr = 0;
  bool struggle = false;
  float sthr = 0;
  int tp = 0, fps = 0;
  // cur is the zone under the centre at the latest sample, -1 for none. last is the zone whose
  // entry was last accepted; it can differ from cur while a new zone is not yet accepted. state is
  // 0 for moving, 1 for immobile and 2 for struggling.
  int cur = -1, last = -1, state = 0;
  float win = 0, visit = 0, maxwin = 0, act = 0;

  explicit Reference(const CPlatformSetting& p, int frameRate) : fps(frameRate) {
    CShapeRef z;
    std::string n;
    for (int i = 0; p.GetPriorityZone(i, z, n); ++i) zones.push_back(z);
    for (int i = 0; p.GetGeneralZone(i, z, n); ++i) zones.push_back(z);
    arena = ZoneMetrics::Arena(p.GetOutline()->GetName());
    for (auto& zz : zones) rec.push_back(ZoneMetrics::Zone(zz->GetName()));
    const float m = p.GetMmPerPixel();
    if (m > 0) mm = m;
    overlap = p.OverlappingAreaRate;
    // Path in pixels allowed in a quarter second. A threshold of 10 at 1 mm per pixel gives 2.5.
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
  // A track that starts inside a zone gets latency 0 but no visit. Coverage equal to the limit is
  // enough here, while Step asks for more than the limit.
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
  // Takes the step from p to c, where n is the number of c counted from 1. The window is judged
  // before the step is credited to a zone, so cur still means the zone of p there.
  void Step(int n, const TrackPoint& p, const TrackPoint& c) {
    const float P = static_cast<float>(std::sqrt(double(c.centreX - p.centreX) * (c.centreX - p.centreX) +
                                                 double(c.centreY - p.centreY) * (c.centreY - p.centreY)));
    const float raw = c.time - p.time;
    // A gap of more than one second adds no duration, though visit below still takes the raw time.
    const float dt = raw > 1.0f ? 0.0f : raw;
    win += P;
    maxwin += P;
    act += c.activity;
    // Samples in a quarter second, rounded down but at least 1: 30 frames give 7, 15 give 3 and 3
    // give 1. Zero switches the windows off and avoids a modulo by zero.
    const int w = fps > 0 ? std::max(1, fps / 4) : 0;
    if (w > 0 && n % w == 0) {
      // Rounding makes the window shorter than a quarter second, so the threshold shrinks with it:
      // at 25 frames the window is 6 samples or 0.24 s, and the factor is 0.96.
      const float wt = float(w) / float(fps);
      const float t = thr * (wt / 0.25f);
      state = 0;
      if (win <= t) {
        state = 1;
        arena.Immobility += wt;
        arena.Distance = std::max(0.0f, arena.Distance - win);
        if (cur >= 0) {
          rec[cur].Immobility += wt;
          // The path of an immobile window is taken back. The zone may have been credited with
          // only part of it, hence the floor at 0.
          rec[cur].Distance = std::max(0.0f, rec[cur].Distance - win);
        }
        maxwin = std::max(0.0f, maxwin - win);
      } else if (struggle && win >= 2 * t && act > sthr) {
        // Struggling needs at least twice the immobility path and an activity sum above sthr
        // within the same window.
        state = 2;
        arena.StruggleDuration += wt;
        if (cur >= 0) rec[cur].StruggleDuration += wt;
      }
      win = 0;
      act = 0;
    }
    // MaxSpeed keeps the longest path of a two-second block, less the immobile windows in it.
    if (fps > 0 && n % (fps * 2) == 0) {
      if (maxwin > arena.MaxSpeed) arena.MaxSpeed = maxwin;
      maxwin = 0;
    }
    arena.Duration += dt;
    arena.Distance += P;
    const int z = At(c.centreX, c.centreY);
    if (z == -1) {
      // Outside every zone the step counts for the arena alone.
      if (cur >= 0) rec[cur].InZone = -1;
    } else if (z == cur) {
      visit += raw;
      rec[z].Distance += P;
      rec[z].Duration += dt;
      // InZone is 0 from the step that crossed into the zone until the entry is accepted, so
      // acceptance comes at the second sample inside at the earliest.
      if (rec[z].InZone == 0) {
        const bool head = tp != 1 || zones[z]->PtInZone(c.headX, c.headY);
        if (head && Cov(z, c) > overlap) {
          // A visit is closed only when the next entry is accepted, so its length and leave time
          // belong to last, not to z.
          if (last >= 0) {
            if (visit > rec[last].MaxVisitDuration) rec[last].MaxVisitDuration = visit;
            if (visit < rec[last].MinVisitDuration) rec[last].MinVisitDuration = visit;
            if (rec[last].FirstLeaveTime == -1) rec[last].FirstLeaveTime = c.time;
          }
          visit = 0;
          last = z;
          rec[z].InZone = 1;
          // Only the first entry sets the latency. A zone that First already gave latency 0 keeps
          // it, even though its Visits is still 0.
          if (rec[z].Visits == 0 && rec[z].Latency == -1) {
            rec[z].Latency = c.time;
            rec[z].LatencyDistance = mm * arena.Distance;
          }
          rec[z].Visits += 1;
        }
      }
    } else {
      visit += raw;
      rec[z].InZone = 0;
      // The crossing step is split between the two zones, and neither gets duration for it. A step
      // of 8 pixels gives 4 to each.
      rec[z].Distance += P / 2;
      if (cur >= 0) rec[cur].Distance += P / 2;
    }
    cur = z;
  }
};

}  // namespace

// The seed picks the frame rate, tracking position, struggle use and overlap limit, so the 16 runs
// mix the rules; seed 3, for example, runs at 3 frames, where each window is a single sample.
TEST(MetricsReviewTest, StepsMatchAPlainTranscription) {
  for (unsigned seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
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
      // About one step in 41 jumps by 1.5 s, which exercises the rule for gaps over one second.
      t += pause(random) == 0 ? 1.5f : 1.0f / static_cast<float>(rig.track.FrameRate);
      const int h = half(random);
      points.push_back(TrackPoint::Make(t, activity(random), x, y, 0, x + hd(random), y + hd(random),
                                        x, y, 0, x - h, y - h, x + h, y + h, 3 * h * h, 0));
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
      ASSERT_EQ(l.GetState(), ref.state) << i;
    }
    const ZoneMetrics ar = l.GetArenaMetrics();
    // Compared byte by byte, so the reference must do its float operations in the engine's order;
    // a sum that is merely close fails.
    EXPECT_EQ(std::memcmp(&ar, &ref.arena, sizeof ar), 0);
    for (int z = 0; z < l.GetZoneCount(); ++z) {
      const ZoneMetrics m = l.GetZoneMetrics(z);
      EXPECT_EQ(std::memcmp(&m, &ref.rec[static_cast<std::size_t>(z)], sizeof m), 0)
          << m.GetName();
    }
  }
}

// The acquisition page reloads the parameters of the running analyzer when
// the immobility speed, overlap rate or ruler changes: the next steps must
// judge with the new values.
TEST(MetricsReviewTest, ReloadedParametersReachTheLiveStep) {
  Rig rig(12);  // windows of 3 samples, 0.25 s
  rig.platform.MobilityThreshold = 10.0f;  // 2.5 px per window; the walk makes 6
  CTrackAnalyzer analyzer(&rig.platform, rig.samples);
  analyzer.Reset(rig.track, rig.samples, rig.events);
  auto feed = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      rig.samples.Add(Sample(static_cast<float>(i) / 12.0f, 50 + 2 * i, 100));
      analyzer.ProcessNewPoint(rig.track);
    }
  };
  // The upper bound is exclusive. Even the first window, which has only two steps or 4 pixels, is
  // above the 2.5 allowed.
  feed(0, 13);
  EXPECT_EQ(analyzer.GetArenaMetrics().Immobility, 0.0f);
  rig.platform.MobilityThreshold = 40.0f;  // 10 px per window
  analyzer.LoadParameters();
  feed(13, 25);  // windows end at samples 15, 18, 21 and 24
  EXPECT_EQ(analyzer.GetState(), CMetricStepper::kImmobile);
  // Four windows of 0.25 s, each with 6 pixels against the 10 now allowed.
  EXPECT_FLOAT_EQ(analyzer.GetArenaMetrics().Immobility, 1.0f);
}

// A new live test of the same track starts without the trigger latency of
// the test before; a platform without a trigger then reports the new test's
// duration.
TEST(MetricsReviewTest, RetestDoesNotKeepTheFormerTriggerLatency) {
  Rig rig;
  rig.platform.AddGeneralZone(Rect("A", 0, 0, 100, 100));
  CTrackAnalyzer analyzer(&rig.platform, rig.samples);
  rig.RunLive(analyzer, {Sample(0.0f, 50, 50), Sample(0.1f, 60, 50)}, 3.0f);
  EXPECT_EQ(analyzer.GetEventOptionChecker().GetFirstFiringTime(), 3.0f);
  // The same analyzer and track again, with a different length, so a value kept from the first run
  // would show as 3.
  rig.RunLive(analyzer, {Sample(0.0f, 50, 50), Sample(0.1f, 60, 50)}, 5.0f);
  EXPECT_EQ(analyzer.GetEventOptionChecker().GetFirstFiringTime(), 5.0f);
}
