// The accessor of table EventOption: the trigger of each stored platform. At
// most one row per platform is written, and the first one is read. An update
// finds its row by platform and event name, so a renamed trigger is stored
// only by deleting the platform's rows and inserting it again.
#pragma once

#include <memory>
#include <string_view>

namespace kestrova {

class CAdoConnection;
class CEventOption;

class CEventOptionTable {
 public:
  explicit CEventOptionTable(CAdoConnection& connection);

  // New row for the trigger. "保存事件与动作信息异常" on failure.
  bool InsertEventOption(std::string_view platformName, const CEventOption& trigger);
  // Rewrites the first row of (platform, the trigger's event name); false
  // without a message when there is none (*missing then set).
  // "更新事件与动作信息异常".
  bool UpdateEventOption(std::string_view platformName, const CEventOption& trigger,
                         bool* missing = nullptr);
  // The first row of the platform as a new trigger; false without a message
  // when there is none. A row whose EventName or RelativeZone is NULL cannot
  // be read: "读取事件与动作信息异常", false. A stay time outside its range
  // is refused the same way and sets *refused: the platform cannot be loaded.
  bool ReadEventOption(std::string_view platformName, std::unique_ptr<CEventOption>& out,
                       bool* refused = nullptr);
  // Every row of the platform. "删除事件与动作信息异常".
  bool DeleteEventOptions(std::string_view platformName);

 private:
  CAdoConnection& m_connection;
};

}  // namespace kestrova
