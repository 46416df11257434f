// Helpers of the platform tests: a platform with one of everything, a text
// picture of a platform to compare loads with, and a dump of the platform
// tables to tell exactly what a store operation changed.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/model/platform_setting.h"
#include "core/storage/ado_connection.h"

namespace kestrova::test {

// A platform named name with a rectangle outline subdivided 2 x 2, start and
// end zones, two general zones (one a ring), a priority, an interest and a
// hidden zone, two fields, a trigger, two event keys, a moved ruler, every
// scalar away from its default and (static background) a 64 x 48 picture.
std::unique_ptr<CPlatformSetting> MakeFullPlatform(const std::string& name);

// Every setting, zone (list, name, kind, role, colour, points, grid), field,
// key and the trigger of a platform, one line each.
std::string Describe(const CPlatformSetting& platform);

// "Table.Column#row" of every row of the five platform tables and the
// background, valued as text, with "Table.rows" the row count; only the rows
// of one platform when a name is given.
std::map<std::string, std::string> DumpPlatformTables(CAdoConnection& db,
                                                      const std::string& platform = {});

// The "Table.Column" names whose values differ between two dumps.
std::set<std::string> ChangedColumns(const std::map<std::string, std::string>& before,
                                     const std::map<std::string, std::string>& after);

}  // namespace kestrova::test
