// The trigger dialog's values: an event name (kept to 51 GBK bytes), the zone
// it watches, chosen from the list the caller gives (interest zones, priority
// zones, general zones, then the outline), and how long the animal must stay,
// 0 to 2147483647 seconds. Only the action "stop" exists.
#pragma once

#include <string>
#include <vector>

#include "platform/prompt.h"

namespace kestrova {

inline constexpr std::size_t kEventNameBytes = 51;

class CEventOptionCheck {
 public:
  explicit CEventOptionCheck(std::vector<std::string> zoneNames) : zones_(std::move(zoneNames)) {}

  const std::vector<std::string>& ZoneNames() const { return zones_; }
  // The combo starts on its first item, when it has one.
  int DefaultSelection() const { return zones_.empty() ? -1 : 0; }
  static constexpr const char* kDefaultEventName = "事件1";
  static constexpr int kDefaultStay = 3;

  bool OnOK(const std::string& eventName, int selected, const std::string& stayText,
            IPrompt& prompt);
  const std::string& GetEventName() const { return eventName_; }
  const std::string& GetRelatedZone() const { return zone_; }
  int GetStayTime() const { return stay_; }
  int GetAction() const { return 0; }

 private:
  std::vector<std::string> zones_;
  std::string eventName_ = kDefaultEventName;
  std::string zone_;
  int stay_ = kDefaultStay;
};

}  // namespace kestrova
