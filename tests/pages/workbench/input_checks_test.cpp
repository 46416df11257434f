/*
 * Exercises the input rules behind the workbench dialogs without creating any widget. A check
 * object receives the typed values through OnOK, which returns whether they are taken and, in the
 * checks that are given a prompt, reports a refusal there. CScriptedPrompt records those messages
 * so that text and caption can be compared. After an accepted OnOK the getters hand back the kept
 * values, which may differ from what was typed, because long names are cut and a text field loses
 * its unit. Most tests walk a table of cases with a fresh prompt and check for each row, so no
 * message carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform/scripted_prompt.h"
#include "pages/workbench/animal_field_check.h"
#include "pages/workbench/cell_names_check.h"
#include "pages/workbench/event_option_check.h"
#include "pages/workbench/new_platform_check.h"
#include "pages/workbench/open_platform_check.h"
#include "pages/workbench/time_segment_check.h"
#include "pages/workbench/zone_info_check.h"

namespace kestrova {
namespace {

// Joins n copies of a whole string, so a multi-byte UTF-8 character is never split. An n of zero
// or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Duplicates are found without regard to case, also for a Latin letter inside a Chinese name: 水迷宫A
// clashes with 水迷宫a. The message quotes the name as typed, not the stored spelling.
TEST(NewPlatformCheck, RefusesEmptyAndCaseBlindDuplicatesAndKeepsTheTypedCase) {
  struct Case {
    std::vector<std::string> stored;
    std::string typed;
    bool ok;
    std::string text, caption;
  } cases[] = {
      {{}, "", false, "平台名称不能为空", "实验平台"},
      {{}, "maze", true, "", ""},
      {{"Water Maze"}, "water maze", false, "平台名不能重复:平台water maze已经存在!", "平台"},
      {{"open field", "Maze"}, "MAZE", false, "平台名不能重复:平台MAZE已经存在!", "平台"},
      {{"水迷宫a"}, "水迷宫A", false, "平台名不能重复:平台水迷宫A已经存在!", "平台"},
      {{"水迷宫"}, "水迷宫2", true, "", ""},
      {{"open field"}, "Elevated Maze", true, "", ""},
  };
  for (const Case& c : cases) {
    CScriptedPrompt prompt;
    CNewPlatformCheck check(c.stored);
    EXPECT_EQ(check.OnOK(c.typed, prompt), c.ok) << c.typed;
    if (c.ok) {
      EXPECT_TRUE(prompt.shown.empty());
      EXPECT_EQ(check.GetName(), c.typed);  // as typed, not upper-cased
    } else {
      // The size is asserted first because indexing shown[0] on an empty list would be undefined
      // behaviour.
      ASSERT_EQ(prompt.shown.size(), 1u) << c.typed;
      EXPECT_EQ(prompt.shown[0].text, c.text);
      EXPECT_EQ(prompt.shown[0].caption, c.caption);
      EXPECT_EQ(prompt.shown[0].type, MB_OK | MB_ICONWARNING);
    }
  }
  EXPECT_EQ(CNewPlatformCheck({}, true).Caption(), "平台另存为");
  EXPECT_EQ(CNewPlatformCheck({}).Caption(), "新建平台");
}

// The argument is a zero-based index into the stored names, with -1 for no choice. Index 0 is
// refused too when the list is empty, since it points at nothing.
TEST(OpenPlatformCheck, NeedsAChoice) {
  COpenPlatformCheck none({});
  EXPECT_FALSE(none.OnOK(-1));
  EXPECT_FALSE(none.OnOK(0));
  COpenPlatformCheck two({"A", "B"});
  EXPECT_FALSE(two.OnOK(-1));
  EXPECT_TRUE(two.OnOK(1));
  EXPECT_EQ(two.GetName(), "B");
}

TEST(ZoneInfoCheck, NeedsANameAndKeepsItToFiftyOneBytes) {
  CScriptedPrompt prompt;
  CZoneInfoCheck check;
  EXPECT_FALSE(check.OnOK("", 1, prompt));
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "请为新添加的图元命名");
  EXPECT_EQ(prompt.shown[0].caption, "图元");

  // 区 takes two bytes in GBK but three in UTF-8, so the limit of 51 is counted in GBK. 25
  // characters make 50 bytes and a 26th would need 52, so the cut falls back to 50.
  EXPECT_TRUE(check.OnOK(Repeat("区", 30), 5, prompt));  // 60 GBK bytes
  EXPECT_EQ(check.GetName(), Repeat("区", 25));          // 50 bytes, a whole character
  EXPECT_EQ(check.GetRole(), 5);
  // The one-byte letter shifts the count: 1 + 25 * 2 = 51 bytes fills the limit exactly.
  EXPECT_TRUE(check.OnOK("a" + Repeat("区", 30), 0, prompt));
  EXPECT_EQ(check.GetName(), "a" + Repeat("区", 25));  // 51 bytes
}

TEST(CellNamesCheck, NamesMustDifferFromEachOtherAndFromThePlatformsZones) {
  // Starts from the n * n default names and replaces the listed cells by index, so a row in the
  // table states only what differs from the defaults.
  auto with = [](int n, std::initializer_list<std::pair<int, std::string>> changes) {
    std::vector<std::string> names = CCellNamesCheck::DefaultNames(n);
    for (const auto& [i, name] : changes) names[static_cast<std::size_t>(i)] = name;
    return names;
  };
  const std::vector<std::string> platform = {"轮廓", "第一象限", "起点"};
  // Both names are 26 * 2 + 1 = 53 GBK bytes and differ only in the last letter. The cut to 25
  // characters removes that letter, which makes them equal.
  const std::string longA = Repeat("格", 26) + "A", longB = Repeat("格", 26) + "B";
  // Clashes come from two sources, another cell or a name already on the platform. With n = 4,
  // index 3 renamed to "1" meets the default of index 0; with n = 5, index 24 renamed to "7" meets
  // index 6. The caption depends on n, while the message text is shared.
  struct Case {
    int n;
    std::vector<std::string> names;
    bool ok;
    std::string caption;
  } cases[] = {
      {2, CCellNamesCheck::DefaultNames(2), true, ""},
      {3, CCellNamesCheck::DefaultNames(3), true, ""},
      {4, CCellNamesCheck::DefaultNames(4), true, ""},
      {5, CCellNamesCheck::DefaultNames(5), true, ""},
      {4, with(4, {{3, "1"}}), false, "十六宫格"},
      {4, with(4, {{0, "cell"}, {1, "Cell"}}), true, ""},  // case counts
      {5, with(5, {{24, "7"}}), false, "二十五宫格"},
      {3, std::vector<std::string>(9, "Zone"), false, "九等分平台轮廓图"},
      {2, with(2, {{3, "轮廓"}}), false, "十字分割平台轮廓图"},
      {3, with(3, {{8, "第一象限"}}), false, "九等分平台轮廓图"},
      {4, with(4, {{0, longA}, {1, longB}}), false, "十六宫格"},  // equal once cut
      {2, with(2, {{0, longA}}), true, ""},
  };
  for (const Case& c : cases) {
    CScriptedPrompt prompt;
    CCellNamesCheck check(c.n, platform);
    EXPECT_EQ(check.OnOK(c.names, prompt), c.ok) << c.n << " " << c.names[0];
    if (c.ok) {
      EXPECT_TRUE(prompt.shown.empty());
      EXPECT_EQ(check.GetNames().size(), static_cast<std::size_t>(c.n * c.n));
    } else {
      ASSERT_EQ(prompt.shown.size(), 1u);
      EXPECT_EQ(prompt.shown[0].text, "各区域命名不能重复");
      EXPECT_EQ(prompt.shown[0].caption, c.caption);
    }
  }
  // A single overlong name is no reason to refuse: it is taken and stored in its cut form.
  CScriptedPrompt prompt;
  CCellNamesCheck cross(2, platform);
  ASSERT_TRUE(cross.OnOK(with(2, {{0, longA}}), prompt));
  EXPECT_EQ(cross.GetNames()[0], Repeat("格", 25));

  EXPECT_EQ(CCellNamesCheck::DefaultNames(2),
            (std::vector<std::string>{"LeftTop", "RightTop", "LeftBottom", "RightBottom"}));
  EXPECT_EQ(CCellNamesCheck::DefaultNames(3)[8], "Zone9");
  EXPECT_EQ(CCellNamesCheck::DefaultNames(5)[24], "25");
}

TEST(TimeSegmentCheck, EndFollowsStartAndFieldsMustBeWholeNumbersEndingAfterTheStart) {
  // The proposed end is the start plus 60 seconds. When there is no usable end the result is
  // nullopt: 2147483600 + 60 = 2147483660 lies 13 above the largest 32-bit int.
  EXPECT_EQ(CTimeSegmentCheck::EndForStart("30"), 90);
  EXPECT_EQ(CTimeSegmentCheck::EndForStart("0"), 60);
  EXPECT_EQ(CTimeSegmentCheck::EndForStart(""), std::nullopt);
  EXPECT_EQ(CTimeSegmentCheck::EndForStart("2147483600"), std::nullopt);  // end past int

  // Text that is no int, including 99999999999, which is too large for one, gets the integer
  // message. Numbers that do parse are then held to the range and the order, so -5 gets the range
  // message. Equal times are refused like reversed ones.
  struct Case {
    std::string start, end;
    std::string message;  // "" when taken
  } cases[] = {{"0", "60", ""},
               {"", "30", kNotAnInteger},
               {"10", "", kNotAnInteger},
               {"99999999999", "5", kNotAnInteger},
               // An end before (or at) the start gives a row of zeros.
               {"90", "30", "结束时间应大于开始时间(90秒)"},
               {"0", "0", "结束时间应大于开始时间(0秒)"},
               {"-5", "10", "开始时间应在0到86400秒之间"}};
  for (const Case& c : cases) {
    CScriptedPrompt prompt;
    // The starting values 1 and 2 appear in no row of the table, so finding them afterwards proves
    // that a refused OnOK left both times alone.
    CTimeSegmentCheck check("segment", 1, 2);
    EXPECT_EQ(check.OnOK("", c.start, c.end, prompt), c.message.empty()) << c.start << "/" << c.end;
    if (!c.message.empty()) {
      EXPECT_EQ(prompt.LastText(), c.message);
      EXPECT_EQ(check.GetStart(), 1);  // nothing taken
      EXPECT_EQ(check.GetEnd(), 2);
    }
  }
  CScriptedPrompt prompt;
  CTimeSegmentCheck check;
  ASSERT_TRUE(check.OnOK(Repeat("段", 30), "30", "90", prompt));
  EXPECT_EQ(check.GetName(), Repeat("段", 25));
  EXPECT_EQ(check.GetStart(), 30);
  EXPECT_EQ(check.GetEnd(), 90);
}

// 2147483648 is one more than an int holds and counts as not an integer, whereas -1 parses and
// fails on the range, hence two different messages. A missing zone has its own caption.
TEST(EventOptionCheck, NeedsAZoneAndAStayTimeInRange) {
  struct Case {
    std::vector<std::string> zones;
    int selected;
    std::string stay;
    bool ok;
    std::string text, caption;
  } cases[] = {
      {{}, -1, "3", false, "请在下拉列表中选择关联区域", "事件属性"},
      {{"兴趣1", "轮廓"}, -1, "3", false, "请在下拉列表中选择关联区域", "事件属性"},
      {{"兴趣1"}, 0, "", false, kNotAnInteger, kAppCaption},
      {{"兴趣1"}, 0, "2147483648", false, kNotAnInteger, kAppCaption},
      {{"兴趣1"}, 0, "-1", false, "请输入一个介于 0 和 2147483647 之间的整数。", kAppCaption},
      {{"兴趣1", "轮廓"}, 1, "2147483647", true, "", ""},
  };
  for (const Case& c : cases) {
    CScriptedPrompt prompt;
    CEventOptionCheck check(c.zones);
    EXPECT_EQ(check.OnOK("事件1", c.selected, c.stay, prompt), c.ok) << c.stay;
    if (c.ok) {
      EXPECT_EQ(check.GetRelatedZone(), c.zones[static_cast<std::size_t>(c.selected)]);
      // The one accepted row uses the largest int, so the literal fits it alone; another accepted
      // row with a different time would need an expected value in the table.
      EXPECT_EQ(check.GetStayTime(), 2147483647);
    } else {
      ASSERT_EQ(prompt.shown.size(), 1u);
      EXPECT_EQ(prompt.shown[0].text, c.text);
      EXPECT_EQ(prompt.shown[0].caption, c.caption);
    }
  }
  // The first zone is preselected when there is one; -1 means nothing can be selected, and OnOK
  // refuses that.
  EXPECT_EQ(CEventOptionCheck({}).DefaultSelection(), -1);
  EXPECT_EQ(CEventOptionCheck({"a"}).DefaultSelection(), 0);
}

TEST(AnimalFieldCheck, NeedsANameAndATextFieldHasNoUnit) {
  CScriptedPrompt prompt;
  CAnimalFieldCheck check;
  EXPECT_FALSE(check.OnOK("", 0, "g", "", prompt));
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "请输入属性名");
  EXPECT_EQ(prompt.shown[0].caption, "动物属性");
  EXPECT_TRUE(check.OnOK("体重", 0, "g", "称重", prompt));
  EXPECT_EQ(check.GetUnit(), "g");
  // Type 1 is the text type. The unit "g" is passed in on purpose to show that the check drops it,
  // while type 0 above kept it.
  EXPECT_TRUE(check.OnOK("性别", 1, "g", "", prompt));
  EXPECT_EQ(check.GetType(), 1);
  EXPECT_EQ(check.GetUnit(), "");
}

}  // namespace
}  // namespace kestrova
