/*
 * Builds the batch messages as plain strings from counts, and counts the tracks that already hold
 * test data; showing them is left to the caller.
 */
#include "core/testrun/batch_texts.h"

#include "core/model/track_record.h"
#include "core/tracks/track_manager.h"

namespace kestrova {

std::string BatchMismatchText(int tracks, const std::string& folder, int videos) {
  std::string text = "当前实验下有轨迹" + std::to_string(tracks) + "个, 目录:" + folder +
                     "下共有录像" + std::to_string(videos) + "个 两者不匹配,";
  // Expects unequal counts: 5 tracks and 3 videos ask for 2 more videos, 3 tracks and 5 videos for
  // 2 more tracks.
  if (videos < tracks)
    return text + "请在该目录下再放入" + std::to_string(tracks - videos) + "个录像";
  return text + "请再创建" + std::to_string(videos - tracks) + "个轨迹";
}

int CountTestedTracks(const CTrackManager& tracks) {
  int tested = 0;
  for (const std::string& name : tracks.GetAllTrackNames()) {
    const CTrackRecord* track = tracks.FindTrack(name);
    // The condition adds 0 or 1; a name without a record adds 0.
    tested += track != nullptr && track->HasData;
  }
  return tested;
}

std::string BatchReplaceQuestion(int tested) {
  return "已有" + std::to_string(tested) +
         "个轨迹保存了测试数据,批处理将重新测试并替换这些数据(手动记录的行为无法从录像恢复),"
         "是否继续?";
}

std::string BatchSummaryText(int tested, int failed) {
  return "批处理完成: 共" + std::to_string(tested + failed) + "个轨迹, 测试成功" +
         std::to_string(tested) + "个, 失败" + std::to_string(failed) + "个";
}

}  // namespace kestrova
