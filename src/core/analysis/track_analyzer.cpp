/*
 * Computes the metrics of a whole track, either live or from stored samples, through the same
 * stepper. Live use starts with Reset, and ProcessNewPoint is then called once after each sample
 * is added to the buffer. Recompute rebuilds everything, steps through a buffer and ends with
 * Finalize, which converts units and fills in latencies that were never set. Until then the
 * records hold raw pixel totals. The zone records and the zone index share one numbering, so Build
 * and Clear always change them together.
 */
#include "core/analysis/track_analyzer.h"

#include "core/analysis/platform_reader.h"
#include "core/model/event_log.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"

namespace kestrova {

CTrackAnalyzer::CTrackAnalyzer(const CPlatformSetting* platform, const CTrackPointBuffer& samples)
    : m_pPlatform(platform), m_samples(samples), m_arena(ZoneMetrics::Arena("")) {
  Build();
}

CTrackAnalyzer::~CTrackAnalyzer() = default;

void CTrackAnalyzer::LoadParameters() {
  m_params = AnalysisParameters::FromPlatform(m_pPlatform);
  // A test under way judges its remaining samples with the new values.
  if (m_stepper) m_stepper->SetParameters(m_params);
}

// Parameters come first because the interest analyzers are constructed with them. The stepper is
// dropped at the end, so values of an earlier pass cannot leak into the new records.
void CTrackAnalyzer::Build() {
  LoadParameters();
  m_zoneIndex.Build(m_pPlatform);
  m_arena = ZoneMetrics::Arena(m_pPlatform ? OutlineNameOf(*m_pPlatform) : std::string());
  m_zones.clear();
  m_zones.reserve(static_cast<std::size_t>(m_zoneIndex.GetCount()));
  for (int i = 0; i < m_zoneIndex.GetCount(); ++i)
    m_zones.push_back(ZoneMetrics::Zone(m_zoneIndex.GetName(i)));
  m_interest.clear();
  if (m_pPlatform) {
    for (CShapeRef& zone : InterestZonesOf(*m_pPlatform)) {
      if (!zone) continue;
      m_interest.push_back(std::make_unique<CInterestAreaAnalyzer>(zone, m_params.mmPerPixel,
                                                                   m_params.trackPosition));
    }
  }
  m_bHasTrigger = m_pPlatform != nullptr && HasTrigger(*m_pPlatform);
  m_stepper.reset();
}

void CTrackAnalyzer::Clear() {
  m_zones.clear();
  m_zoneIndex.Clear();
  m_interest.clear();
  m_stepper.reset();
}

// Points into m_zones and is therefore made anew for a pass or a sample; a rebuild may move the
// records.
MetricTargets CTrackAnalyzer::Targets() {
  MetricTargets t;
  t.arena = &m_arena;
  t.zones = m_zones.data();
  t.interest = &m_interest;
  return t;
}

void CTrackAnalyzer::StartPass() {
  m_stepper = std::make_unique<CMetricStepper>(m_params, m_zoneIndex, m_nFrameRate, StepRules{});
}

// Also empties the caller's sample buffer and event log.
void CTrackAnalyzer::Reset(const CTrackRecord& track, CTrackPointBuffer& samples,
                           CEventLog& events) {
  Clear();
  Build();
  samples.Clear();
  events.Clear();
  m_events.clear();
  m_bTriggerFired = false;
  // Must be set before StartPass, since the stepper fixes its window sizes when it is constructed.
  m_nFrameRate = track.FrameRate;
  StartPass();
  if (m_bHasTrigger) {
    m_checker.Bind(m_pPlatform);
  } else {
    // Without a trigger the latency becomes this test's duration, not the
    // one an earlier test of the track left behind.
    m_checker.SetFirstFiringTime(-1.0f);
  }
}

// Returns true when the newest sample produced an event. The buffer count serves as the sample's
// number, so a sample passed over would lose its step and might skip the end of a window.
bool CTrackAnalyzer::ProcessNewPoint(const CTrackRecord& track) {
  m_events.clear();
  m_bTriggerFired = false;
  const int n = m_samples.GetCount();
  if (n == 0) return false;
  // Build leaves no stepper, so one is made here if Reset has not been called since.
  if (!m_stepper) {
    m_nFrameRate = track.FrameRate;
    StartPass();
  }
  m_zoneIndex.Refresh();
  MetricTargets targets = Targets();
  const TrackPoint& c = *m_samples.GetAt(n - 1);
  // The first sample has no predecessor: it sets the starting zone, and neither the trigger nor
  // the interest areas are checked.
  if (n == 1) {
    m_stepper->Start(c, targets);
    return false;
  }
  // The firing sample ends the test but stays in the stored track, so it is
  // stepped like any other: the stored metrics are then what a recompute of
  // the stored samples gives, and the arena's duration is the track's.
  if (m_bHasTrigger && m_checker.Evaluate(c.centreX, c.centreY, c.headX, c.headY, c.left, c.top,
                                          c.right, c.bottom, c.area, c.time)) {
    m_events.push_back(AnalysisEvent::Make(AnalysisEvent::kContact, kTriggerEventText, c.time,
                                           m_checker.GetHeldTime()));
    m_bTriggerFired = true;
  }
  m_stepper->Step(n, *m_samples.GetAt(n - 2), c, targets, &m_events);
  return !m_events.empty();
}

void CTrackAnalyzer::Recompute(const CTrackRecord& track) { Recompute(track, m_samples); }

// Does not evaluate the trigger, so a firing time already held by the checker survives. An empty
// buffer leaves fresh records that are not finalised.
void CTrackAnalyzer::Recompute(const CTrackRecord& track, const CTrackPointBuffer& samples) {
  Clear();
  Build();
  m_events.clear();
  m_bTriggerFired = false;
  m_nFrameRate = track.FrameRate;
  StartPass();
  const int count = samples.GetCount();
  if (count == 0) return;
  MetricTargets targets = Targets();
  const TrackPoint* s = samples.GetData();
  m_stepper->Start(s[0], targets);
  // k + 1 equals the buffer count ProcessNewPoint saw for the same sample, so the windows end
  // where they did live.
  for (int k = 1; k < count; ++k) m_stepper->Step(k + 1, s[k - 1], s[k], targets, nullptr);
  Finalize(track);
}

void CTrackAnalyzer::Finalize(const CTrackRecord& track) {
  const float d = track.TrackDuration;
  const int count = GetZoneCount();
  // Runs while distances are still in pixels. The arena is finalised next, as the zone rates and
  // the latency distance below use its total in mm.
  if (ZonesCoverArena()) CMetricStepper::DistributeUnassigned(m_arena, m_zones.data(), count);
  CMetricStepper::FinalizeArena(m_arena, m_params);
  for (ZoneMetrics& zone : m_zones) {
    CMetricStepper::FinalizeZone(zone, m_arena, m_params);
    // A zone never entered gets the whole track's duration and distance as its latency. A zone
    // occupied from the start already has latency 0 and keeps it.
    if (zone.Visits == 0 && zone.Latency == -1.0f) {
      zone.Latency = d;
      zone.LatencyDistance = m_arena.Distance;
    }
    // A zone that was occupied but never left gets the track's duration, one without any time gets
    // 0.
    if (zone.FirstLeaveTime == -1.0f) zone.FirstLeaveTime = zone.Duration != 0.0f ? d : 0.0f;
  }
  for (auto& analyzer : m_interest) analyzer->FinishLatencies(d);
  // Without a firing, the trigger latency is the track's duration too.
  if (m_checker.GetFirstFiringTime() == -1.0f) m_checker.SetFirstFiringTime(d);
}

void CTrackAnalyzer::PrepareZones(const CPlatformSetting* platform) {
  if (platform == nullptr) return;
  std::vector<CShapeRef> zones = PriorityZonesOf(*platform);
  const std::vector<CShapeRef> general = GeneralZonesOf(*platform);
  const std::vector<CShapeRef> interest = InterestZonesOf(*platform);
  zones.insert(zones.end(), general.begin(), general.end());
  zones.insert(zones.end(), interest.begin(), interest.end());
  zones.push_back(OutlineOf(*platform));
  // The scan lines normalise a zone and build its mask; counting one pixel
  // builds the coverage table.
  for (const CShapeRef& zone : zones) {
    if (!zone) continue;
    // The results are dropped; both calls are made for what they build inside the shape.
    zone->GetScanLines();
    zone->CountInside(0, 0, 1, 1);
  }
}

bool CTrackAnalyzer::ZonesCoverArena() const { return kestrova::ZonesCoverArena(m_pPlatform); }

// The arena is tried first and so wins if a zone has the same name. On false, out is unchanged.
bool CTrackAnalyzer::FindMetricsByName(const std::string& name, ZoneMetrics& out) const {
  const ZoneMetrics probe = ZoneMetrics::Arena(name);
  if (m_arena.HasSameName(probe)) {
    out = m_arena;
    return true;
  }
  for (const ZoneMetrics& zone : m_zones) {
    if (zone.HasSameName(probe)) {
      out = zone;
      return true;
    }
  }
  return false;
}

// Replaces the whole record of the first match, in the same order as the lookup; a name without a
// match is ignored.
void CTrackAnalyzer::StoreMetricsByName(const ZoneMetrics& record) {
  if (m_arena.HasSameName(record)) {
    m_arena = record;
    return;
  }
  for (ZoneMetrics& zone : m_zones) {
    if (zone.HasSameName(record)) {
      zone = record;
      return;
    }
  }
}

// Outside all zones, or before a pass has begun, the arena's name stands in.
std::string CTrackAnalyzer::CurrentZoneName() const {
  const int z = m_stepper ? m_stepper->GetCurrentZone() : -1;
  if (z < 0 || z >= m_zoneIndex.GetCount()) return m_arena.GetName();
  return m_zoneIndex.GetName(z);
}

CInterestAreaAnalyzer* CTrackAnalyzer::GetInterestAreaAnalyzer(int i) {
  if (i < 0 || i >= GetInterestAreaCount()) return nullptr;
  return m_interest[static_cast<std::size_t>(i)].get();
}

const CInterestAreaAnalyzer* CTrackAnalyzer::GetInterestAreaAnalyzer(int i) const {
  if (i < 0 || i >= GetInterestAreaCount()) return nullptr;
  return m_interest[static_cast<std::size_t>(i)].get();
}

InterestAreaResults CTrackAnalyzer::GetInterestAreaResults(int i) const {
  const CInterestAreaAnalyzer* analyzer = GetInterestAreaAnalyzer(i);
  return analyzer ? analyzer->GetResults() : InterestAreaResults();
}

float CTrackAnalyzer::ZoneOverlapRatio(int i, int left, int top, int right, int bottom,
                                       int area) const {
  if (i < 0 || i >= m_zoneIndex.GetCount()) return 0.0f;
  return m_zoneIndex.Coverage(i, left, top, right, bottom, area);
}

// Decides whether time outside the zones may be shared out among them. Hidden zones rule it out,
// and a single general zone of one of the three kinds below settles it without measuring.
// Otherwise the general zones' summed area is compared with the outline's.
bool ZonesCoverArena(const CPlatformSetting* platform) {
  if (platform == nullptr || HiddenZoneCountOf(*platform) > 0) return false;
  const std::vector<CShapeRef> normal = GeneralZonesOf(*platform);
  for (const CShapeRef& zone : normal) {
    if (!zone) continue;
    const int kind = zone->GetKind();
    if (kind == SHAPE_GRID_CELL || kind == SHAPE_ELLIPSE_QUARTER || kind == SHAPE_RING_SECTOR)
      return true;
  }
  const CShapeRef outline = OutlineOf(*platform);
  if (!outline) return false;
  const int outlineArea = outline->GetArea();
  // An outline without area cannot be covered (and must not be divided by).
  if (outlineArea <= 0) return false;
  double sum = 0.0;
  for (const CShapeRef& zone : normal) {
    if (zone) sum += zone->GetArea();
  }
  // Exactly 95 percent is not enough: with an outline of 1000, a sum of 950 fails and 960 passes.
  return static_cast<float>(sum / outlineArea) > 0.95f;
}

}  // namespace kestrova
