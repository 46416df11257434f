// CMetricStepper: the one step rule behind the live step, the whole-track
// recompute and the time segments, so the three cannot drift apart. It holds
// the working values of one pass (current zone, visit timer, windows, state)
// and adds each sample to a set of records.
//
// The passes differ only where their rules say so (StepRules): the whole
// track caps a gap of more than 1 s to no duration and measures latencies;
// a segment counts gaps in full, takes its latencies from the whole track,
// and does not count a return from no zone into the zone last visited as a
// new entry.
//
// Immobility and struggling are decided per window of frame rate / 4 samples
// and credited with the window's real time (its samples / frame rate); below
// 4 frames per second each sample is its own window. Without a frame rate no
// window is judged and no maximum speed is taken.
#pragma once

#include <memory>
#include <vector>

#include "core/analysis/analysis_event.h"
#include "core/analysis/analysis_parameters.h"
#include "core/model/track_point.h"
#include "core/model/zone_metrics.h"

namespace kestrova {

class CInterestAreaAnalyzer;
class CZoneIndex;

struct StepRules {
  bool capGaps = true;       // a gap over 1 s adds no duration
  bool latencies = true;     // entries set latencies and first leave times
  bool keepReentry = false;  // no new entry on returning to the last zone from none
};

// The records one pass writes into.
struct MetricTargets {
  ZoneMetrics* arena = nullptr;
  ZoneMetrics* zones = nullptr;  // one per zone of the index
  std::vector<std::unique_ptr<CInterestAreaAnalyzer>>* interest = nullptr;
};

class CMetricStepper {
 public:
  enum : int { kMoving = 0, kImmobile = 1, kStruggling = 2 };

  CMetricStepper(const AnalysisParameters& params, CZoneIndex& zones, int frameRate,
                 StepRules rules);

  // The first sample of a pass: its zone becomes current, and validly entered
  // when its box lies in the zone at least at the overlap rate.
  void Start(const TrackPoint& first, MetricTargets& targets);
  // Sample n (counted from 1) after its predecessor. Events are appended when
  // a vector is given.
  void Step(int n, const TrackPoint& prev, const TrackPoint& cur, MetricTargets& targets,
            std::vector<AnalysisEvent>* events);

  // New thresholds, overlap rate and scale for the samples still to come.
  void SetParameters(const AnalysisParameters& params);

  int GetCurrentZone() const { return m_nCurrentZone; }
  int GetState() const { return m_nState; }
  int GetWindowSize() const { return m_nWindow; }

  // The finalisation shared by the whole track and the segments.
  static void FinalizeArena(ZoneMetrics& arena, const AnalysisParameters& params);
  static void FinalizeZone(ZoneMetrics& zone, const ZoneMetrics& arena,
                           const AnalysisParameters& params);
  // Time and distance outside every zone, shared out in proportion to what
  // each zone holds (pixel distances, before the conversion to mm).
  static void DistributeUnassigned(ZoneMetrics& arena, ZoneMetrics* zones, int count);

 private:
  void ValidEntry(int z, const TrackPoint& cur, MetricTargets& targets,
                  std::vector<AnalysisEvent>* events);

  AnalysisParameters m_params;
  CZoneIndex& m_zones;
  int m_nFrameRate;
  int m_nWindow;        // samples per immobility window, 0 for none
  float m_fWindowTime;  // seconds one window lasts
  // The immobility distance for one window: the threshold speed over the
  // window's real time (the stored threshold is for a quarter second).
  float m_fWindowThreshold = 0.0f;
  int m_nMaxSpeedWindow;  // samples per max-speed window, 0 for none
  StepRules m_rules;

  int m_nCurrentZone = -1;
  float m_fWindowDistance = 0.0f;
  int m_nState = kMoving;
  float m_fVisitTimer = 0.0f;
  int m_nLastValidZone = -1;
  float m_fMaxSpeedWindow = 0.0f;
  float m_fActivitySum = 0.0f;
  int m_nLastZoneVisited = -1;  // segments: zone of the latest sample in a zone
};

}  // namespace kestrova
