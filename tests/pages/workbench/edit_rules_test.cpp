/*
 * Checks which edit commands of the workbench are refused, with which text and caption, and in
 * which order the rules are asked. Each test fills an EditState and hands it to CEditRuleChecker.
 * The two entries answer in opposite senses: Check returns true when the command is allowed and
 * otherwise shows the refusal through the prompt, while FindRefusal returns true when the command
 * is refused and fills a Refusal.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/platform/scripted_prompt.h"
#include "pages/workbench/edit_rule_checker.h"

namespace kestrova {
namespace {

using C = EditCommand;

// Which rule applies: 1 no video, 2 opened experiment, 3 test started, 4 stored tracks.
EditState StateBreaking(int rule) {
  // Breaks just the given rule and leaves the other three satisfied, so a refusal can come from
  // that one alone.
  EditState s;
  s.videoOpen = rule != 1;
  s.experimentMode = rule == 2 ? 2 : 1;
  s.experimentStarted = rule == 3;
  // Copies rule, because this function is called after StateBreaking has returned.
  s.platformUsed = [rule] { return rule == 4; };
  return s;
}

TEST(EditRuleChecker, EachCommandRefusesWithItsOwnTextAndCaption) {
  // Texts are compared exactly, down to the spacing: under rule 4 DrawZone has a space before 请先
  // and SubdivideOutline has none. Captions can change with the rule too: AddAnimalField has 动物属性
  // under rules 2 and 3 but 添加动物属性 under rule 4.
  struct Case {
    C command;
    int rule;
    const char* text;  // "" : the rule does not apply to the command
    const char* caption;
  } cases[] = {
      {C::NewPlatform, 1, "", ""},
      {C::NewPlatform, 2, "打开实验时, 不能创建平台", "新建平台"},
      {C::NewPlatform, 3, "实验过程中, 不能创建新平台", "新建平台"},
      {C::NewPlatform, 4, "", ""},
      {C::LoadPlatform, 2, "打开实验时, 不能加载平台", "加载平台"},
      {C::LoadPlatform, 3, "实验过程中, 不能加载平台", "加载平台"},
      {C::LoadPlatform, 4, "", ""},
      {C::DeletePlatform, 2, "正在打开保存的实验, 此时不能删除平台", "删除平台"},
      {C::DeletePlatform, 3, "实验过程中, 不能删除平台", "删除平台"},
      {C::DeletePlatform, 4, "", ""},
      {C::DrawZone, 1, "请先打开视频", "创建新图元"},
      {C::DrawZone, 2, "打开实验时, 不能创建新图元", "创建新图元"},
      {C::DrawZone, 3, "实验过程中, 不能创建新图元", "创建新图元"},
      {C::DrawZone, 4, "该平台下已经保存了实验记录,不能创建新图元, 请先执行平台另存为操作",
       "创建新图元"},
      {C::SubdivideOutline, 1, "", ""},
      {C::SubdivideOutline, 2, "打开实验时, 不能创建新图元", "创建新图元"},
      {C::SubdivideOutline, 3, "", ""},
      {C::SubdivideOutline, 4, "该平台下已经保存了实验记录,不能创建新图元,请先执行平台另存为操作",
       "创建新图元"},
      {C::DeleteZone, 1, "", ""},
      {C::DeleteZone, 2, "打开实验时, 不能删除图元", "删除"},
      {C::DeleteZone, 3, "实验过程中, 不能删除图元", "删除"},
      {C::DeleteZone, 4,
       "该平台下已经保存了实验记录,删除图元将会破坏实验记录,请先执行平台另存为操作", "删除"},
      {C::AddAnimalField, 2, "打开实验时, 不能添加动物属性", "动物属性"},
      {C::AddAnimalField, 3, "实验过程中, 不能添加动物属性", "动物属性"},
      {C::AddAnimalField, 4, "该平台下已经保存了实验记录,请先执行平台另存为操作", "添加动物属性"},
      {C::DeleteAnimalField, 2, "打开实验时, 不能删除动物属性", "动物属性"},
      {C::DeleteAnimalField, 3, "实验过程中, 不能删除动物属性", "动物属性"},
      {C::DeleteAnimalField, 4, "该平台下已经保存了实验记录,请先执行平台另存为操作",
       "删除动物属性"},
      {C::AddTrigger, 2, "打开实验时, 不能添加触发器", "触发器"},
      {C::AddTrigger, 3, "实验过程中, 不能添加触发器", "触发器"},
      {C::AddTrigger, 4, "该平台下已经保存了实验记录,请先执行平台另存为操作", "添加触发器"},
      {C::DeleteTrigger, 2, "打开实验时, 不能删除触发器", "触发器"},
      {C::DeleteTrigger, 3, "实验过程中, 不能删除触发器", "触发器"},
      {C::DeleteTrigger, 4, "该平台下已经保存了实验记录,请先执行平台另存为操作", "删除触发器"},
      {C::AddTimeSegment, 2, "", ""},
      {C::AddTimeSegment, 3, "", ""},
      {C::DeleteTimeSegment, 4, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.command)) + " rule " + std::to_string(c.rule));
    // A new prompt for each row, so that shown holds only this row's message.
    CScriptedPrompt prompt;
    const bool allowed = CEditRuleChecker::Check(c.command, StateBreaking(c.rule), prompt);
    // An empty expected text means that the command is allowed, and then nothing may have been
    // shown.
    if (*c.text == 0) {
      EXPECT_TRUE(allowed);
      EXPECT_TRUE(prompt.shown.empty());
      continue;
    }
    EXPECT_FALSE(allowed);
    // One refusal shows one box; the assertion also guards the access to shown[0] below.
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, c.text);
    EXPECT_EQ(prompt.shown[0].caption, c.caption);
    EXPECT_EQ(prompt.shown[0].type, MB_OK | MB_ICONWARNING);
  }
}

TEST(EditRuleChecker, RulesApplyInOrderAndTheStoredTracksAreAskedLast) {
  EditState s;
  s.videoOpen = false;
  s.experimentMode = 2;
  s.experimentStarted = true;
  // Counts the calls of platformUsed, which answers yes throughout. Each step below lifts the rule
  // that has just refused, so the next one in order comes forward.
  int asked = 0;
  s.platformUsed = [&asked] {
    ++asked;
    return true;
  };
  CEditRuleChecker::Refusal r;
  ASSERT_TRUE(CEditRuleChecker::FindRefusal(C::DrawZone, s, r));
  EXPECT_EQ(r.text, "请先打开视频");
  s.videoOpen = true;
  ASSERT_TRUE(CEditRuleChecker::FindRefusal(C::DrawZone, s, r));
  EXPECT_EQ(r.text, "打开实验时, 不能创建新图元");
  s.experimentMode = 1;
  ASSERT_TRUE(CEditRuleChecker::FindRefusal(C::DrawZone, s, r));
  EXPECT_EQ(r.text, "实验过程中, 不能创建新图元");
  EXPECT_EQ(asked, 0);  // a database question only when the cheap rules pass
  s.experimentStarted = false;
  ASSERT_TRUE(CEditRuleChecker::FindRefusal(C::DrawZone, s, r));
  // Only in this last call are the earlier rules satisfied: video open, mode 1, no test started.
  EXPECT_EQ(asked, 1);
}

// While the acquisition page runs a test, a replay or a batch, a command that
// no other rule stops (a subdivision after the first test of a new
// experiment, any command of a platform without an experiment) is refused;
// the other rules keep their own texts.
TEST(EditRuleChecker, EveryPlatformEditIsRefusedWhileTheAcquisitionRuns) {
  EditState s;
  s.videoOpen = true;
  s.experimentMode = 1;
  s.experimentStarted = true;
  s.acquisitionBusy = true;
  CEditRuleChecker::Refusal r;
  // A started experiment does not stop a subdivision, so the acquisition rule answers here, while
  // DeleteZone below is still refused with the text of rule 3.
  ASSERT_TRUE(CEditRuleChecker::FindRefusal(C::SubdivideOutline, s, r));
  EXPECT_EQ(r.text, "正在采集分析数据,此时不能创建新图元");
  EXPECT_EQ(r.caption, "创建新图元");
  ASSERT_TRUE(CEditRuleChecker::FindRefusal(C::DeleteZone, s, r));
  EXPECT_EQ(r.text, "实验过程中, 不能删除图元");
  // Leaves acquisitionBusy as the only reason to refuse; the video stays open because DrawZone
  // would otherwise be refused for that.
  s.experimentMode = 0;
  s.experimentStarted = false;
  for (C c : {C::NewPlatform, C::LoadPlatform, C::DeletePlatform, C::DrawZone, C::DeleteZone,
              C::AddAnimalField, C::DeleteAnimalField, C::AddTrigger, C::DeleteTrigger}) {
    ASSERT_TRUE(CEditRuleChecker::FindRefusal(c, s, r)) << static_cast<int>(c);
    // rfind with position 0 can match only at the start, so this compares the common beginning and
    // leaves the command's own ending open.
    EXPECT_EQ(r.text.rfind("正在采集分析数据,此时不能", 0), 0u) << r.text;
  }
  s.acquisitionBusy = false;
  EXPECT_FALSE(CEditRuleChecker::FindRefusal(C::SubdivideOutline, s, r));
}

TEST(EditRuleChecker, TimeSegmentsAreRefusedOnlyWhileATestRuns) {
  // An opened and started experiment refuses many other commands, yet adding a time segment passes
  // until testRunning is set.
  EditState s = StateBreaking(2);
  s.experimentStarted = true;
  CEditRuleChecker::Refusal r;
  EXPECT_FALSE(CEditRuleChecker::FindRefusal(C::AddTimeSegment, s, r));
  s.testRunning = true;
  ASSERT_TRUE(CEditRuleChecker::FindRefusal(C::AddTimeSegment, s, r));
  EXPECT_EQ(r.text, "正在采集分析数据,此时不能添加时间分段");
  EXPECT_EQ(r.caption, "添加时间分段");
  ASSERT_TRUE(CEditRuleChecker::FindRefusal(C::DeleteTimeSegment, s, r));
  EXPECT_EQ(r.text, "正在采集分析数据,此时不能删除时间分段");
  EXPECT_EQ(r.caption, "删除时间分段");
}

}  // namespace
}  // namespace kestrova
