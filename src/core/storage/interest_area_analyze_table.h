// The accessor of table InterestAreaAnalyze: one row per interest zone of a
// stored track, keyed by TrackRecordID. The k-th row of a track (in insertion
// order) belongs to the k-th interest zone; names are not compared.
// Distances are stored and read in millimetres.
#pragma once

#include <cstddef>
#include <vector>

#include "core/model/interest_area_results.h"

namespace kestrova {

class CAdoConnection;

class CInterestAreaAnalyzeTable {
 public:
  explicit CInterestAreaAnalyzeTable(CAdoConnection& connection);

  // One row per interest zone; false (nothing written) when there is none.
  // "保存ROI指标数据异常".
  bool Insert(int trackId, const std::vector<InterestAreaRecord>& zones);
  // Rewrites the k-th row from the k-th zone; rows beyond the zones stay,
  // zones beyond the rows get a new row. "读取ROI指标数据异常".
  bool Update(int trackId, const std::vector<InterestAreaRecord>& zones);
  // The results of the first rows of the track, at most zones of them: the
  // k-th is the k-th zone's. "读取ROI指标数据异常".
  bool Read(int trackId, std::size_t zones, std::vector<InterestAreaResults>& rows);
  // "删除ROI指标数据异常".
  bool DeleteRowsOfTrack(int trackId);

 private:
  bool InsertFrom(int trackId, const std::vector<InterestAreaRecord>& zones, std::size_t first,
                  const char* message);

  CAdoConnection& m_connection;
};

}  // namespace kestrova
