// The accessor of table ZoneSetting: one row per stored zone of a platform,
// keyed by (PlatformName, ZoneName). The zone's whole definition lives in the
// long binary column ParameterSet as the zone parameter text, an INI text of
// section "Zone" (Name, Type, Color, Property, the outline's grid, PointNum and
// the points, a ring's four divider angles).
//
// A row is written whole or not at all: when the parameter text cannot be
// made, the insert or update fails and nothing reaches the table. Reads take
// the first matching row in table order; keys compare byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/shape.h"

namespace kestrova {

class CAdoConnection;

class CZoneSettingTable {
 public:
  explicit CZoneSettingTable(CAdoConnection& connection);

  // New row with the zone's parameter text. "保存区域信息异常" on failure.
  bool InsertZone(const CShapeRef& zone, std::string_view platformName, std::string_view zoneName);
  // New parameter text for the first row of (platform, zone name); false
  // without a message when there is no such row (*missing then set).
  // "更新区域信息异常".
  bool UpdateZone(const CShapeRef& zone, std::string_view platformName, std::string_view zoneName,
                  bool* missing = nullptr);
  // Every row of the platform. "清除区域信息异常".
  bool DeleteZonesOfPlatform(std::string_view platformName);
  // The zone names of the platform in table order; NULL names are skipped.
  // Empty on failure, with "获取平台内所有区域名称异常".
  std::vector<std::string> ReadZoneNames(std::string_view platformName);
  // The first row of (platform, zone name) made into a new zone. False without
  // a message when there is no such row; "读取区域具体信息异常" when its text
  // makes no zone; "读取区域信息异常" on a database failure.
  bool ReadZone(std::string_view platformName, std::string_view zoneName, CShapeRef& out);

  // The zone parameter text of a rectangle, ellipse, polygon or ring;
  // nullopt for other kinds or when a value cannot be written (a name holding
  // a line break).
  static std::optional<std::string> WriteParameterSet(const CShape& zone);
  // A new zone from a parameter text; false, out untouched, when the text
  // makes none (no bytes, or a Type other than 0, 1, 2 and 7).
  static bool ReadParameterSet(std::string_view text, CShapeRef& out);

 private:
  CAdoConnection& m_connection;
};

}  // namespace kestrova
