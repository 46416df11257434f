// CAcquisitionGuard: the one refusal of every command that would change or
// remove a track, an animal, a group, the design or the platform while the
// acquisition page runs a test, a replay or a batch. The running test's
// samples belong to the track, animal and platform it started on.
#pragma once

#include <string>

namespace kestrova {

class IPrompt;

class CAcquisitionGuard {
 public:
  // "正在采集分析数据,此时不能" + the action.
  static std::string RefusalText(const std::string& action);
  // True (refused, the warning shown with the caption) while busy.
  static bool Refuses(bool busy, IPrompt* prompt, const std::string& action,
                      const std::string& caption);
};

}  // namespace kestrova
