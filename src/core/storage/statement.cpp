/*
 * Wraps one engine statement from binding to reading its columns. The Bind calls chain and gather
 * their outcome in m_bindsOk, which Next checks before it steps, so a caller may bind everything
 * and test only the result of the run. The getters read the row that the last Next delivered. To
 * run a statement again, call Rewind, bind, then Next or Execute.
 */
#include "core/storage/statement.h"

#include <sqlcipher/sqlite3.h>

#include <limits>
#include <utility>

#include "core/storage/ado_connection.h"

namespace kestrova {

CStatement::CStatement(CAdoConnection& connection, sqlite3_stmt* stmt)
    : m_connection(&connection), m_stmt(stmt) {}

CStatement::~CStatement() { sqlite3_finalize(m_stmt); }

// The source is left without a handle, so its destructor finalizes null, which the engine ignores,
// and the handle is released once.
CStatement::CStatement(CStatement&& other) noexcept
    : m_connection(std::exchange(other.m_connection, nullptr)),
      m_stmt(std::exchange(other.m_stmt, nullptr)),
      m_bindsOk(other.m_bindsOk) {}

CStatement& CStatement::operator=(CStatement&& other) noexcept {
  // Without this test a self-assignment would finalize the very handle it is about to keep.
  if (this != &other) {
    sqlite3_finalize(m_stmt);
    m_connection = std::exchange(other.m_connection, nullptr);
    m_stmt = std::exchange(other.m_stmt, nullptr);
    m_bindsOk = other.m_bindsOk;
  }
  return *this;
}

CStatement& CStatement::BindInt(int index, long long value) {
  // The old flag comes last in the chain, so a bind is still tried after a failure but cannot
  // clear it: if parameter 2 fails and 3 succeeds, the flag stays false.
  m_bindsOk =
      m_stmt != nullptr && sqlite3_bind_int64(m_stmt, index, value) == SQLITE_OK && m_bindsOk;
  return *this;
}

CStatement& CStatement::BindFloat(int index, float value) {
  m_bindsOk = m_stmt != nullptr &&
              sqlite3_bind_double(m_stmt, index, static_cast<double>(value)) == SQLITE_OK &&
              m_bindsOk;
  return *this;
}

CStatement& CStatement::BindText(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes the engine copy the text during the call, so the view may point into a
  // temporary.
  m_bindsOk = m_stmt != nullptr &&
              sqlite3_bind_text64(m_stmt, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8) == SQLITE_OK &&
              m_bindsOk;
  return *this;
}

CStatement& CStatement::BindBlob(int index, std::span<const std::byte> bytes) {
  // Zero bytes are stored as an empty blob, not as NULL.
  static const std::byte kNone{};
  // The engine binds NULL when the data pointer is null, so an empty span needs a real address
  // even though its length is 0.
  const void* data = bytes.empty() ? &kNone : bytes.data();
  m_bindsOk =
      m_stmt != nullptr &&
      sqlite3_bind_blob64(m_stmt, index, data, bytes.size(), SQLITE_TRANSIENT) == SQLITE_OK &&
      m_bindsOk;
  return *this;
}

CStatement& CStatement::BindBlob(int index, std::string_view bytes) {
  return BindBlob(index, std::as_bytes(std::span<const char>(bytes.data(), bytes.size())));
}

CStatement& CStatement::BindNull(int index) {
  m_bindsOk = m_stmt != nullptr && sqlite3_bind_null(m_stmt, index) == SQLITE_OK && m_bindsOk;
  return *this;
}

CStatement::Step CStatement::Next() {
  if (m_stmt == nullptr || !m_bindsOk) return Step::Error;
  // The connection is asked for an injected fault only before a statement that writes; reads skip
  // the question.
  if (!sqlite3_stmt_readonly(m_stmt) && m_connection->TakeInjectedFault()) return Step::Error;
  int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return Step::Row;
  if (rc == SQLITE_DONE) return Step::Done;
  return Step::Error;
}

// Steps past any rows and drops them, so it suits statements run for their effect.
bool CStatement::Execute() {
  for (;;) {
    Step s = Next();
    if (s == Step::Done) return true;
    if (s == Step::Error) return false;
  }
}

// Needed before new values are bound to a statement that has been stepped, as the engine refuses
// binds until the reset. A failed bind stays recorded in m_bindsOk.
void CStatement::Rewind() {
  if (m_stmt != nullptr) sqlite3_reset(m_stmt);
}

int CStatement::ColumnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }

int CStatement::ColumnIndex(std::string_view name) const {
  int n = ColumnCount();
  for (int i = 0; i < n; ++i) {
    const char* column = sqlite3_column_name(m_stmt, i);
    // The match is exact, including case, and the first of several equal names wins.
    if (column != nullptr && name == column) return i;
  }
  return -1;
}

// Ask this before another getter reads the column, because a conversion made by the engine can
// leave the reported type undefined.
bool CStatement::IsNull(int column) const {
  return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

long long CStatement::GetInt(int column) const { return sqlite3_column_int64(m_stmt, column); }

double CStatement::GetDouble(int column) const { return sqlite3_column_double(m_stmt, column); }

float CStatement::GetFloat(int column) const {
  const double v = GetDouble(column);
  // Narrowing a finite double beyond the float range is undefined.
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  // For example, a stored -1e300 gives minus infinity.
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

std::string CStatement::GetText(int column) const {
  const unsigned char* text = sqlite3_column_text(m_stmt, column);
  // The length is asked after the text, so it counts the bytes of the converted UTF-8 form, and
  // text with embedded zero bytes comes back whole.
  int n = sqlite3_column_bytes(m_stmt, column);
  if (text == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(n));
}

std::span<const std::byte> CStatement::GetBlob(int column) const {
  const void* data = sqlite3_column_blob(m_stmt, column);
  int n = sqlite3_column_bytes(m_stmt, column);
  if (data == nullptr || n <= 0) return {};
  return {static_cast<const std::byte*>(data), static_cast<std::size_t>(n)};
}

}  // namespace kestrova
