// The trigger dialog's values: an event name (kept to 51 GBK bytes), the zone
// it watches, chosen from the list the caller gives (interest zones, priority
// zones, general zones, then the outline), and how long the animal must stay,
// 0 to 2147483647 seconds. Only the action "stop" exists.
#pragma once

#include <string>
#include <vector>

#include "core/platform/prompt.h"

namespace kestrova {

inline constexpr std::size_t kEventNameBytes = 51;

class CEventOptionCheck {
 public:
  explicit CEventOptionCheck(std::vector<std::string> zoneNames) : m_zones(std::move(zoneNames)) {}

  const std::vector<std::string>& ZoneNames() const { return m_zones; }
  // The combo starts on its first item, when it has one.
  int DefaultSelection() const { return m_zones.empty() ? -1 : 0; }
  static constexpr const char* kDefaultEventName = "事件1";
  static constexpr int kDefaultStay = 3;

  bool OnOK(const std::string& eventName, int selected, const std::string& stayText,
            IPrompt& prompt);
  const std::string& GetEventName() const { return m_eventName; }
  const std::string& GetRelatedZone() const { return m_zone; }
  int GetStayTime() const { return m_stay; }
  int GetAction() const { return 0; }

 private:
  std::vector<std::string> m_zones;
  std::string m_eventName = kDefaultEventName;
  std::string m_zone;
  int m_stay = kDefaultStay;
};

}  // namespace kestrova
