// The accessor of table InterestAreaAnalyze: one row per interest zone of a
// stored track, keyed by TrackRecordID. The k-th row of a track (in insertion
// order) belongs to the k-th interest zone of the analyzer; names are not
// compared. Distances are stored in millimetres and read back in pixels at the
// analyzer's scale; the mean distance is stored as it was answered and read
// back as the stored mean (the sample count stays 0).
#pragma once

namespace kestrova {

class CAdoConnection;
class CTrackAnalyzer;

class CInterestAreaAnalyzeTable {
 public:
  explicit CInterestAreaAnalyzeTable(CAdoConnection& connection);

  // One row per interest zone; false (nothing written) when there is none.
  // "保存ROI指标数据异常".
  bool Insert(int trackId, const CTrackAnalyzer& analyzer);
  // Rewrites the k-th row from the k-th zone; rows beyond the zones stay,
  // zones beyond the rows get a new row. "读取ROI指标数据异常".
  bool Update(int trackId, const CTrackAnalyzer& analyzer);
  // The k-th row into the k-th zone; rows beyond the zones are skipped.
  // "读取ROI指标数据异常".
  bool Read(int trackId, CTrackAnalyzer& analyzer);
  // "删除ROI指标数据异常".
  bool DeleteRowsOfTrack(int trackId);

 private:
  bool InsertFrom(int trackId, const CTrackAnalyzer& analyzer, int first, const char* message);

  CAdoConnection& m_connection;
};

}  // namespace kestrova
