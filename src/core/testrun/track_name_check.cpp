/*
 * Refuses a name that cannot be part of a path, then one already taken; the first failed check
 * supplies the message.
 */
#include "core/testrun/track_name_check.h"

#include "core/platform/data_root.h"
#include "core/tracks/track_manager.h"

namespace kestrova {

std::string CheckNewTrackName(const CTrackManager& tracks, std::string_view name) {
  if (!IsValidPathName(name)) {
    return "轨迹名称不能为空,不能是\".\"或\"..\",也不能包含字符 \\ / : * ? \" < > |";
  }
  if (tracks.FindTrack(name) != nullptr) return "该实验中已有同名轨迹,请换一个名称";
  return {};
}

}  // namespace kestrova
