// The accessor of table EventOptionAnalyze: the trigger latency of a stored
// track (its trigger's first firing time), one row per track, keyed by
// TrackRecordId; the first row of an id is the one used.
#pragma once

namespace kestrova {

class CAdoConnection;

class CEventOptionAnalyzeTable {
 public:
  explicit CEventOptionAnalyzeTable(CAdoConnection& connection);

  // "保存EventOptionData指标异常".
  bool Insert(int trackId, float latency);
  // Rewrites the first row of the id, or inserts one when it has none.
  // "更新EventOptionData指标异常".
  bool Update(int trackId, float latency);
  // The first row's latency; latency keeps its value when there is no row or
  // the value is NULL. "读取EventOptionData指标异常".
  bool Read(int trackId, float& latency);
  // "删除EventOptionData指标异常".
  bool DeleteRowsOfTrack(int trackId);

 private:
  CAdoConnection& m_connection;
};

}  // namespace kestrova
