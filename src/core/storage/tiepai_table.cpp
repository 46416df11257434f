/*
 * Fetches the owner name while the object is being built, over a connection that lives only for
 * that read.
 */
#include "core/storage/tiepai_table.h"

#include "core/storage/ado_connection.h"
#include "core/storage/statement.h"

namespace kestrova {

CTiepaiTable::CTiepaiTable(IPrompt& prompt, std::filesystem::path databasePath,
                           std::string databasePassword)
    : m_prompt(prompt), m_path(std::move(databasePath)), m_password(std::move(databasePassword)) {
  // The result can be ignored: m_ownerName already holds the default and is replaced only after a
  // row was read.
  ReadOwnerName();
}

bool CTiepaiTable::ReadOwnerName() {
  // A private connection, closed when the read ends.
  CAdoConnection connection(m_prompt, m_path, m_password, DatabaseKind::Program);
  if (!connection.IsOpen()) return false;
  CStatement s = connection.Prepare(
      "SELECT name FROM tiepai WHERE name IS NOT NULL ORDER BY tiepaiID LIMIT 1");
  if (!s.IsValid() || s.Next() != CStatement::Step::Row) return false;
  m_ownerName = s.GetText(0);
  return true;
}

}  // namespace kestrova
