// The accessor of table Ruler: the calibration ruler of each stored platform
// (sx, ex, y), one row per platform; the first row of a platform wins.
#pragma once

#include <string_view>

namespace kestrova {

class CAdoConnection;
class CPlatformSetting;

class CRulerTable {
 public:
  explicit CRulerTable(CAdoConnection& connection);

  // New row from the platform's ruler. "保存比例尺参数异常" on failure.
  bool InsertRuler(const CPlatformSetting& platform);
  // The first row of the platform becomes its ruler; NULL columns read as 5,
  // 50 and 10. False without a message when there is no row (the platform
  // keeps its ruler). "读取比例尺参数异常"; a coordinate outside its range
  // is refused with it and sets *refused: the platform cannot be loaded.
  bool ReadRuler(CPlatformSetting& platform, bool* refused = nullptr);
  // Rewrites the first row of the platform; false without a message when it
  // has none (*missing then set). "更新比例尺参数异常".
  bool UpdateRuler(const CPlatformSetting& platform, bool* missing = nullptr);
  // Every row of the platform. "删除比例尺参数异常".
  bool DeleteRulersOfPlatform(std::string_view platformName);

 private:
  CAdoConnection& m_connection;
};

}  // namespace kestrova
