/*
 * Moves the ruler of a platform between CPlatformSetting and table Ruler, with the platform's name
 * as the key. Each method prepares its statement through the shared connection, returns false when
 * that fails, binds, and runs it through the helpers of statement_steps, which show the
 * operation's fixed text. Read and update both sort by RulerID and take one row, so they settle on
 * the same row when a platform has several.
 */
#include "core/storage/ruler_table.h"

#include "core/model/platform_setting.h"
#include "core/model/ruler.h"
#include "core/storage/ado_connection.h"
#include "core/storage/database_schema.h"
#include "core/storage/row_reader.h"
#include "core/storage/statement.h"
#include "core/storage/statement_steps.h"

namespace kestrova {

namespace {

constexpr std::string_view kTable = "Ruler";
constexpr const char* kInsertFailed = "保存比例尺参数异常";
constexpr const char* kReadFailed = "读取比例尺参数异常";
constexpr const char* kUpdateFailed = "更新比例尺参数异常";
constexpr const char* kDeleteFailed = "删除比例尺参数异常";

}  // namespace

CRulerTable::CRulerTable(CAdoConnection& connection) : m_connection(connection) {}

// The ruler must be tested before the binds, which dereference it; a platform without one is
// refused with the message and nothing is written.
bool CRulerTable::InsertRuler(const CPlatformSetting& platform) {
  const CRulerRef ruler = platform.GetRuler();
  CStatement s = m_connection.PrepareForTable(
      kTable, "INSERT INTO Ruler (PlatformName, sx, ex, y) VALUES (?1, ?2, ?3, ?4)");
  if (!s.IsValid()) return false;
  if (ruler.IsNull()) {
    m_connection.ShowError(kInsertFailed);
    return false;
  }
  s.BindText(1, platform.GetName())
      .BindInt(2, ruler->x1)
      .BindInt(3, ruler->x2)
      .BindInt(4, ruler->y);
  return ExecuteOrShow(m_connection, s, kInsertFailed);
}

bool CRulerTable::ReadRuler(CPlatformSetting& platform, bool* refused) {
  if (refused != nullptr) *refused = false;
  CStatement s = m_connection.PrepareForTable(
      kTable, "SELECT sx, ex, y FROM Ruler WHERE PlatformName = ?1 ORDER BY RulerID LIMIT 1");
  if (!s.IsValid()) return false;
  s.BindText(1, platform.GetName());
  // No row and a failed step both end here, but only the failed step has shown a message.
  if (NextOrShow(m_connection, s, kReadFailed) != CStatement::Step::Row) return false;
  // Columns are looked up by name in the User schema's definition of Ruler, which must exist
  // because the result is dereferenced.
  const CRowReader row(s, *CDatabaseSchema::FindTable(DatabaseKind::User, kTable));
  const int sx = row.GetInt("sx");
  const int ex = row.GetInt("ex");
  const int y = row.GetInt("y");
  // GetInt hands back the default for a number outside its range and only notes the column, so the
  // check comes after all three reads and before the platform is touched.
  if (!row.OutOfRange().empty()) {
    m_connection.ShowError(row.OutOfRangeText(kReadFailed));
    if (refused != nullptr) *refused = true;
    return false;
  }
  platform.SetRuler(CRulerRef(new CRuler(sx, ex, y)));
  return true;
}

// Works in two steps, first the id of the platform's first row, then an update by that id, so
// further rows of the same platform stay as they are.
bool CRulerTable::UpdateRuler(const CPlatformSetting& platform, bool* missing) {
  if (missing != nullptr) *missing = false;
  const CRulerRef ruler = platform.GetRuler();
  CStatement find = m_connection.PrepareForTable(
      kTable, "SELECT RulerID FROM Ruler WHERE PlatformName = ?1 ORDER BY RulerID LIMIT 1");
  if (!find.IsValid()) return false;
  find.BindText(1, platform.GetName());
  const CStatement::Step found = NextOrShow(m_connection, find, kUpdateFailed);
  // Done means the search ran and found nothing; an engine error leaves the flag false, so the
  // caller can tell the two apart.
  if (found == CStatement::Step::Done && missing != nullptr) *missing = true;
  if (found != CStatement::Step::Row) return false;
  const long long id = find.GetInt(0);
  // Tested after the search, so a platform with neither a row nor a ruler counts as missing and
  // shows no message.
  if (ruler.IsNull()) {
    m_connection.ShowError(kUpdateFailed);
    return false;
  }
  CStatement s = m_connection.PrepareForTable(
      kTable, "UPDATE Ruler SET sx = ?1, ex = ?2, y = ?3 WHERE RulerID = ?4");
  if (!s.IsValid()) return false;
  s.BindInt(1, ruler->x1).BindInt(2, ruler->x2).BindInt(3, ruler->y).BindInt(4, id);
  return ExecuteOrShow(m_connection, s, kUpdateFailed);
}

bool CRulerTable::DeleteRulersOfPlatform(std::string_view platformName) {
  return DeleteRowsWhere(m_connection, kTable, "PlatformName", platformName, kDeleteFailed);
}

}  // namespace kestrova
