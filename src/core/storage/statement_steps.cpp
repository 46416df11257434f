/*
 * Joins the engine's steps to the message an operation shows when one fails. NextOrShow and
 * ExecuteOrShow are the base; the column reader, the deletes and the name list are built on them,
 * and the two transaction helpers follow the same pattern. A failure is shown at the step where it
 * happens, so callers only pass the result on and must not show it again.
 */
#include "core/storage/statement_steps.h"

#include "core/storage/ado_connection.h"
#include "core/storage/transaction.h"

namespace kestrova {

namespace {

// Returns false whatever happens, so a caller can write the attempt, then || and this call, and
// show the message only when the attempt failed.
bool Show(CAdoConnection& connection, std::string_view message) {
  connection.ShowError(std::string(message));
  return false;
}

}  // namespace

// The step is passed on unchanged, since Done is not an error and the caller must still tell it
// from Row.
CStatement::Step NextOrShow(CAdoConnection& connection, CStatement& s, std::string_view message) {
  const CStatement::Step step = s.Next();
  if (step == CStatement::Step::Error) Show(connection, message);
  return step;
}

bool ExecuteOrShow(CAdoConnection& connection, CStatement& s, std::string_view message) {
  return s.Execute() || Show(connection, message);
}

bool ReadTextColumn(CAdoConnection& connection, CStatement& s, std::string_view message,
                    std::vector<std::string>& out) {
  // Rows gather here first, so an error on the third row leaves out as it was, without the first
  // two. A NULL text is added as an empty string.
  std::vector<std::string> texts;
  for (;;) {
    const CStatement::Step step = NextOrShow(connection, s, message);
    if (step == CStatement::Step::Done) break;
    if (step == CStatement::Step::Error) return false;
    texts.push_back(s.GetText(0));
  }
  out.insert(out.end(), texts.begin(), texts.end());
  return true;
}

namespace {

// A parameter can stand for a value but not for a table or column name, so the names are joined
// into the text and the key stays ?1, as in DELETE FROM Ruler WHERE PlatformName = ?1.
std::string DeleteSql(std::string_view table, std::string_view column) {
  return std::string("DELETE FROM ").append(table).append(" WHERE ").append(column).append(" = ?1");
}

}  // namespace

// Deleting nothing still runs to Done, so a key without rows counts as success.
bool DeleteRowsWhere(CAdoConnection& connection, std::string_view table, std::string_view column,
                     std::string_view key, std::string_view message) {
  CStatement s = connection.PrepareForTable(table, DeleteSql(table, column));
  if (!s.IsValid()) return false;
  s.BindText(1, key);
  return ExecuteOrShow(connection, s, message);
}

// The same for a numeric key, bound as an integer.
bool DeleteRowsWhere(CAdoConnection& connection, std::string_view table, std::string_view column,
                     long long key, std::string_view message) {
  CStatement s = connection.PrepareForTable(table, DeleteSql(table, column));
  if (!s.IsValid()) return false;
  s.BindInt(1, key);
  return ExecuteOrShow(connection, s, message);
}

// NULL names are filtered out in the SQL because ReadTextColumn would turn them into empty
// strings. An empty result can mean no names or a failure; only the shown message tells them
// apart.
std::vector<std::string> ReadNamesOfPlatform(CAdoConnection& connection, std::string_view table,
                                             std::string_view nameColumn, std::string_view idColumn,
                                             std::string_view platformName,
                                             std::string_view message) {
  std::vector<std::string> names;
  const std::string sql = std::string("SELECT ")
                              .append(nameColumn)
                              .append(" FROM ")
                              .append(table)
                              .append(" WHERE PlatformName = ?1 AND ")
                              .append(nameColumn)
                              .append(" IS NOT NULL ORDER BY ")
                              .append(idColumn);
  CStatement s = connection.PrepareForTable(table, sql);
  if (!s.IsValid()) return names;
  s.BindText(1, platformName);
  if (!ReadTextColumn(connection, s, message, names)) return {};
  return names;
}

// Call it after creating the transaction and before the first write, so that no row is written
// when the transaction did not begin.
bool ActiveOrShow(CAdoConnection& connection, const CTransaction& transaction,
                  std::string_view message) {
  return transaction.IsActive() || Show(connection, message);
}

bool CommitOrShow(CAdoConnection& connection, CTransaction& transaction, std::string_view message) {
  return transaction.Commit() || Show(connection, message);
}

}  // namespace kestrova
