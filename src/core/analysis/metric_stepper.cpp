/*
 * Adds up distance, time, visits, immobility and speed sample by sample, into records supplied by
 * the caller. Start places the first sample, Step takes the later ones in order, and ValidEntry
 * runs from Step once a pending zone entry is confirmed. The running Distance totals stay in
 * pixels during the pass. Afterwards DistributeUnassigned comes first where it is wanted, then
 * FinalizeArena, then FinalizeZone, because the later stages rely on the units and totals left by
 * the earlier ones.
 */
#include "core/analysis/metric_stepper.h"

#include <algorithm>
#include <cmath>

#include "core/analysis/interest_area_analyzer.h"
#include "core/analysis/zone_index.h"

namespace kestrova {

CMetricStepper::CMetricStepper(const AnalysisParameters& params, CZoneIndex& zones, int frameRate,
                               StepRules rules)
    : m_params(params), m_zones(zones), m_nFrameRate(frameRate), m_rules(rules) {
  if (frameRate > 0) {
    // The division rounds down, so a window is rarely an exact quarter second: 30 frames per
    // second give 7 samples, or 7 / 30 = 0.233 s.
    m_nWindow = std::max(1, frameRate / 4);
    m_fWindowTime = static_cast<float>(m_nWindow) / static_cast<float>(frameRate);
    m_nMaxSpeedWindow = frameRate * 2;
  } else {
    m_nWindow = 0;
    m_fWindowTime = 0.0f;
    m_nMaxSpeedWindow = 0;
  }
  SetParameters(params);
}

void CMetricStepper::SetParameters(const AnalysisParameters& params) {
  m_params = params;
  // For 7 samples at 30 frames per second the factor is 0.933, so 10 px becomes 9.33 px. A window
  // already under way is judged by the new value.
  m_fWindowThreshold = m_nWindow > 0 ? params.immobilityThreshold * (m_fWindowTime / 0.25f) : 0.0f;
}

void CMetricStepper::Start(const TrackPoint& first, MetricTargets& targets) {
  const int z = m_zones.ZoneAtPoint(first.centreX, first.centreY);
  if (z >= 0 && m_zones.Coverage(z, first.left, first.top, first.right, first.bottom, first.area) >=
                    m_params.overlapRate) {
    ZoneMetrics& zone = targets.zones[z];
    // Starting inside a zone does not raise Visits. The latency of 0 keeps a later entry from
    // setting one, since ValidEntry looks for -1.
    zone.InZone = 1;
    if (m_rules.latencies) {
      zone.Latency = 0.0f;
      zone.LatencyDistance = 0.0f;
    }
    m_nLastValidZone = z;
  }
  m_nCurrentZone = z;
  m_fWindowDistance = 0.0f;
}

// Closes the visit of the last validly entered zone, which may be z itself after a return, and
// opens one in z. The old zone's first leave time is therefore the time of this entry, not of the
// sample that crossed its edge.
void CMetricStepper::ValidEntry(int z, const TrackPoint& cur, MetricTargets& targets,
                                std::vector<AnalysisEvent>* events) {
  ZoneMetrics& zone = targets.zones[z];
  if (m_nLastValidZone >= 0) {
    ZoneMetrics& last = targets.zones[m_nLastValidZone];
    last.MaxVisitDuration = std::max(last.MaxVisitDuration, m_fVisitTimer);
    last.MinVisitDuration = std::min(last.MinVisitDuration, m_fVisitTimer);
    if (m_rules.latencies && last.FirstLeaveTime == -1.0f) last.FirstLeaveTime = cur.time;
  }
  m_fVisitTimer = 0.0f;
  m_nLastValidZone = z;
  zone.InZone = 1;
  if (m_rules.latencies && zone.Visits == 0 && zone.Latency == -1.0f) {
    zone.Latency = cur.time;
    // Converted here because the finalisers scale Distance but leave LatencyDistance alone.
    zone.LatencyDistance = m_params.mmPerPixel * targets.arena->Distance;
  }
  ++zone.Visits;
  if (events) {
    events->push_back(AnalysisEvent::Make(AnalysisEvent::kZoneEntry,
                                          "进入区域:" + m_zones.GetName(z), cur.time, 0.0f));
  }
}

void CMetricStepper::Step(int n, const TrackPoint& p, const TrackPoint& c, MetricTargets& targets,
                          std::vector<AnalysisEvent>* events) {
  ZoneMetrics& arena = *targets.arena;

  if (targets.interest) {
    for (auto& analyzer : *targets.interest) {
      const int result = analyzer->Update(c.centreX, c.centreY, c.headX, c.headY, c.left, c.top,
                                          c.right, c.bottom, c.area, c.time);
      if (result == CInterestAreaAnalyzer::kNothing || !events) continue;
      const char* prefix =
          result == CInterestAreaAnalyzer::kBodyContact ? "进入感兴趣区域:" : "头部进入感兴趣区域:";
      events->push_back(AnalysisEvent::Make(AnalysisEvent::kContact, prefix + analyzer->GetName(),
                                            analyzer->GetLastContactStart(),
                                            analyzer->GetLastContactDuration()));
    }
  }

  const double dx = static_cast<double>(c.centreX) - p.centreX;
  const double dy = static_cast<double>(c.centreY) - p.centreY;
  const float step = static_cast<float>(std::sqrt(dx * dx + dy * dy));
  const float rawDt = c.time - p.time;
  // A capped gap of 1.5 s adds 0 s, while one of exactly 1 s still adds 1 s. The distance across
  // the gap and the visit timer count in full either way.
  const float dt = (m_rules.capGaps && rawDt > 1.0f) ? 0.0f : rawDt;

  m_fWindowDistance += step;
  m_fMaxSpeedWindow += step;
  m_fActivitySum += c.activity;

  // Steps begin at n = 2, so with a window of 7 the first one holds six steps but is credited in
  // full. The credit goes to the zone of the previous sample, as m_nCurrentZone is updated at the
  // end of the step.
  if (m_nWindow > 0 && n % m_nWindow == 0) {
    // With a threshold of 8 px, a window of up to 8 px is immobile, and one of 16 px or more is
    // struggling if the activity sum is high enough too. The state then holds until the next
    // window ends.
    m_nState = kMoving;
    ZoneMetrics* zone = m_nCurrentZone >= 0 ? &targets.zones[m_nCurrentZone] : nullptr;
    if (m_fWindowDistance <= m_fWindowThreshold) {
      m_nState = kImmobile;
      arena.Immobility += m_fWindowTime;
      // The window already includes this step, which the arena receives further down. With 10 px
      // before a window of four 1 px steps, the total goes from 13 to 9 and then back to 10.
      arena.Distance = std::max(0.0f, arena.Distance - m_fWindowDistance);
      if (zone) {
        zone->Immobility += m_fWindowTime;
        zone->Distance = std::max(0.0f, zone->Distance - m_fWindowDistance);
      }
      // The window may reach back before the last max-speed reset.
      m_fMaxSpeedWindow = std::max(0.0f, m_fMaxSpeedWindow - m_fWindowDistance);
    } else if (m_params.struggleUsage && m_fWindowDistance >= 2.0f * m_fWindowThreshold &&
               m_fActivitySum > m_params.struggleThreshold) {
      m_nState = kStruggling;
      arena.StruggleDuration += m_fWindowTime;
      if (zone) zone->StruggleDuration += m_fWindowTime;
    }
    m_fWindowDistance = 0.0f;
    m_fActivitySum = 0.0f;
  }

  // Checked after the immobility window, so drift is already taken out when both windows end on
  // the same sample.
  if (m_nMaxSpeedWindow > 0 && n % m_nMaxSpeedWindow == 0) {
    arena.MaxSpeed = std::max(arena.MaxSpeed, m_fMaxSpeedWindow);
    m_fMaxSpeedWindow = 0.0f;
  }

  arena.Duration += dt;
  arena.Distance += step;

  const int z = m_zones.ZoneAtPoint(c.centreX, c.centreY);
  if (z < 0) {
    // The flag is -1 outside, 0 while an entry awaits confirmation and 1 once it is valid. This
    // step counts for the arena but for no zone.
    if (m_nCurrentZone >= 0) targets.zones[m_nCurrentZone].InZone = -1;
  } else if (z == m_nCurrentZone) {
    ZoneMetrics& zone = targets.zones[z];
    m_fVisitTimer += rawDt;
    zone.Distance += step;
    zone.Duration += dt;
    // The crossing sample sets 0, so confirmation comes one sample later at the earliest and is
    // retried while the centre stays in the zone.
    if (zone.InZone == 0) {
      const bool headIn = m_params.trackPosition != 1 || m_zones.Contains(z, c.headX, c.headY);
      if (headIn &&
          m_zones.Coverage(z, c.left, c.top, c.right, c.bottom, c.area) > m_params.overlapRate) {
        ValidEntry(z, c, targets, events);
      }
    }
  } else {
    ZoneMetrics& zone = targets.zones[z];
    m_fVisitTimer += rawDt;
    const bool fromNowhere = m_nCurrentZone < 0;
    // On a segment's return the flag stays at -1, which fails the test for 0 above, so no visit is
    // counted.
    if (!(m_rules.keepReentry && fromNowhere && z == m_nLastZoneVisited)) zone.InZone = 0;
    // A crossing of 6 px gives 3 px to both zones. Coming from no zone, the other half stays
    // unassigned, and the time of a crossing goes to no zone at all.
    zone.Distance += step / 2.0f;
    if (m_nCurrentZone >= 0) targets.zones[m_nCurrentZone].Distance += step / 2.0f;
  }
  if (z >= 0) m_nLastZoneVisited = z;
  m_nCurrentZone = z;
}

void CMetricStepper::FinalizeArena(ZoneMetrics& arena, const AnalysisParameters& params) {
  // Clamp first, so the swimming time is never negative.
  arena.Immobility = std::min(arena.Immobility, arena.Duration);
  if (params.struggleUsage) {
    arena.SwimmingDuration =
        std::max(0.0f, arena.Duration - arena.StruggleDuration - arena.Immobility);
  }
  // Scales in place, so a record must be finalised just once.
  arena.Distance *= params.mmPerPixel;
  if (arena.Duration != 0.0f) {
    arena.Speed = arena.Distance / arena.Duration;
    arena.StillDurationRate = arena.Immobility / arena.Duration * 100.0f;
  }
  // The sum spans 2 s, hence the half: 400 px at 0.5 mm per pixel is 200 mm, or 100 mm/s.
  arena.MaxSpeed = arena.MaxSpeed * params.mmPerPixel * 0.5f;
}

// Needs the finalised arena, so that both distances are in mm when the rate is taken. A zero total
// leaves its rate unchanged.
void CMetricStepper::FinalizeZone(ZoneMetrics& zone, const ZoneMetrics& arena,
                                  const AnalysisParameters& params) {
  zone.Distance *= params.mmPerPixel;
  zone.Immobility = std::min(zone.Immobility, zone.Duration);
  if (params.struggleUsage) {
    zone.SwimmingDuration = std::max(0.0f, zone.Duration - zone.StruggleDuration - zone.Immobility);
  }
  if (arena.Distance != 0.0f) zone.DistanceRate = zone.Distance / arena.Distance * 100.0f;
  if (arena.Duration != 0.0f) zone.DurationRate = zone.Duration / arena.Duration * 100.0f;
  if (arena.Immobility != 0.0f)
    zone.StillDurationRate = zone.Immobility / arena.Immobility * 100.0f;
  if (zone.Duration != 0.0f) zone.Speed = zone.Distance / zone.Duration;
  // A zone occupied from the first sample can have a recorded visit while Visits is still 0, so
  // the marker values are tested as well.
  if (zone.Visits == 0) {
    if (zone.MaxVisitDuration == -10000.0f) zone.MaxVisitDuration = 0.0f;
    if (zone.MinVisitDuration == 10000.0f) zone.MinVisitDuration = 0.0f;
  }
}

// With 30 s and 10 s in two zones and 60 s in the arena, the spare 20 s is split 15 to 5. The sums
// are fixed beforehand, so zone order does not matter, and a zone holding nothing receives
// nothing.
void CMetricStepper::DistributeUnassigned(ZoneMetrics& arena, ZoneMetrics* zones, int count) {
  float sumTime = 0.0f, sumDistance = 0.0f;
  for (int i = 0; i < count; ++i) {
    sumTime += zones[i].Duration;
    sumDistance += zones[i].Distance;
  }
  const float restTime = arena.Duration - sumTime;
  const float restDistance = arena.Distance - sumDistance;
  for (int i = 0; i < count; ++i) {
    ZoneMetrics& zone = zones[i];
    if (zone.Distance != 0.0f && sumDistance != 0.0f) {
      zone.Distance += zone.Distance / sumDistance * restDistance;
    }
    if (zone.Duration != 0.0f && sumTime != 0.0f) {
      zone.Duration += zone.Duration / sumTime * restTime;
    }
  }
}

}  // namespace kestrova
