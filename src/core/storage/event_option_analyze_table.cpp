/*
 * Stores and reads one latency value per track. Insert and both branches of Update go through
 * WriteLatency, which binds the key and the value for either statement. Read and Update pick the
 * row with the lowest id, so they agree on which row counts if a track has several. Failed steps
 * are reported on the connection with the message of the public operation.
 */
#include "core/storage/event_option_analyze_table.h"

#include "core/storage/ado_connection.h"
#include "core/storage/statement.h"
#include "core/storage/statement_steps.h"

namespace kestrova {

namespace {

constexpr std::string_view kTable = "EventOptionAnalyze";
constexpr const char* kInsertFailed = "保存EventOptionData指标异常";
constexpr const char* kUpdateFailed = "更新EventOptionData指标异常";
constexpr const char* kReadFailed = "读取EventOptionData指标异常";
constexpr const char* kDeleteFailed = "删除EventOptionData指标异常";

// Both statements take the key as ?1 and the latency as ?2, which lets WriteLatency bind them
// alike. Keep that numbering when changing either one.
constexpr const char* kInsertSql =
    "INSERT INTO EventOptionAnalyze (TrackRecordId, ValidLatency) VALUES (?1, ?2)";
constexpr const char* kUpdateSql =
    "UPDATE EventOptionAnalyze SET ValidLatency = ?2 WHERE EventOptionAnalyzeID = ?1";

// Runs kInsertSql (key: the track) or kUpdateSql (key: the row).
bool WriteLatency(CAdoConnection& connection, const char* sql, long long key, float latency,
                  const char* message) {
  CStatement s = connection.PrepareForTable(kTable, sql);
  if (!s.IsValid()) return false;
  s.BindInt(1, key).BindFloat(2, latency);
  return ExecuteOrShow(connection, s, message);
}

}  // namespace

CEventOptionAnalyzeTable::CEventOptionAnalyzeTable(CAdoConnection& connection)
    : m_connection(connection) {}

// Does not look for an existing row. A second insert for the same track adds a later row that Read
// and Update pass over.
bool CEventOptionAnalyzeTable::Insert(int trackId, float latency) {
  return WriteLatency(m_connection, kInsertSql, trackId, latency, kInsertFailed);
}

bool CEventOptionAnalyzeTable::Update(int trackId, float latency) {
  CStatement find = m_connection.PrepareForTable(
      kTable,
      "SELECT EventOptionAnalyzeID FROM EventOptionAnalyze WHERE TrackRecordId = ?1 "
      "ORDER BY EventOptionAnalyzeID LIMIT 1");
  if (!find.IsValid()) return false;
  find.BindInt(1, trackId);
  const CStatement::Step step = NextOrShow(m_connection, find, kUpdateFailed);
  if (step == CStatement::Step::Error) return false;
  if (step == CStatement::Step::Done) {
    // No row yet: the track id becomes the key of a new one. A failure still shows the update
    // message, as the caller asked for an update.
    return WriteLatency(m_connection, kInsertSql, trackId, latency, kUpdateFailed);
  }
  // Here the key is the row's own id from the search, not the track id.
  return WriteLatency(m_connection, kUpdateSql, find.GetInt(0), latency, kUpdateFailed);
}

bool CEventOptionAnalyzeTable::Read(int trackId, float& latency) {
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "SELECT ValidLatency FROM EventOptionAnalyze WHERE TrackRecordId = ?1 "
      "ORDER BY EventOptionAnalyzeID LIMIT 1");
  if (!s.IsValid()) return false;
  s.BindInt(1, trackId);
  const CStatement::Step step = NextOrShow(m_connection, s, kReadFailed);
  if (step == CStatement::Step::Error) return false;
  // A missing row and a NULL both count as success, so a caller should set latency to its fallback
  // value beforehand.
  if (step == CStatement::Step::Row && !s.IsNull(0)) latency = s.GetFloat(0);
  return true;
}

bool CEventOptionAnalyzeTable::DeleteRowsOfTrack(int trackId) {
  return DeleteRowsWhere(m_connection, kTable, "TrackRecordId", trackId, kDeleteFailed);
}

}  // namespace kestrova
