// Reads the current row of a statement by column name, applying the NULL rule
// that the table's schema gives each column: a NULL reads as the column's
// default, or as nothing for the columns whose readers keep what they hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/model/ini_file.h"
#include "core/storage/database_schema.h"

namespace kestrova {

class CStatement;

class CRowReader {
 public:
  // table must describe the columns the statement selects.
  CRowReader(const CStatement& statement, const TableDef& table);

  // Stored value, or the column's NULL default. A number outside the
  // column's range reads as the default too and is noted (OutOfRange).
  int GetInt(std::string_view column) const;
  float GetFloat(std::string_view column) const;
  std::string GetText(std::string_view column) const;

  // nullopt when NULL, whatever the column's rule, or when out of range (noted).
  std::optional<int> TryInt(std::string_view column) const;
  std::optional<float> TryFloat(std::string_view column) const;
  std::optional<std::string> TryText(std::string_view column) const;

  // A long binary column: nullopt when it holds no bytes (NULL or empty).
  std::optional<std::string> TryBytes(std::string_view column) const;
  // An INI column: nullopt when it holds no bytes, unless its NULL rule is
  // Default, which gives an empty text.
  std::optional<CIniFile> GetIni(std::string_view column) const;

  // The first column read so far whose stored number lay outside its range;
  // empty when none. A reader refuses such a row whole.
  std::string_view OutOfRange() const { return m_outOfRange; }
  // "<failure>: <table>.<column>的值超出范围", the refusal of such a row.
  std::string OutOfRangeText(std::string_view failure) const;

 private:
  int Index(std::string_view column, const ColumnDef** def) const;
  // Whether the stored number of column index i lies in def's range; notes it when not.
  bool InRange(int i, const ColumnDef& def) const;

  const CStatement& m_statement;
  const TableDef& m_table;
  mutable std::string_view m_outOfRange;
};

}  // namespace kestrova
