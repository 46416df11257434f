// Steps of a statement that show an operation's fixed text when the engine
// fails, so that every table accessor reports a failed step the same way. The
// statement must be valid (PrepareForTable already spoke for an invalid one).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/storage/statement.h"

namespace kestrova {

class CAdoConnection;
class CTransaction;

// The next step; an error shows message.
CStatement::Step NextOrShow(CAdoConnection& connection, CStatement& s, std::string_view message);
// Runs to the end; false after showing message when it fails.
bool ExecuteOrShow(CAdoConnection& connection, CStatement& s, std::string_view message);
// The text of column 0 of every row, appended to out only when all rows were
// read; false after showing message when a step fails.
bool ReadTextColumn(CAdoConnection& connection, CStatement& s, std::string_view message,
                    std::vector<std::string>& out);
// Deletes the rows of table whose column equals key; false after showing
// message when it fails. Table and column are the accessor's own names.
bool DeleteRowsWhere(CAdoConnection& connection, std::string_view table, std::string_view column,
                     std::string_view key, std::string_view message);
bool DeleteRowsWhere(CAdoConnection& connection, std::string_view table, std::string_view column,
                     long long key, std::string_view message);
// The texts of nameColumn that are not NULL in the rows of the platform, in
// the order of idColumn; empty after showing message when a step fails.
std::vector<std::string> ReadNamesOfPlatform(CAdoConnection& connection, std::string_view table,
                                             std::string_view nameColumn, std::string_view idColumn,
                                             std::string_view platformName,
                                             std::string_view message);
// False after showing message when the transaction did not begin.
bool ActiveOrShow(CAdoConnection& connection, const CTransaction& transaction,
                  std::string_view message);
// Commits; false after showing message when the commit fails.
bool CommitOrShow(CAdoConnection& connection, CTransaction& transaction, std::string_view message);

}  // namespace kestrova
