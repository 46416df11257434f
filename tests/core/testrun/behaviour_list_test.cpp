// The behaviour list's order and the new-track name rule.
#include <gtest/gtest.h>

#include "core/model/event_log.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"
#include "core/storage/storage_fixture.h"
#include "core/testrun/behaviour_list.h"
#include "core/testrun/track_name_check.h"
#include "core/tracks/track_manager.h"

namespace kestrova::test {
namespace {

// Rows go by whole seconds: within one second they keep the order they came in.
TEST(BehaviourList, OrdersByWholeSecondsKeepingArrivalWithinASecond) {
  CBehaviourList list;
  // The whole seconds arrive as 2, 2, 0, 5, 1. In the sorted list 2.9 stays ahead of 2.1, because
  // both count as second 2 and 2.9 was added first.
  list.Add(CBehaviourList::kZone, "左", 2.9f, 0);
  list.Add(CBehaviourList::kManual, "理毛", 2.1f, 0.5f);
  list.Add(CBehaviourList::kExploration, "兴趣", 0.5f, 1.25f);
  list.Add(CBehaviourList::kZone, "右", 5.0f, 0);
  list.Add(CBehaviourList::kZone, "左", 1.0f, 0);
  std::vector<std::string> order;
  for (const BehaviourRow& r : list.GetRows()) order.push_back(r.text + "@" + r.time);
  EXPECT_EQ(order, (std::vector<std::string>{"兴趣@0.500", "左@1.000", "左@2.900", "理毛@2.100",
                                             "右@5.000"}));
  // Indexes here are places in the sorted list: the manual entry was added second but stands
  // fourth.
  const BehaviourRow& manual = list.GetRows()[3];
  EXPECT_EQ(manual.kind, "手动记录行为");
  EXPECT_EQ(manual.value, "0.500");
  EXPECT_EQ(list.GetRows()[1].kind, "区域行为");
  // The 0 passed for a zone entry is not shown as "0.000"; the column stays empty.
  EXPECT_EQ(list.GetRows()[1].value, "") << "a zone entry has no value";
  EXPECT_EQ(list.GetRows()[0].kind, "探索行为");
}

class TrackNameCheck : public StorageTest {};

TEST_F(TrackNameCheck, RefusesUsedNamesAndNamesUnfitForAFile) {
  CTrackPointBuffer samples;
  CEventLog events;
  CTrackManager tracks(*db, samples, events);
  auto record = std::make_unique<CTrackRecord>("组-动物 1");
  // The name set here is the one the check below finds in use, not the constructor's text.
  record->SetTrackName("组-动物 1-1");
  ASSERT_TRUE(tracks.AddTrack(std::move(record)));
  // An empty result means the name may be used; otherwise the result is the message for the user.
  EXPECT_EQ(CheckNewTrackName(tracks, "组-动物 1-2"), "");
  EXPECT_EQ(CheckNewTrackName(tracks, "组-动物 1-1"), "该实验中已有同名轨迹,请换一个名称");
  for (const char* bad :
       {"", ".", "..", "a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a|b"}) {
    EXPECT_NE(CheckNewTrackName(tracks, bad), "") << bad;
  }
}

}  // namespace
}  // namespace kestrova::test
