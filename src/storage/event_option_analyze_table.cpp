/*
 * Keeps the first firing time of an event option checker in the ValidLatency column of a track's
 * row. Insert adds a row without looking for an earlier one, while Update and Read work on the
 * track's row with the lowest EventOptionAnalyzeID, so both use the same one if there are several.
 * A statement that is not valid after preparing gives false with no message shown here; one that
 * fails while running also shows its error through the connection.
 */
#include "storage/event_option_analyze_table.h"

#include "analysis/event_option_checker.h"
#include "storage/ado_connection.h"
#include "storage/statement.h"

namespace kestrova {

namespace {

constexpr std::string_view kTable = "EventOptionAnalyze";
constexpr const char* kInsertFailed = "保存EventOptionData指标异常";
constexpr const char* kUpdateFailed = "更新EventOptionData指标异常";
constexpr const char* kReadFailed = "读取EventOptionData指标异常";
constexpr const char* kDeleteFailed = "删除EventOptionData指标异常";

}  // namespace

CEventOptionAnalyzeTable::CEventOptionAnalyzeTable(CAdoConnection& connection)
    : m_connection(connection) {}

bool CEventOptionAnalyzeTable::Insert(int trackId, const CEventOptionChecker& checker) {
  CStatement s = m_connection.PrepareForTable(
      kTable, "INSERT INTO EventOptionAnalyze (TrackRecordId, ValidLatency) VALUES (?1, ?2)");
  if (!s.IsValid()) return false;
  s.BindInt(1, trackId).BindFloat(2, checker.GetFirstFiringTime());
  if (!s.Execute()) {
    m_connection.ShowError(kInsertFailed);
    return false;
  }
  return true;
}

bool CEventOptionAnalyzeTable::Update(int trackId, const CEventOptionChecker& checker) {
  CStatement find = m_connection.PrepareForTable(
      kTable,
      "SELECT EventOptionAnalyzeID FROM EventOptionAnalyze WHERE TrackRecordId = ?1 "
      "ORDER BY EventOptionAnalyzeID LIMIT 1");
  if (!find.IsValid()) return false;
  find.BindInt(1, trackId);
  const CStatement::Step step = find.Next();
  if (step == CStatement::Step::Error) {
    m_connection.ShowError(kUpdateFailed);
    return false;
  }
  // The track has no row yet, so one is added. The insert is written out here, not left to Insert,
  // so a failure shows the update message.
  if (step == CStatement::Step::Done) {
    CStatement s = m_connection.PrepareForTable(
        kTable, "INSERT INTO EventOptionAnalyze (TrackRecordId, ValidLatency) VALUES (?1, ?2)");
    if (!s.IsValid()) return false;
    s.BindInt(1, trackId).BindFloat(2, checker.GetFirstFiringTime());
    if (!s.Execute()) {
      m_connection.ShowError(kUpdateFailed);
      return false;
    }
    return true;
  }
  const long long rowId = find.GetInt(0);
  // Changes only the row found above, by its own id. Binding goes by parameter number, so ?1 is
  // the id although ?2 comes first in the text.
  CStatement s = m_connection.PrepareForTable(
      kTable, "UPDATE EventOptionAnalyze SET ValidLatency = ?2 WHERE EventOptionAnalyzeID = ?1");
  if (!s.IsValid()) return false;
  s.BindInt(1, rowId).BindFloat(2, checker.GetFirstFiringTime());
  if (!s.Execute()) {
    m_connection.ShowError(kUpdateFailed);
    return false;
  }
  return true;
}

bool CEventOptionAnalyzeTable::Read(int trackId, CEventOptionChecker& checker) {
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "SELECT ValidLatency FROM EventOptionAnalyze WHERE TrackRecordId = ?1 "
      "ORDER BY EventOptionAnalyzeID LIMIT 1");
  if (!s.IsValid()) return false;
  s.BindInt(1, trackId);
  const CStatement::Step step = s.Next();
  if (step == CStatement::Step::Error) {
    m_connection.ShowError(kReadFailed);
    return false;
  }
  // A track without a row, or with a NULL latency, leaves the checker's time as it was and still
  // answers true.
  if (step == CStatement::Step::Row && !s.IsNull(0)) checker.SetFirstFiringTime(s.GetFloat(0));
  return true;
}

bool CEventOptionAnalyzeTable::DeleteRowsOfTrack(int trackId) {
  // Matches by track, so it covers all rows of the track, not just the one Update and Read use.
  CStatement s = m_connection.PrepareForTable(
      kTable, "DELETE FROM EventOptionAnalyze WHERE TrackRecordId = ?1");
  if (!s.IsValid()) return false;
  s.BindInt(1, trackId);
  if (!s.Execute()) {
    m_connection.ShowError(kDeleteFailed);
    return false;
  }
  return true;
}

}  // namespace kestrova
