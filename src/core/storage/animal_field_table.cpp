/*
 * Stores and reads the animal field definitions of a platform in the AnimalField table. Rows
 * belong to a platform by its name, and a single field is found by platform and field name
 * together. Statements are prepared through the connection, then bound and run with the shared
 * step helpers, which receive the fixed message for that operation.
 */
#include "core/storage/animal_field_table.h"

#include "core/model/animal_field.h"
#include "core/storage/ado_connection.h"
#include "core/storage/database_schema.h"
#include "core/storage/row_reader.h"
#include "core/storage/statement.h"
#include "core/storage/statement_steps.h"

namespace kestrova {

namespace {

constexpr std::string_view kTable = "AnimalField";
constexpr const char* kInsertFailed = "保存动物信息异常";
constexpr const char* kDeleteFailed = "清空动物信息异常";
constexpr const char* kNamesFailed = "读取动物属性信息异常";
constexpr const char* kReadFailed = "读取动物信息异常";

}  // namespace

CAnimalFieldTable::CAnimalFieldTable(CAdoConnection& connection) : m_connection(connection) {}

bool CAnimalFieldTable::InsertField(std::string_view platformName, const CAnimalField& field) {
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "INSERT INTO AnimalField (PlatformName, FiledName, FieldType, FieldUnit, FieldDiscription) "
      "VALUES (?1, ?2, ?3, ?4, ?5)");
  // PrepareForTable has already shown its message, except on a closed connection, where the
  // failure stays silent.
  if (!s.IsValid()) return false;
  s.BindText(1, platformName).BindText(2, field.GetName()).BindInt(3, field.GetType());
  // Only numeric fields store a unit; for other types the column is NULL, whatever the field
  // object holds. ReadField applies the same rule.
  if (field.GetType() == CAnimalField::kNumeric) {
    s.BindText(4, field.GetUnit());
  } else {
    s.BindNull(4);
  }
  s.BindText(5, field.GetDescription());
  return ExecuteOrShow(m_connection, s, kInsertFailed);
}

bool CAnimalFieldTable::DeleteFieldsOfPlatform(std::string_view platformName) {
  return DeleteRowsWhere(m_connection, kTable, "PlatformName", platformName, kDeleteFailed);
}

std::vector<std::string> CAnimalFieldTable::ReadFieldNames(std::string_view platformName) {
  return ReadNamesOfPlatform(m_connection, kTable, "FiledName", "AnimalFieldID", platformName,
                             kNamesFailed);
}

bool CAnimalFieldTable::ReadField(std::string_view platformName, std::string_view fieldName,
                                  std::unique_ptr<CAnimalField>& out) {
  // Should a platform hold the same name twice, the lowest AnimalFieldID decides which row is
  // read.
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "SELECT FieldType, FieldUnit, FieldDiscription FROM AnimalField "
      "WHERE PlatformName = ?1 AND FiledName = ?2 ORDER BY AnimalFieldID LIMIT 1");
  if (!s.IsValid()) return false;
  s.BindText(1, platformName).BindText(2, fieldName);
  // A field that doesn't exist and a failed read both answer false, and out keeps its former
  // value.
  if (NextOrShow(m_connection, s, kReadFailed) != CStatement::Step::Row) return false;
  // The lookup uses the User schema whatever the connection's kind, so AnimalField must be listed
  // there.
  const CRowReader row(s, *CDatabaseSchema::FindTable(DatabaseKind::User, kTable));
  const int type = row.GetInt("FieldType");
  std::string unit = type == CAnimalField::kNumeric ? row.GetText("FieldUnit") : std::string();
  out = std::make_unique<CAnimalField>(std::string(fieldName), type, std::move(unit),
                                       row.GetText("FieldDiscription"));
  return true;
}

}  // namespace kestrova
