#include "core/storage/transaction.h"

#include <sqlcipher/sqlite3.h>

#include "core/platform/number_text.h"
#include "core/storage/ado_connection.h"

namespace kestrova {

CTransaction::CTransaction(CAdoConnection& connection) : m_connection(connection) {
  if (!connection.IsOpen()) return;
  // The savepoint name is built from our own depth counter only.
  m_name = "kestrova_sp" + FormatInt(connection.m_savepointDepth);
  m_active = Run("SAVEPOINT " + m_name);
  if (m_active) ++connection.m_savepointDepth;
}

CTransaction::~CTransaction() { Rollback(); }

bool CTransaction::Run(const std::string& sql) {
  return sqlite3_exec(m_connection.Handle(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool CTransaction::Commit() {
  if (!m_active) return false;
  if (!Run("RELEASE " + m_name)) {
    Rollback();
    return false;
  }
  m_active = false;
  --m_connection.m_savepointDepth;
  return true;
}

void CTransaction::Rollback() {
  if (!m_active) return;
  // ROLLBACK TO undoes the work and keeps the savepoint; RELEASE then ends it.
  Run("ROLLBACK TO " + m_name);
  Run("RELEASE " + m_name);
  m_active = false;
  --m_connection.m_savepointDepth;
}

}  // namespace kestrova
