// The platform's trigger: when the animal has stayed ContinuesTimeThresh
// seconds in the zone RelativeZone, the event fires and the test stops.
#pragma once

#include <string>

namespace kestrova {

class CEventOption {
 public:
  CEventOption(std::string eventName, std::string relativeZone, int continuesTimeThresh);

  const std::string& GetEventName() const { return EventName; }
  const std::string& GetRelativeZone() const { return RelativeZone; }
  int GetContinuesTimeThresh() const { return ContinuesTimeThresh; }
  void SetContinuesTimeThresh(int seconds) { ContinuesTimeThresh = seconds; }

 private:
  std::string EventName;
  std::string RelativeZone;
  int ContinuesTimeThresh;
};

}  // namespace kestrova
