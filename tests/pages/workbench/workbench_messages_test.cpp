/*
 * Sends window messages straight to the workbench's handler and checks what each one leaves
 * behind. A message goes through Send to the handler, which changes the current platform; the
 * effects are then read from the platform, the dirty bits, the recorded detector calls, the
 * messages sent to other pages and the prompt. Those traces pile up across sends, so a test calls
 * Reset wherever it needs to see the effect of one message alone. The answer counts too: 1 for an
 * edit that is taken and 0 for one refused as out of range.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/model/event_option.h"
#include "core/model/ruler.h"
#include "core/platform/message_payload.h"
#include "pages/workbench/workbench_fixture.h"

namespace kestrova::test {
namespace {

class WorkbenchMessagesTest : public WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    // The answer has to be queued before the command: with an empty queue the fake dialog cancels
    // and no platform would be created.
    host.names = {"平台"};
    life->OnNewPlatform();
    ASSERT_TRUE(context.m_pPlatformSetting);
    // Creating the platform leaves traces of its own, which would otherwise be counted as the
    // effect of the first message.
    Reset();
  }
  // Clears the traces only. The platform keeps the values set so far, so later cases in a loop
  // build on earlier ones.
  void Reset() {
    context.m_dwPlatformDirty = 0;
    context.m_nModifiedFlags = 0;
    detectorCalls.clear();
    sent.clear();
    prompt.Clear();
  }
  LRESULT Send(unsigned id, WPARAM w = 0, LPARAM l = 0) { return messages->OnMessage(id, w, l); }
};

TEST_F(WorkbenchMessagesTest, EachEditSetsItsBitAndMarksTheExperimentsPlatformChanged) {
  const std::array<int, 4> size = {5, 50, 6, 60};
  // Without a trigger, the trigger time case below would change nothing and its bit would stay
  // unset.
  context.m_pPlatformSetting->SetTrigger(std::make_unique<CEventOption>("到达", "区0", 3));
  struct Case {
    unsigned id;
    WPARAM w;
    LPARAM l;
    std::uint32_t bit;
  } cases[] = {
      {WM_SHAPE_NAMED, 1, PackPayload<WM_SHAPE_NAMED>("区1"), 0x4},
      {WM_OUTLINE_DELETED, 0, 0, 0x4},
      {WM_DETECT_METHOD_CHANGED, 0, 1, 0x200},
      {WM_BINARY_THRESH_CHANGED, 0, 240, 0x200},
      {WM_IMMOBILITY_SPEED_CHANGED, 0, 30, 0x800},
      {WM_DETECT_POSITION_CHANGED, 0, 1, 0x200},
      {WM_TEST_DELAY_CHANGED, 0, 5, 0x40},
      {WM_ZONE_INFO_CHANGED, 0, 70, 0x800},
      {WM_ZONE_INFO_CHANGED, 1, 300, 0x800},
      {WM_RULER_MOVED, 0, 0, 0x1},
      {WM_SHAPE_EDITED, 1, 0, 0x2},
      {WM_EVENT_KEYS_CHANGED, 0, 0, 0x100},
      {WM_MOUSE_SIZE_CHANGED, 0, PackPayload<WM_MOUSE_SIZE_CHANGED>(&size), 0x200},
      {WM_TRIGGER_TIME_CHANGED, 9, 0, 0x2000},
      {WM_MOUSE_CONTRAST_CHANGED, 0, 2, 0x200},
      {WM_DILATE_EROSION_CHANGED, 1, 3, 0x200},
      {WM_VIDEO_SOURCE_CHOSEN, 0, 0, 0x20},
      {WM_OUTLINE_DRAWN, 0, 2, 0},
      {WM_TAB_CLICKED, 0, 1, 0},
      {WM_EXPERIMENT_LOCKED, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Without this, a case would also see the bits of the cases before it.
    Reset();
    EXPECT_EQ(Send(c.id, c.w, c.l), 1);
    // Compared as a whole, not masked, so a message that sets an extra bit fails as well.
    EXPECT_EQ(context.m_dwPlatformDirty, c.bit);
    // The cases with bit 0 are messages that edit nothing, and they must leave the experiment
    // unmodified too.
    EXPECT_EQ(context.m_nModifiedFlags, c.bit ? kModifiedPlatform : 0);
  }
}

TEST_F(WorkbenchMessagesTest, SettingMessagesStoreTheValueAndCallTheDetector) {
  CPlatformSetting& p = *context.m_pPlatformSetting;
  // wParam picks the value: 0 is the upper threshold, 1 the lower one and 2 the weight of the
  // current frame in percent, so 40 is stored as 0.4.
  Send(WM_BINARY_THRESH_CHANGED, 0, 240);
  Send(WM_BINARY_THRESH_CHANGED, 1, 20);
  Send(WM_BINARY_THRESH_CHANGED, 2, 40);
  Send(WM_MOUSE_CONTRAST_CHANGED, 0, 2);
  // Again wParam picks the value: 0 the mode, 1 the erosion, 2 the dilation. Each change sends the
  // detector all three as mode, dilation, erosion, so erosion 3 followed by dilation 0 reads
  // (2,2,3) and then (2,0,3).
  Send(WM_DILATE_EROSION_CHANGED, 0, 2);
  Send(WM_DILATE_EROSION_CHANGED, 1, 3);
  Send(WM_DILATE_EROSION_CHANGED, 2, 0);
  // In the order least width, greatest width, least height, greatest height.
  const std::array<int, 4> size = {5, 50, 6, 60};
  Send(WM_MOUSE_SIZE_CHANGED, 0, PackPayload<WM_MOUSE_SIZE_CHANGED>(&size));
  // A position other than 0 counts as 1: the detector is given 1 for this 7, and the head-tail
  // button becomes available.
  Send(WM_DETECT_POSITION_CHANGED, 0, 7);
  EXPECT_TRUE(host.headTailEnabled);
  Send(WM_DETECT_POSITION_CHANGED, 0, 0);
  EXPECT_FALSE(host.headTailEnabled);
  const std::vector<std::string> expected = {
      "SetBinaryMaxThresh(240)",      "SetBinaryMinThresh(20)",
      "SetCurrentImageWeight(40%)",   "SetMouseContrast(2)",
      "SetDilateErosionParam(2,2,2)", "SetDilateErosionParam(2,2,3)",
      "SetDilateErosionParam(2,0,3)", "SetMouseSize(5,50,6,60)",
      "SetDetectPosition(1)",         "SetDetectPosition(0)"};
  EXPECT_EQ(detectorCalls, expected);
  EXPECT_EQ(p.HighThreshold, 240);
  EXPECT_EQ(p.LowThreshold, 20);
  EXPECT_FLOAT_EQ(p.CurrentFrameWeight, 0.4f);
  EXPECT_EQ(p.MouseContrast, 2);
  EXPECT_EQ(p.DilateErosionMode, 2);
  EXPECT_EQ(p.ErosionPixel, 3);
  EXPECT_EQ(p.DilatePixel, 0);
  EXPECT_EQ(p.MouseHeightMax, 60);
  EXPECT_EQ(p.TrackPosition, 0);
}

TEST_F(WorkbenchMessagesTest, AMethodChangePushesWhatTheMethodReads) {
  CPlatformSetting& p = *context.m_pPlatformSetting;
  std::vector<std::uint8_t> picture(640 * 480 * 3, 80);
  p.SetBackground(picture.data(), static_cast<int>(picture.size()));
  // Written into the platform directly, so the detector hears of these values through the method
  // change and not through messages of their own.
  p.MouseContrast = 1;
  p.CurrentFrameWeight = 0.1f;
  Send(WM_DETECT_METHOD_CHANGED, 0, 0);
  Send(WM_DETECT_METHOD_CHANGED, 0, 2);
  // -1 is stored in the platform but not passed on, so the expected list ends with the calls made
  // for method 2.
  Send(WM_DETECT_METHOD_CHANGED, 0, -1);
  const std::vector<std::string> expected = {"SetDetectMethod(0)", "SetDetectMethod(2)",
                                             "ResampleBackground(921600)", "SetMouseContrast(1)",
                                             "SetCurrentImageWeight(10%)"};
  EXPECT_EQ(detectorCalls, expected);
  EXPECT_EQ(p.Arithmetic, -1);
  // Asks the real detector, which shows that the recording link forwarded the picture and did not
  // merely log it.
  EXPECT_TRUE(context.m_pQuorvex->HasBackground());
}

TEST_F(WorkbenchMessagesTest, ThresholdAndScaleChangesTellTheAcquisitionPageAndRecomputeThePixels) {
  CPlatformSetting& p = *context.m_pPlatformSetting;
  p.SetRuler(CRulerRef(new CRuler(100, 300, 240)));  // 200 px
  p.CalibrationValue = 400;                          // 2 mm per pixel
  Send(WM_IMMOBILITY_SPEED_CHANGED, 0, 40);
  EXPECT_FLOAT_EQ(p.MobilityThreshold, 40.0f);
  EXPECT_FLOAT_EQ(preview->GetPixelThreshold(), 5.0f);  // 40 mm/s * 0.25 s / 2 mm
  Send(WM_ZONE_INFO_CHANGED, 1, 200);                   // 1 mm per pixel
  EXPECT_EQ(p.CalibrationValue, 200);
  EXPECT_FLOAT_EQ(preview->GetPixelThreshold(), 10.0f);
  p.GetRuler()->x2 = 500;  // the ruler dragged to 400 px
  // The message carries no coordinates; the ruler is read as it now stands. 200 mm over 400 px is
  // 0.5 mm per pixel, so 40 mm/s * 0.25 s / 0.5 mm gives 20.
  Send(WM_RULER_MOVED);
  EXPECT_FLOAT_EQ(preview->GetPixelThreshold(), 20.0f);
  Send(WM_ZONE_INFO_CHANGED, 0, 65);
  EXPECT_FLOAT_EQ(p.OverlappingAreaRate, 0.65f);
  Send(WM_EVENT_KEYS_CHANGED);
  // The 3 is not passed on: the acquisition page is told with 0.
  Send(WM_SHAPE_EDITED, 3);
  const std::vector<SentMessage> expected = {{"acquisition", WM_PLATFORM_PARAMS_CHANGED, 0, 0},
                                             {"acquisition", WM_PLATFORM_PARAMS_CHANGED, 2, 0},
                                             {"acquisition", WM_PLATFORM_PARAMS_CHANGED, 1, 0},
                                             {"results", WM_DESIGN_LISTS_CHANGED, 2, 0},
                                             {"acquisition", WM_SHAPE_EDITED, 0, 0}};
  EXPECT_EQ(sent, expected);
}

TEST_F(WorkbenchMessagesTest, TimingTriggerAndRefusalMessages) {
  CPlatformSetting& p = *context.m_pPlatformSetting;
  Send(WM_TEST_DELAY_CHANGED, 0, 12);
  Send(WM_TEST_DELAY_CHANGED, 1, 300);
  EXPECT_EQ(p.StartDelay, 12);
  EXPECT_EQ(p.EndDelay, 300);
  Reset();
  // Without a trigger there is nothing to change and nothing to store.
  EXPECT_EQ(Send(WM_TRIGGER_TIME_CHANGED, 9), 1);
  EXPECT_EQ(context.m_dwPlatformDirty, 0u);
  EXPECT_EQ(context.m_nModifiedFlags, 0);
  // Set directly on the platform, so the same message that was just ignored now has something to
  // change.
  p.SetTrigger(std::make_unique<CEventOption>("到达", "区0", 3));
  Send(WM_TRIGGER_TIME_CHANGED, 9);
  EXPECT_EQ(p.GetTrigger()->GetContinuesTimeThresh(), 9);

  EXPECT_EQ(Send(WM_EDIT_REFUSED), 1);
  EXPECT_EQ(prompt.LastText(),
            "该平台下已经保存了实验记录,标尺或图元不能移动,请先执行平台另存为操作");
  EXPECT_EQ(prompt.shown.back().caption, "平台另存为");
  // Cleared so that the last check can tell the silent answer in an opened experiment from the
  // text shown in a new one.
  prompt.Clear();
  context.m_nExperimentMode = kExperimentOpened;
  EXPECT_EQ(Send(WM_EDIT_REFUSED), 0);
  EXPECT_TRUE(prompt.shown.empty());
}

// A number that cannot give a meaningful result is refused with a message
// naming its range: the answer is 0, the platform, the detector, the dirty bits
// and the other pages are left as they were.
TEST_F(WorkbenchMessagesTest, NumbersOutOfTheirRangeAreRefusedAndChangeNothing) {
  CPlatformSetting& p = *context.m_pPlatformSetting;
  // Read once here and compared after the loop, so a refused value that slipped in during any of
  // the cases is noticed.
  const float rate = p.OverlappingAreaRate, speed = p.MobilityThreshold;
  const int delay = p.StartDelay, duration = p.EndDelay, widthMin = p.MouseWidthMin;
  // The widths cross, 350 being above 300, while the heights 10 and 300 are in order; the message
  // must therefore name the width.
  const std::array<int, 4> crossed = {350, 300, 10, 300};
  struct Case {
    unsigned id;
    WPARAM w;
    LPARAM l;
    std::string message;
  } cases[] = {
      {WM_ZONE_INFO_CHANGED, 0, 150, "面积阈值应在1到100%之间"},
      {WM_ZONE_INFO_CHANGED, 0, 0, "面积阈值应在1到100%之间"},
      {WM_IMMOBILITY_SPEED_CHANGED, 0, 999999999, "静止速度应在0到1000mm/s之间"},
      {WM_TEST_DELAY_CHANGED, 0, 3601, "延迟开始应在0到3600秒之间"},
      {WM_TEST_DELAY_CHANGED, 1, 0, "测试时长应在1到86400秒之间"},
      {WM_MOUSE_SIZE_CHANGED, 0, PackPayload<WM_MOUSE_SIZE_CHANGED>(&crossed),
       "最小宽度(350)不能大于最大宽度(300)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Reset();
    EXPECT_EQ(Send(c.id, c.w, c.l), 0);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.LastText(), c.message);
    EXPECT_EQ(prompt.shown.back().caption, "警告");
    EXPECT_EQ(context.m_dwPlatformDirty, 0u);
    EXPECT_EQ(context.m_nModifiedFlags, 0);
    EXPECT_TRUE(detectorCalls.empty());
    EXPECT_TRUE(sent.empty());
  }
  EXPECT_FLOAT_EQ(p.OverlappingAreaRate, rate);
  EXPECT_FLOAT_EQ(p.MobilityThreshold, speed);
  EXPECT_EQ(p.StartDelay, delay);
  EXPECT_EQ(p.EndDelay, duration);
  EXPECT_EQ(p.MouseWidthMin, widthMin);
  // The bounds themselves are taken.
  Reset();
  EXPECT_EQ(Send(WM_ZONE_INFO_CHANGED, 0, 100), 1);
  // One bound from each end: 100 is the top of the area range and 1 the bottom of the duration
  // range.
  EXPECT_EQ(Send(WM_TEST_DELAY_CHANGED, 1, 1), 1);
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(WorkbenchMessagesTest, ZoneSetChangesReloadTheOtherPages) {
  Send(WM_SHAPE_NAMED, 5, PackPayload<WM_SHAPE_NAMED>("兴趣1"));
  Send(WM_OUTLINE_DELETED);
  // Naming an interest zone by message alone adds no detector call; the single entry comes from
  // deleting the outline.
  EXPECT_EQ(detectorCalls, std::vector<std::string>{"ClearDetectZone()"});
  const std::vector<SentMessage> expected = {{"acquisition", WM_SHAPE_EDITED, 0, 0},
                                             {"results", WM_DESIGN_LISTS_CHANGED, -1, 0},
                                             {"acquisition", WM_SHAPE_EDITED, 0, 0},
                                             {"results", WM_DESIGN_LISTS_CHANGED, -1, 0}};
  EXPECT_EQ(sent, expected);
}

TEST_F(WorkbenchMessagesTest, WithoutAPlatformMessagesChangeNothing) {
  life->ClosePlatform();
  // Closing the platform leaves traces too, and they must not be taken for effects of the messages
  // below.
  Reset();
  EXPECT_EQ(Send(WM_GRAB_BACKGROUND), 0);
  // A setting message is still answered with 1 when there is no platform to store it in, unlike
  // the background request, which gets 0.
  EXPECT_EQ(Send(WM_DETECT_METHOD_CHANGED, 0, 1), 1);
  EXPECT_EQ(Send(WM_TEST_DELAY_CHANGED, 0, 3), 1);
  EXPECT_EQ(context.m_dwPlatformDirty, 0u);
  EXPECT_EQ(context.m_nModifiedFlags, 0);
}

}  // namespace
}  // namespace kestrova::test
