// The accessor of table TrackAnalyze: the whole-arena and per-zone metrics of
// every stored track, one row per ZoneMetrics record, keyed by TrackRecordID
// and, within a track, by ZoneName. InZone and the reserved words are not
// stored and read back as 0.
//
// Writes of several rows run in one transaction (nested in the caller's), so a
// track's rows are stored whole or not at all.
#pragma once

namespace kestrova {

class CAdoConnection;
struct TrackMetrics;

class CTrackAnalyzeTable {
 public:
  explicit CTrackAnalyzeTable(CAdoConnection& connection);

  // The arena row, then one row per zone in zone order. "保存指标异常".
  bool Insert(const TrackMetrics& metrics, int trackId);
  // Rewrites every row of the track from the record of its ZoneName; rows of
  // no record stay, records without a row get none. False when the track has
  // no row (*missing then set). "更新指标异常".
  bool Update(const TrackMetrics& metrics, int trackId, bool* missing = nullptr);
  // Every row of the track into the record of its name; a row whose name is
  // NULL or matches no record changes nothing. "读取指标异常".
  bool Read(TrackMetrics& metrics, int trackId);
  // Every row of the track. "删除指标异常".
  bool DeleteRowsOfTrack(int trackId);

 private:
  CAdoConnection& m_connection;
};

}  // namespace kestrova
