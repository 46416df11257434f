// CTrackAnalyzer: the metrics of one track: one record for the whole arena,
// one per zone, the interest-zone results and the trigger latency.
//
// During a test the live step (ProcessNewPoint) runs once per detected sample
// and returns that sample's events; a refresh recomputes everything in one
// pass over the stored samples (Recompute). Both run the same step rule
// (CMetricStepper), so without a trigger a live test finalised gives exactly
// what a recompute of its samples gives. Finalize turns the sums into the
// stored metrics.
//
// The analyzer keeps the platform it was made with (not owned) and works on
// the shared sample buffer it is given; SetPlatform rebinds it, and the next
// Reset or Recompute rebuilds from the new platform.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis/analysis_event.h"
#include "core/analysis/analysis_parameters.h"
#include "core/analysis/event_option_checker.h"
#include "core/analysis/interest_area_analyzer.h"
#include "core/analysis/metric_stepper.h"
#include "core/analysis/zone_index.h"
#include "core/model/zone_metrics.h"

namespace kestrova {

class CEventLog;
class CPlatformSetting;
class CTrackPointBuffer;
class CTrackRecord;

class CTrackAnalyzer {
 public:
  CTrackAnalyzer(const CPlatformSetting* platform, const CTrackPointBuffer& samples);
  ~CTrackAnalyzer();
  CTrackAnalyzer(const CTrackAnalyzer&) = delete;
  CTrackAnalyzer& operator=(const CTrackAnalyzer&) = delete;

  void Build();
  void Clear();
  // Reads the thresholds, overlap rate and scale again; a live test under way
  // uses them from its next sample on.
  void LoadParameters();
  const CPlatformSetting* GetPlatform() const { return m_pPlatform; }
  void SetPlatform(const CPlatformSetting* platform) { m_pPlatform = platform; }

  // Prepares a live test: rebuilds, empties the shared samples and events,
  // takes the track's frame rate and binds the trigger when there is one
  // (without one the trigger latency starts again at -1).
  void Reset(const CTrackRecord& track, CTrackPointBuffer& samples, CEventLog& events);
  // The text of the trigger's event; the event's type (2) is a contact's.
  static constexpr const char* kTriggerEventText = "有效进入事件关联区域";

  // The live step on the newest sample; true when it made at least one event.
  bool ProcessNewPoint(const CTrackRecord& track);
  const std::vector<AnalysisEvent>& GetEvents() const { return m_events; }
  // Whether the last live step's events hold the trigger's firing: the test
  // ends on it, so it is told apart without reading its text.
  bool TriggerFired() const { return m_bTriggerFired; }
  // Sums into metrics; uses the track's duration.
  void Finalize(const CTrackRecord& track);
  // Rebuilds and runs the whole-track pass over the buffered samples. The
  // trigger is not evaluated: the checker keeps its latency.
  void Recompute(const CTrackRecord& track);
  // The same pass over samples of the caller's, so that analyzers of several
  // tracks can recompute at once, each from its own buffer.
  void Recompute(const CTrackRecord& track, const CTrackPointBuffer& samples);
  // Zones cache their masks and coverage tables on first use. Analyzers on
  // several threads share the platform's zones, so these are built here, on
  // one thread, before they start; afterwards the passes only read them.
  static void PrepareZones(const CPlatformSetting* platform);

  ZoneMetrics GetArenaMetrics() const { return m_arena; }
  void SetArenaMetrics(const ZoneMetrics& record) { m_arena = record; }
  ZoneMetrics GetZoneMetrics(int i) const { return m_zones[static_cast<std::size_t>(i)]; }
  int GetZoneCount() const { return static_cast<int>(m_zones.size()); }
  bool FindMetricsByName(const std::string& name, ZoneMetrics& out) const;
  void StoreMetricsByName(const ZoneMetrics& record);
  // The record of zone i in zone order; zones may share a name, so the stored
  // rows are put back by position as well.
  void SetZoneMetrics(int i, const ZoneMetrics& record) {
    if (i >= 0 && i < GetZoneCount()) m_zones[static_cast<std::size_t>(i)] = record;
  }
  std::string CurrentZoneName() const;
  int GetState() const { return m_stepper ? m_stepper->GetState() : CMetricStepper::kMoving; }
  int GetInterestAreaCount() const { return static_cast<int>(m_interest.size()); }
  CInterestAreaAnalyzer* GetInterestAreaAnalyzer(int i);
  const CInterestAreaAnalyzer* GetInterestAreaAnalyzer(int i) const;
  InterestAreaResults GetInterestAreaResults(int i) const;
  CEventOptionChecker& GetEventOptionChecker() { return m_checker; }
  const CEventOptionChecker& GetEventOptionChecker() const { return m_checker; }

  int ZoneAtPoint(int x, int y) { return m_zoneIndex.ZoneAtPoint(x, y); }
  float ZoneOverlapRatio(int i, int left, int top, int right, int bottom, int area) const;
  const CZoneIndex& GetZoneIndex() const { return m_zoneIndex; }
  const AnalysisParameters& GetParameters() const { return m_params; }
  int GetFrameRate() const { return m_nFrameRate; }
  // Whether the zones cover the arena, so time outside them is shared out.
  bool ZonesCoverArena() const;

 private:
  void StartPass();
  MetricTargets Targets();

  const CPlatformSetting* m_pPlatform;
  const CTrackPointBuffer& m_samples;
  CZoneIndex m_zoneIndex;
  ZoneMetrics m_arena;
  std::vector<ZoneMetrics> m_zones;
  std::vector<std::unique_ptr<CInterestAreaAnalyzer>> m_interest;
  AnalysisParameters m_params;
  int m_nFrameRate = 0;
  std::vector<AnalysisEvent> m_events;
  std::unique_ptr<CMetricStepper> m_stepper;
  bool m_bHasTrigger = false;
  bool m_bTriggerFired = false;
  CEventOptionChecker m_checker;
};

// The coverage test shared by the whole track and the segments: never with a
// hidden zone; always for generated cells; else the normal zones' areas must
// exceed 95 % of the outline's.
bool ZonesCoverArena(const CPlatformSetting* platform);

}  // namespace kestrova
