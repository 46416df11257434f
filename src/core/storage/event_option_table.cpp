/*
 * Stores, updates, reads and deletes a platform's trigger. Update and read both order by
 * EventOptionID and take one row, so with duplicates the oldest matching row is used.
 * ReadEventOption passes the row through CRowReader with the schema's table definition, which
 * supplies the NULL rules and the allowed range. The optional flags let a caller tell a missing or
 * refused row from a database failure, since each of these returns false.
 */
#include "core/storage/event_option_table.h"

#include "core/model/event_option.h"
#include "core/storage/ado_connection.h"
#include "core/storage/database_schema.h"
#include "core/storage/row_reader.h"
#include "core/storage/statement.h"
#include "core/storage/statement_steps.h"

namespace kestrova {

namespace {

constexpr std::string_view kTable = "EventOption";
constexpr const char* kInsertFailed = "保存事件与动作信息异常";
constexpr const char* kUpdateFailed = "更新事件与动作信息异常";
constexpr const char* kReadFailed = "读取事件与动作信息异常";
constexpr const char* kDeleteFailed = "删除事件与动作信息异常";

}  // namespace

CEventOptionTable::CEventOptionTable(CAdoConnection& connection) : m_connection(connection) {}

bool CEventOptionTable::InsertEventOption(std::string_view platformName,
                                          const CEventOption& trigger) {
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "INSERT INTO EventOption (PlatformName, EventName, RelativeZone, ContinuesTimeThresh) "
      "VALUES (?1, ?2, ?3, ?4)");
  if (!s.IsValid()) return false;
  s.BindText(1, platformName)
      .BindText(2, trigger.GetEventName())
      .BindText(3, trigger.GetRelativeZone())
      .BindInt(4, trigger.GetContinuesTimeThresh());
  return ExecuteOrShow(m_connection, s, kInsertFailed);
}

// Works in two steps, finding the id and then updating by that id, so one row changes even when
// several match.
bool CEventOptionTable::UpdateEventOption(std::string_view platformName,
                                          const CEventOption& trigger, bool* missing) {
  // Cleared before any early return, so the flag is true only when the search ran and found
  // nothing.
  if (missing != nullptr) *missing = false;
  CStatement find = m_connection.PrepareForTable(
      kTable,
      "SELECT EventOptionID FROM EventOption WHERE PlatformName = ?1 AND EventName = ?2 "
      "ORDER BY EventOptionID LIMIT 1");
  if (!find.IsValid()) return false;
  find.BindText(1, platformName).BindText(2, trigger.GetEventName());
  const CStatement::Step found = NextOrShow(m_connection, find, kUpdateFailed);
  if (found == CStatement::Step::Done && missing != nullptr) *missing = true;
  // Covers both Done and Error; NextOrShow has the message for an error, and Done stays silent.
  if (found != CStatement::Step::Row) return false;
  const long long id = find.GetInt(0);

  // EventName is set to the same name the row was found by, so this statement cannot rename a
  // trigger.
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "UPDATE EventOption SET EventName = ?1, RelativeZone = ?2, ContinuesTimeThresh = ?3 "
      "WHERE EventOptionID = ?4");
  if (!s.IsValid()) return false;
  s.BindText(1, trigger.GetEventName())
      .BindText(2, trigger.GetRelativeZone())
      .BindInt(3, trigger.GetContinuesTimeThresh())
      .BindInt(4, id);
  return ExecuteOrShow(m_connection, s, kUpdateFailed);
}

bool CEventOptionTable::ReadEventOption(std::string_view platformName,
                                        std::unique_ptr<CEventOption>& out, bool* refused) {
  if (refused != nullptr) *refused = false;
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "SELECT EventName, RelativeZone, ContinuesTimeThresh FROM EventOption "
      "WHERE PlatformName = ?1 ORDER BY EventOptionID LIMIT 1");
  if (!s.IsValid()) return false;
  s.BindText(1, platformName);
  if (NextOrShow(m_connection, s, kReadFailed) != CStatement::Step::Row) return false;
  // The result of FindTable is dereferenced directly, so kTable must stay equal to the name in the
  // user tables.
  const CRowReader row(s, *CDatabaseSchema::FindTable(DatabaseKind::User, kTable));
  std::optional<std::string> eventName = row.TryText("EventName");
  std::optional<std::string> zone = row.TryText("RelativeZone");
  // A missing text is an error with a message, unlike a missing row, which returned silently
  // above. refused stays false here.
  if (!eventName || !zone) {
    m_connection.ShowError(kReadFailed);
    return false;
  }
  const int stay = row.GetInt("ContinuesTimeThresh");
  // Checked after GetInt, before the value is used. A stay time of -1 lies below the minimum 0, so
  // the row is refused and the message is built from OutOfRangeText.
  if (!row.OutOfRange().empty()) {
    m_connection.ShowError(row.OutOfRangeText(kReadFailed));
    if (refused != nullptr) *refused = true;
    return false;
  }
  // out is replaced only here, after every check, so a failed read leaves the caller's trigger as
  // it was.
  out = std::make_unique<CEventOption>(std::move(*eventName), std::move(*zone), stay);
  return true;
}

// Removes all rows of the platform, whatever their event names.
bool CEventOptionTable::DeleteEventOptions(std::string_view platformName) {
  return DeleteRowsWhere(m_connection, kTable, "PlatformName", platformName, kDeleteFailed);
}

}  // namespace kestrova
