// CSegmentAnalyzer: the metrics of every time segment of the platform, for
// one track at a time. A segment covers the samples with start < time <= end
// and runs the same step rule as the whole track, counting gaps in full;
// latencies and first leave times are the whole track's, copied into every
// segment. Time outside every zone is shared out under the same coverage
// test as for the whole track.
//
// At most 10 segments are analysed, the first 10 in platform order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/analysis/analysis_parameters.h"
#include "core/analysis/event_option_checker.h"
#include "core/analysis/interest_area_analyzer.h"
#include "core/analysis/platform_reader.h"
#include "core/analysis/zone_index.h"
#include "core/model/zone_metrics.h"

namespace kestrova {

class CPlatformSetting;
class CTrackAnalyzer;
class CTrackPointBuffer;
class CTrackRecord;

class CSegmentAnalyzer {
 public:
  static constexpr int kMaxSegments = 10;

  CSegmentAnalyzer(const CPlatformSetting* platform, const CTrackPointBuffer& samples);
  ~CSegmentAnalyzer();
  CSegmentAnalyzer(const CSegmentAnalyzer&) = delete;
  CSegmentAnalyzer& operator=(const CSegmentAnalyzer&) = delete;

  void Build();
  void SetTrack(const CTrackRecord* track, const CTrackAnalyzer* whole);
  // Nothing while the buffer is empty or no track is set.
  void Run();

  int GetSegmentCount() const { return static_cast<int>(m_segments.size()); }
  const SegmentWindow& GetSegment(int s) const { return m_segments[static_cast<std::size_t>(s)]; }
  int GetZoneCount() const { return m_zoneIndex.GetCount(); }
  int GetInterestAreaCount() const { return m_nInterestCount; }
  ZoneMetrics GetArenaMetrics(int s) const { return m_arena[static_cast<std::size_t>(s)]; }
  ZoneMetrics GetZoneMetrics(int s, int z) const;
  const CInterestAreaAnalyzer* GetInterestAreaAnalyzer(int s, int i) const;
  InterestAreaResults GetInterestAreaResults(int s, int i) const;
  float GetTriggerLatency() const { return m_checker.GetFirstFiringTime(); }
  // The sample range [first, end) the last run gave segment s; first -1 when
  // the segment had no sample.
  void GetRange(int s, int& first, int& end) const;

 private:
  void ClearRecords();
  void CopyTrackLatencies();
  bool SelectSegment(int start, int end, int& first, int& last) const;
  void AnalyzeSegment(int s, int first, int end);
  std::vector<std::unique_ptr<CInterestAreaAnalyzer>>& InterestOf(int s) {
    return m_interest[static_cast<std::size_t>(s)];
  }

  const CPlatformSetting* m_pPlatform;
  const CTrackPointBuffer& m_samples;
  const CTrackRecord* m_pTrack = nullptr;
  const CTrackAnalyzer* m_pWhole = nullptr;
  CZoneIndex m_zoneIndex;
  std::vector<ZoneMetrics> m_arena;                                             // per segment
  std::vector<ZoneMetrics> m_zones;                                             // segment-major
  std::vector<std::vector<std::unique_ptr<CInterestAreaAnalyzer>>> m_interest;  // per segment
  int m_nInterestCount = 0;
  AnalysisParameters m_params;
  std::vector<SegmentWindow> m_segments;
  std::vector<std::pair<int, int>> m_ranges;
  int m_nFrameRate = 0;
  CEventOptionChecker m_checker;
};

}  // namespace kestrova
