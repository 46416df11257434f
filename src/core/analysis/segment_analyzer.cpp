/*
 * Runs a separate metric pass over the samples of each time segment and keeps one set of records
 * per segment. Build sizes the records from the platform, SetTrack names the track and its
 * whole-track analyzer, and Run fills the records. Run copies latencies from the whole-track
 * analyzer, so that one must have finished its own pass beforehand. The segments share the zone
 * index and parameters, but nothing accumulated in one pass carries over to the next.
 */
#include "core/analysis/segment_analyzer.h"

#include "core/analysis/metric_stepper.h"
#include "core/analysis/track_analyzer.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"

namespace kestrova {

CSegmentAnalyzer::CSegmentAnalyzer(const CPlatformSetting* platform,
                                   const CTrackPointBuffer& samples)
    : m_pPlatform(platform), m_samples(samples) {
  Build();
}

CSegmentAnalyzer::~CSegmentAnalyzer() = default;

// Empties the lists before the early returns, so without a platform there are no segments and Run
// has nothing to loop over.
void CSegmentAnalyzer::Build() {
  m_params = AnalysisParameters::FromPlatform(m_pPlatform);
  m_segments.clear();
  m_arena.clear();
  m_zones.clear();
  m_interest.clear();
  m_nInterestCount = 0;
  m_zoneIndex.Clear();
  if (m_pPlatform == nullptr) return;
  m_segments = SegmentsOf(*m_pPlatform);
  // Cut before the ranges and records are made, so that all of them are sized for the same
  // segments.
  if (m_segments.size() > static_cast<std::size_t>(kMaxSegments)) m_segments.resize(kMaxSegments);
  m_ranges.assign(m_segments.size(), {-1, -1});
  if (m_segments.empty()) return;
  m_zoneIndex.Build(m_pPlatform);
  const std::string outline = OutlineNameOf(*m_pPlatform);
  const std::vector<CShapeRef> interest = InterestZonesOf(*m_pPlatform);
  for (std::size_t s = 0; s < m_segments.size(); ++s) {
    m_arena.push_back(ZoneMetrics::Arena(outline));
    // Zones are appended segment by segment, so with 3 zones, zone 1 of segment 2 sits at 2 * 3 +
    // 1 = 7. GetZoneMetrics and AnalyzeSegment depend on this layout.
    for (int z = 0; z < m_zoneIndex.GetCount(); ++z)
      m_zones.push_back(ZoneMetrics::Zone(m_zoneIndex.GetName(z)));
    auto& analyzers = m_interest.emplace_back();
    for (const CShapeRef& zone : interest) {
      // CTrackAnalyzer::Build skips empty zones in the same way, so an index means the same
      // interest area in both, as CopyTrackLatencies requires.
      if (zone) {
        analyzers.push_back(std::make_unique<CInterestAreaAnalyzer>(zone, m_params.mmPerPixel,
                                                                    m_params.trackPosition));
      }
    }
    m_nInterestCount = static_cast<int>(analyzers.size());
  }
}

// Stores bare pointers without taking ownership; both objects must still exist when Run is called.
void CSegmentAnalyzer::SetTrack(const CTrackRecord* track, const CTrackAnalyzer* whole) {
  m_pTrack = track;
  m_pWhole = whole;
}

// Does no range check, so s and z must be valid.
ZoneMetrics CSegmentAnalyzer::GetZoneMetrics(int s, int z) const {
  return m_zones[static_cast<std::size_t>(s) * static_cast<std::size_t>(GetZoneCount()) +
                 static_cast<std::size_t>(z)];
}

const CInterestAreaAnalyzer* CSegmentAnalyzer::GetInterestAreaAnalyzer(int s, int i) const {
  if (s < 0 || s >= GetSegmentCount() || i < 0 || i >= m_nInterestCount) return nullptr;
  return m_interest[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)].get();
}

InterestAreaResults CSegmentAnalyzer::GetInterestAreaResults(int s, int i) const {
  const CInterestAreaAnalyzer* analyzer = GetInterestAreaAnalyzer(s, i);
  return analyzer ? analyzer->GetResults() : InterestAreaResults();
}

void CSegmentAnalyzer::GetRange(int s, int& first, int& end) const {
  first = m_ranges[static_cast<std::size_t>(s)].first;
  end = m_ranges[static_cast<std::size_t>(s)].second;
}

// Resets contents but keeps the sizes, so Run can be repeated for another track without a new
// Build.
void CSegmentAnalyzer::ClearRecords() {
  for (ZoneMetrics& arena : m_arena) arena = ZoneMetrics::Arena("");
  for (ZoneMetrics& zone : m_zones) {
    zone = ZoneMetrics::Zone("");
    zone.FirstLeaveTime = 0.0f;
  }
  for (auto& analyzers : m_interest) {
    for (auto& analyzer : analyzers) analyzer->Reset();
  }
  for (auto& range : m_ranges) range = {-1, -1};
}

void CSegmentAnalyzer::CopyTrackLatencies() {
  // The smaller count keeps both lookups in range should the two analyzers hold different numbers
  // of zones.
  const int zones = std::min(GetZoneCount(), m_pWhole->GetZoneCount());
  const int interest = std::min(m_nInterestCount, m_pWhole->GetInterestAreaCount());
  for (int s = 0; s < GetSegmentCount(); ++s) {
    for (int z = 0; z < zones; ++z) {
      const ZoneMetrics whole = m_pWhole->GetZoneMetrics(z);
      ZoneMetrics& zone = m_zones[static_cast<std::size_t>(s * GetZoneCount() + z)];
      zone.Latency = whole.Latency;
      zone.FirstLeaveTime = whole.FirstLeaveTime;
      zone.LatencyDistance = whole.LatencyDistance;
    }
    for (int i = 0; i < interest; ++i) {
      const CInterestAreaAnalyzer* whole = m_pWhole->GetInterestAreaAnalyzer(i);
      CInterestAreaAnalyzer& mine = *InterestOf(s)[static_cast<std::size_t>(i)];
      mine.SetLatency(whole->GetLatency());
      mine.SetHeadLatency(whole->GetHeadLatency());
    }
  }
  // The trigger is not evaluated per segment; the checker here just carries the whole track's
  // firing time.
  m_checker.SetFirstFiringTime(m_pWhole->GetEventOptionChecker().GetFirstFiringTime());
}

// The range is half open. With samples at 0, 1, 2, 3 and 4 s, a segment from 1 to 3 gives first 2
// and last 4, so the samples at 2 s and 3 s. An end beyond the track takes all remaining samples.
bool CSegmentAnalyzer::SelectSegment(int start, int end, int& first, int& last) const {
  first = m_samples.FindFirstAfter(static_cast<float>(start));
  if (first < 0) return false;
  last = m_samples.FindFirstAfter(static_cast<float>(end));
  if (last < 0) last = m_samples.GetCount();
  return true;
}

void CSegmentAnalyzer::Run() {
  if (m_samples.GetCount() == 0 || m_pTrack == nullptr || m_pWhole == nullptr) return;
  m_nFrameRate = m_pTrack->FrameRate;
  // Clearing has to come before the copy, which it would otherwise wipe out.
  ClearRecords();
  CopyTrackLatencies();
  m_zoneIndex.Refresh();
  for (int s = 0; s < GetSegmentCount(); ++s) {
    int first = 0, end = 0;
    if (!SelectSegment(m_segments[static_cast<std::size_t>(s)].start,
                       m_segments[static_cast<std::size_t>(s)].end, first, end)) {
      continue;
    }
    m_ranges[static_cast<std::size_t>(s)] = {first, end};
    // Both bounds can fall between the same two samples, giving an empty range; Start would then
    // read a sample outside the segment.
    if (first < end) AnalyzeSegment(s, first, end);
  }
}

void CSegmentAnalyzer::AnalyzeSegment(int s, int first, int end) {
  StepRules rules;
  rules.capGaps = false;
  rules.latencies = false;
  rules.keepReentry = true;
  CMetricStepper stepper(m_params, m_zoneIndex, m_nFrameRate, rules);
  ZoneMetrics& arena = m_arena[static_cast<std::size_t>(s)];
  ZoneMetrics* zones =
      m_zones.data() + static_cast<std::size_t>(s) * static_cast<std::size_t>(GetZoneCount());
  MetricTargets targets;
  targets.arena = &arena;
  targets.zones = zones;
  targets.interest = &InterestOf(s);
  const TrackPoint* samples = m_samples.GetData();
  stepper.Start(samples[first], targets);
  // k + 1 is the sample's number in the whole track, so windows end on the same samples there and
  // here. With a window of 7 and first = 10, the first one ends at number 14 after three steps.
  // The step leading into the first sample is not counted.
  for (int k = first + 1; k < end; ++k)
    stepper.Step(k + 1, samples[k - 1], samples[k], targets, nullptr);

  // Sharing out works on pixel distances and so precedes the finalisers; the zones follow the
  // arena because their rates divide by its final totals.
  if (ZonesCoverArena(m_pPlatform))
    CMetricStepper::DistributeUnassigned(arena, zones, GetZoneCount());
  CMetricStepper::FinalizeArena(arena, m_params);
  for (int z = 0; z < GetZoneCount(); ++z) CMetricStepper::FinalizeZone(zones[z], arena, m_params);
}

}  // namespace kestrova
