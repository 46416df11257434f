// The accessor of table AnimalField: one row per animal attribute field of a
// stored platform, in the order the fields were stored. FieldUnit is written
// and read only for a numeric field (type 0).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

class CAdoConnection;
class CAnimalField;

class CAnimalFieldTable {
 public:
  explicit CAnimalFieldTable(CAdoConnection& connection);

  // New row for the field. "保存动物信息异常" on failure.
  bool InsertField(std::string_view platformName, const CAnimalField& field);
  // Every row of the platform. "清空动物信息异常".
  bool DeleteFieldsOfPlatform(std::string_view platformName);
  // Field names of the platform in table order, NULL names skipped; empty on
  // failure, with "读取动物属性信息异常".
  std::vector<std::string> ReadFieldNames(std::string_view platformName);
  // The first row of (platform, field name) as a new field; false without a
  // message when there is none. "读取动物信息异常".
  bool ReadField(std::string_view platformName, std::string_view fieldName,
                 std::unique_ptr<CAnimalField>& out);

 private:
  CAdoConnection& m_connection;
};

}  // namespace kestrova
