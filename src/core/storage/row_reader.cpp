/*
 * Turns the columns of a statement's row into typed values, with the table definition supplying
 * defaults and permitted ranges. Getters resolve a column name through Index, then handle NULL,
 * and the numeric ones also pass InRange before converting. An out-of-range number does not stop
 * the read: the getter falls back and the first such column is remembered, so the caller has to
 * look for it after reading and can build the message with OutOfRangeText.
 */
#include "core/storage/row_reader.h"

#include <climits>
#include <stdexcept>

#include "core/storage/statement.h"

namespace kestrova {

namespace {

// Matters for columns whose permitted range is wider than int: 3000000000 becomes 2147483647
// instead of wrapping to a negative number.
int ClampToInt(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

CRowReader::CRowReader(const CStatement& statement, const TableDef& table)
    : m_statement(statement), m_table(table) {}

int CRowReader::Index(std::string_view column, const ColumnDef** def) const {
  const ColumnDef* found = m_table.FindColumn(column);
  int index = m_statement.ColumnIndex(column);
  // Asking for a column the table or the statement lacks is a programming error.
  if (found == nullptr || index < 0) {
    throw std::logic_error("column not selected: " + std::string(column));
  }
  if (def != nullptr) *def = found;
  return index;
}

// Both bounds are inclusive, and NaN fails because its comparisons are false. With a maximum of
// 100, a stored 4294967297 is refused here, whereas narrowed to 32 bits first it would become 1
// and pass.
bool CRowReader::InRange(int i, const ColumnDef& def) const {
  // Integers are compared whole, before they are narrowed to int.
  const double v = def.kind == ColumnKind::Integer ? static_cast<double>(m_statement.GetInt(i))
                                                   : m_statement.GetDouble(i);
  if (v >= def.minValue && v <= def.maxValue) return true;
  if (m_outOfRange.empty()) m_outOfRange = def.name;
  return false;
}

std::string CRowReader::OutOfRangeText(std::string_view failure) const {
  return std::string(failure) + ": " + std::string(m_table.name) + "." + std::string(m_outOfRange) +
         "的值超出范围";
}

int CRowReader::GetInt(std::string_view column) const {
  const ColumnDef* def = nullptr;
  int i = Index(column, &def);
  // NULL is tested first so that it is not recorded as out of range. Both cases return the
  // default, so the value alone does not show which one occurred.
  if (m_statement.IsNull(i) || !InRange(i, *def)) return def->intDefault;
  return ClampToInt(m_statement.GetInt(i));
}

float CRowReader::GetFloat(std::string_view column) const {
  const ColumnDef* def = nullptr;
  int i = Index(column, &def);
  if (m_statement.IsNull(i) || !InRange(i, *def)) return def->floatDefault;
  return m_statement.GetFloat(i);
}

std::string CRowReader::GetText(std::string_view column) const {
  const ColumnDef* def = nullptr;
  int i = Index(column, &def);
  return m_statement.IsNull(i) ? std::string(def->textDefault) : m_statement.GetText(i);
}

std::optional<int> CRowReader::TryInt(std::string_view column) const {
  const ColumnDef* def = nullptr;
  int i = Index(column, &def);
  // NULL and out of range both give nullopt, but only the second leaves a column name behind for
  // the message.
  if (m_statement.IsNull(i) || !InRange(i, *def)) return std::nullopt;
  return ClampToInt(m_statement.GetInt(i));
}

std::optional<float> CRowReader::TryFloat(std::string_view column) const {
  const ColumnDef* def = nullptr;
  int i = Index(column, &def);
  if (m_statement.IsNull(i) || !InRange(i, *def)) return std::nullopt;
  return m_statement.GetFloat(i);
}

std::optional<std::string> CRowReader::TryText(std::string_view column) const {
  int i = Index(column, nullptr);
  // Only NULL gives nullopt; a stored empty text comes back as an empty string.
  if (m_statement.IsNull(i)) return std::nullopt;
  return m_statement.GetText(i);
}

std::optional<std::string> CRowReader::TryBytes(std::string_view column) const {
  int i = Index(column, nullptr);
  auto bytes = m_statement.GetBlob(i);
  // Unlike TryText, a zero-length value counts as absent. Passing the size below keeps zero bytes
  // inside the data.
  if (bytes.empty()) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::optional<CIniFile> CRowReader::GetIni(std::string_view column) const {
  const ColumnDef* def = nullptr;
  int i = Index(column, &def);
  auto bytes = m_statement.GetBlob(i);
  if (bytes.empty()) {
    // The column definition decides what an empty value means: an empty INI that can be used at
    // once, or nullopt for the caller to handle.
    if (def->nullRead == NullRead::Default) return CIniFile();
    return std::nullopt;
  }
  return CIniFile::FromText(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace kestrova
