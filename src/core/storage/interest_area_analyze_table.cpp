/*
 * Writes and reads the zone results of a track, pairing zones with rows purely by position.
 * Position means the order of PointAnalyzeID, which Update and Read both sort by. Update
 * overwrites the rows it finds and passes any zones left over to InsertFrom, the same routine
 * Insert uses from index 0. Inserts and updates run in a transaction that is committed only after
 * the last zone, so an error on the way leaves without a commit.
 */
#include "core/storage/interest_area_analyze_table.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/storage/ado_connection.h"
#include "core/storage/database_schema.h"
#include "core/storage/row_reader.h"
#include "core/storage/statement.h"
#include "core/storage/statement_steps.h"
#include "core/storage/transaction.h"

namespace kestrova {

namespace {

constexpr std::string_view kTable = "InterestAreaAnalyze";
constexpr const char* kInsertFailed = "保存ROI指标数据异常";
constexpr const char* kReadFailed = "读取ROI指标数据异常";
constexpr const char* kDeleteFailed = "删除ROI指标数据异常";

// ?2 .. ?13 after the key parameter.
void BindResults(CStatement& s, const InterestAreaRecord& zone) {
  // Parameter ?1 is left to the caller: the track id for an insert, the row id for an update. The
  // numbers follow AreaName and then kColumns, so this list, kColumns and the UPDATE text have to
  // change together.
  const InterestAreaResults& r = zone.Results;
  s.BindText(2, zone.AreaName)
      .BindFloat(3, r.MovingTowordsTime)
      .BindInt(4, r.TouchTimes)
      .BindFloat(5, r.Latency)
      .BindFloat(6, r.TouchDuration)
      .BindFloat(7, r.AverageDistance)
      .BindFloat(8, r.MaxDistance)
      .BindFloat(9, r.MinDistance)
      .BindInt(10, r.HeadTouchTimes)
      .BindFloat(11, r.HeadTouchDuration)
      .BindFloat(12, r.HeadLatency)
      .BindFloat(13, r.OccupyDuration);
}

// Values are fetched by column name, so each name used here must also be in kColumns, which the
// SELECT is built from.
InterestAreaResults ReadResults(const CRowReader& row) {
  InterestAreaResults r;
  r.MovingTowordsTime = row.GetFloat("MovingTowordsTime");
  r.TouchTimes = row.GetInt("TouchTimes");
  r.Latency = row.GetFloat("Latency");
  r.TouchDuration = row.GetFloat("TouchDuration");
  r.AverageDistance = row.GetFloat("AverageDistance");
  r.MaxDistance = row.GetFloat("MaxDistance");
  r.MinDistance = row.GetFloat("MinDistance");
  r.HeadTouchTimes = row.GetInt("HeadTouchTimes");
  r.HeadTouchDuration = row.GetFloat("HeadTouchDuration");
  r.HeadLatency = row.GetFloat("HeadLatency");  // stored as a float, read as one
  r.OccupyDuration = row.GetFloat("OccupyDuration");
  return r;
}

// Eleven columns; with TrackRecordID and AreaName they make the thirteen parameters of the INSERT.
constexpr const char* kColumns =
    "MovingTowordsTime, TouchTimes, Latency, TouchDuration, AverageDistance, MaxDistance, "
    "MinDistance, HeadTouchTimes, HeadTouchDuration, HeadLatency, OccupyDuration";

}  // namespace

CInterestAreaAnalyzeTable::CInterestAreaAnalyzeTable(CAdoConnection& connection)
    : m_connection(connection) {}

// Adds zones[first] up to the last one: with five zones and first = 2, those at indexes 2, 3 and
// 4. The message comes from the caller, so a failure during Update shows the text of Update.
bool CInterestAreaAnalyzeTable::InsertFrom(int trackId,
                                           const std::vector<InterestAreaRecord>& zones,
                                           std::size_t first, const char* message) {
  // When Update is the caller, its own transaction is still open here, so this relies on
  // CTransaction accepting nesting.
  CTransaction transaction(m_connection);
  CStatement s = m_connection.PrepareForTable(
      kTable, std::string("INSERT INTO InterestAreaAnalyze (TrackRecordID, AreaName, ") + kColumns +
                  ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
  if (!s.IsValid()) return false;
  if (!ActiveOrShow(m_connection, transaction, message)) return false;
  for (std::size_t i = first; i < zones.size(); ++i) {
    // One prepared statement serves all the zones; it has to be rewound after a run before new
    // values can be bound.
    s.Rewind();
    s.BindInt(1, trackId);
    BindResults(s, zones[i]);
    if (!ExecuteOrShow(m_connection, s, message)) return false;
  }
  return CommitOrShow(m_connection, transaction, message);
}

bool CInterestAreaAnalyzeTable::Insert(int trackId, const std::vector<InterestAreaRecord>& zones) {
  if (zones.empty()) return false;
  return InsertFrom(trackId, zones, 0, kInsertFailed);
}

bool CInterestAreaAnalyzeTable::Update(int trackId, const std::vector<InterestAreaRecord>& zones) {
  CTransaction transaction(m_connection);
  CStatement find = m_connection.PrepareForTable(
      kTable,
      "SELECT PointAnalyzeID FROM InterestAreaAnalyze WHERE TrackRecordID = ?1 "
      "ORDER BY PointAnalyzeID");
  if (!find.IsValid()) return false;
  find.BindInt(1, trackId);
  // The ids are collected completely before the first UPDATE, so the table is not changed while
  // the SELECT is still being stepped.
  std::vector<long long> rows;
  for (;;) {
    const CStatement::Step step = NextOrShow(m_connection, find, kReadFailed);
    if (step == CStatement::Step::Done) break;
    if (step == CStatement::Step::Error) return false;
    rows.push_back(find.GetInt(0));
  }
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "UPDATE InterestAreaAnalyze SET AreaName = ?2, MovingTowordsTime = ?3, TouchTimes = ?4, "
      "Latency = ?5, TouchDuration = ?6, AverageDistance = ?7, MaxDistance = ?8, "
      "MinDistance = ?9, HeadTouchTimes = ?10, HeadTouchDuration = ?11, HeadLatency = ?12, "
      "OccupyDuration = ?13 WHERE PointAnalyzeID = ?1");
  if (!s.IsValid()) return false;
  if (!ActiveOrShow(m_connection, transaction, kReadFailed)) return false;
  // With five zones and three rows, the first three rows are rewritten and zones 3 and 4 (counted
  // from 0) are inserted below. With three zones and five rows, common is 3 and nothing is
  // inserted.
  const std::size_t common = std::min(zones.size(), rows.size());
  for (std::size_t k = 0; k < common; ++k) {
    s.Rewind();
    s.BindInt(1, rows[k]);
    BindResults(s, zones[k]);
    if (!ExecuteOrShow(m_connection, s, kReadFailed)) return false;
  }
  if (common < zones.size() && !InsertFrom(trackId, zones, common, kReadFailed)) return false;
  return CommitOrShow(m_connection, transaction, kReadFailed);
}

bool CInterestAreaAnalyzeTable::Read(int trackId, std::size_t zones,
                                     std::vector<InterestAreaResults>& rows) {
  CStatement s = m_connection.PrepareForTable(
      kTable, std::string("SELECT ") + kColumns +
                  " FROM InterestAreaAnalyze WHERE TrackRecordID = ?1 ORDER BY PointAnalyzeID");
  if (!s.IsValid()) return false;
  s.BindInt(1, trackId);
  const CRowReader row(s, *CDatabaseSchema::FindTable(DatabaseKind::User, kTable));
  // Cleared only once the statement is valid. An error while stepping can leave the rows read so
  // far, so the content counts only when the result is true.
  rows.clear();
  for (;;) {
    const CStatement::Step step = NextOrShow(m_connection, s, kReadFailed);
    if (step == CStatement::Step::Done) return true;
    if (step == CStatement::Step::Error) return false;
    // Surplus rows are still stepped over, so an error among them fails the read too. Fewer rows
    // than zones is no error: with two rows and four zones the caller gets two results and must
    // check the size.
    if (rows.size() < zones) rows.push_back(ReadResults(row));
  }
}

bool CInterestAreaAnalyzeTable::DeleteRowsOfTrack(int trackId) {
  return DeleteRowsWhere(m_connection, kTable, "TrackRecordID", trackId, kDeleteFailed);
}

}  // namespace kestrova
