// The accessor of table PlatformSetting: one row per stored platform with its
// name and every scalar setting, its manual-event keys (EventSet, an INI text)
// and its static background (raw 24-bit pixels, kept in the side table
// PlatformBackground so that scans and small updates never touch it).
//
// A row is written whole or not at all: the row and its background go in one
// transaction, and a key table or picture that cannot be written fails the
// row. Reads take the first row of a name in table order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

class CAdoConnection;
class CPlatformSetting;

class CPlatformSettingTable {
 public:
  // Reads the names of all stored platforms (ReadAllNames).
  explicit CPlatformSettingTable(CAdoConnection& connection);

  // Appends the name of every row in table order, NULL names skipped.
  // "获取所有平台名称异常" on failure.
  void ReadAllNames();
  std::vector<std::string> GetPlatformNames() const { return m_names; }

  // The first row of the name as a new platform; NULL columns read as the
  // table's defaults. False without a message when there is no such row;
  // "读取平台信息异常" on failure and for a stored number outside its
  // column's range (out stays empty).
  bool ReadPlatform(std::string_view name, std::unique_ptr<CPlatformSetting>& out);
  // New row with every column. "保存平台信息异常" on failure.
  bool InsertPlatform(const CPlatformSetting& platform);
  // The column groups of the mask's bits (platform_dirty.h) written to the
  // first row of the platform's name; false without a message when there is
  // none (*missing then set). "更新平台信息异常" on failure.
  bool UpdatePlatform(const CPlatformSetting& platform, std::uint32_t mask,
                      bool* missing = nullptr);
  // The first row of the name, with its background. False without a message
  // when there is none. "删除平台异常".
  bool DeletePlatform(std::string_view name);

 private:
  // The platform's background into the row of id; false, with
  // "保存背景图片异常", on failure.
  bool WriteBackgroundPicture(long long id, const CPlatformSetting& platform);
  // The background of row id into the platform; "读取背景图片异常".
  bool ReadBackgroundPicture(long long id, CPlatformSetting& platform);
  // Id of the first row of the name: 0 none, -1 failure (message shown).
  long long FindRow(std::string_view name, const char* failureText);

  CAdoConnection& m_connection;
  std::vector<std::string> m_names;
};

}  // namespace kestrova
