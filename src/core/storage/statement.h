// One prepared statement. Every value reaches SQL through a bound parameter;
// nothing is ever pasted into the statement text. Parameters and columns count
// from 1 and 0, as the engine does.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace kestrova {

class CAdoConnection;

class CStatement {
 public:
  enum class Step { Row, Done, Error };

  CStatement() = default;
  CStatement(CAdoConnection& connection, sqlite3_stmt* stmt);
  ~CStatement();
  CStatement(CStatement&& other) noexcept;
  CStatement& operator=(CStatement&& other) noexcept;
  CStatement(const CStatement&) = delete;
  CStatement& operator=(const CStatement&) = delete;

  bool IsValid() const { return m_stmt != nullptr; }

  CStatement& BindInt(int index, long long value);
  CStatement& BindFloat(int index, float value);
  CStatement& BindText(int index, std::string_view value);
  CStatement& BindBlob(int index, std::span<const std::byte> bytes);
  CStatement& BindBlob(int index, std::string_view bytes);
  CStatement& BindNull(int index);
  // False when a bind failed (index out of range, out of memory).
  bool BindsOk() const { return m_bindsOk; }

  Step Next();
  // Runs to the end; true when it finished without an error.
  bool Execute();
  // Back to the first row, keeping the bound values.
  void Rewind();

  int ColumnCount() const;
  // -1 when the row has no column of that name.
  int ColumnIndex(std::string_view name) const;
  bool IsNull(int column) const;
  long long GetInt(int column) const;
  double GetDouble(int column) const;
  // A stored double beyond the float range reads as an infinity of its sign.
  float GetFloat(int column) const;
  std::string GetText(int column) const;
  // Valid until the next step; empty for NULL and for zero bytes.
  std::span<const std::byte> GetBlob(int column) const;

 private:
  CAdoConnection* m_connection = nullptr;
  sqlite3_stmt* m_stmt = nullptr;
  bool m_bindsOk = true;
};

}  // namespace kestrova
