/*
 * Builds the trigger, moving both by-value texts into the members so temporaries are not copied.
 */
#include "core/model/event_option.h"

#include <utility>

namespace kestrova {

CEventOption::CEventOption(std::string eventName, std::string relativeZone, int continuesTimeThresh)
    : EventName(std::move(eventName)),
      RelativeZone(std::move(relativeZone)),
      ContinuesTimeThresh(continuesTimeThresh) {}

}  // namespace kestrova
