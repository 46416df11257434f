// Time segments, attribute fields and the trigger through the tree's commands.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "core/model/rect_shape.h"
#include "core/storage/platform_dirty.h"
#include "pages/workbench/list_commands.h"
#include "pages/workbench/page_host_fixture.h"
#include "pages/workbench/settings_page.h"

namespace kestrova::test {
namespace {

// The base fixture supplies the context, page host, prompt and tree. Being a base, it is fully
// constructed before lists, so its members can be passed to the initializer.
class ListCommandsTest : public PageHostTest {
 protected:
  CListCommands lists{context, pageHost, prompt};
};

TEST_F(ListCommandsTest, SegmentsAreUniqueByTheirKeptNameAndDeletedWithoutAQuestion) {
  // 26 two-byte characters are 52 GBK bytes: both names keep the same 25.
  std::string longA, longB;
  for (int i = 0; i < 25; ++i) longA += "段";
  // Copied before longA gets its own last character, so the names share 25 characters and differ
  // in the 26th. Swapping these two lines would give longB 27 characters.
  longB = longA + "乙";
  longA += "甲";
  pageHost.segments = {
      {"segment", 0, 60}, {"segment", 5, 6}, {"Segment", 60, 10}, {longA, 0, 1}, {longB, 0, 2}};
  // Each call takes the next scripted segment. The second "segment" and longB are refused, which
  // leaves three segments and two messages. "Segment" is taken because case counts here.
  for (int i = 0; i < 5; ++i) lists.OnAddTimeSegment();
  EXPECT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[0].text, "不能为两个时间分段项取相同的名字");
  EXPECT_EQ(prompt.shown[0].caption, "添加时间分段");
  const auto& segments = context.m_pPlatformSetting->GetTimeSegments();
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[1].name, "Segment");
  EXPECT_EQ(segments[1].end, 10);                        // an end before the start is taken
  EXPECT_EQ(segments[2].name, longA.substr(0, 25 * 3));  // 25 characters of 3 UTF-8 bytes
  EXPECT_EQ(ChildrenOf(SettingsNode::Analysis).size(), 3u);
  // One message for each segment stored; the two refusals send none.
  EXPECT_EQ(CountSent(WM_TIME_SEGMENTS_CHANGED, 0), 3);
  EXPECT_TRUE(context.m_dwPlatformDirty & PLATFORM_DIRTY_TIME_SEGMENTS);
  EXPECT_EQ(context.m_nModifiedFlags, 0);  // never stored
  // The page on display belongs to the segment added last, and its label shows the kept name
  // rather than the typed one.
  auto* page = dynamic_cast<CSettingsPage*>(pageHost.shown);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Control<QLabel>(1103)->text().toStdString(), segments[2].name);

  // Delete works on the selected tree node, so it has to be selected first. A running test blocks
  // the deletion and gives a message.
  tree.setCurrentItem(Child(SettingsNode::Analysis, "segment"));
  pageHost.state.testRunning = true;
  lists.OnDeleteTimeSegment();
  EXPECT_EQ(prompt.LastText(), "正在采集分析数据,此时不能删除时间分段");
  pageHost.state.testRunning = false;
  prompt.Clear();
  lists.OnDeleteTimeSegment();
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(context.m_pPlatformSetting->GetTimeSegmentCount(), 2);
  EXPECT_EQ(ChildrenOf(SettingsNode::Analysis).front(), "Segment");
  // The deleted node was the selected one, so the selection moves to its parent.
  EXPECT_EQ(tree.currentItem(), Node(SettingsNode::Analysis));

  pageHost.state.testRunning = true;
  lists.OnAddTimeSegment();
  EXPECT_EQ(prompt.LastText(), "正在采集分析数据,此时不能添加时间分段");
  // Still five, as after the loop: with a test running, the refusal comes before the dialog is
  // asked.
  EXPECT_EQ(pageHost.askedSegments, 5);
}

TEST_F(ListCommandsTest, FieldsKeepAUnitOnlyWhenNumericAndReachTheDesignAndResultsPages) {
  // The third field repeats 体重 with another type and is still refused, so the name alone decides.
  // 性别 is of type 1 and comes with the unit "g", which must not be stored.
  pageHost.fields = {{"体重", 0, "g", "称重"}, {"性别", 1, "g", "公或母"}, {"体重", 1, "", ""}};
  for (int i = 0; i < 3; ++i) lists.OnAddAnimalField();
  EXPECT_EQ(prompt.LastText(), "不能为两个动物属性项取相同的名字");
  ASSERT_EQ(context.m_pPlatformSetting->GetAnimalFieldCount(), 2);
  std::string name, unit, description;
  int type = -1;
  context.m_pPlatformSetting->GetAnimalField(1, name, type, unit, description);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(unit, "");
  EXPECT_EQ(ChildrenOf(SettingsNode::AnimalFields), (std::vector<std::string>{"体重", "性别"}));
  auto* page = dynamic_cast<CSettingsPage*>(pageHost.shown);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Control<QLabel>(1109)->text().toStdString(), "文本型");
  // Two accepted fields make two messages to each receiver. The deletion below brings the first
  // count to three.
  EXPECT_EQ(CountSent(WM_ANIMAL_FIELDS_CHANGED, 0), 2);
  EXPECT_EQ(CountSent(WM_DESIGN_LISTS_CHANGED, 3), 2);
  EXPECT_TRUE(context.m_dwPlatformDirty & PLATFORM_DIRTY_ANIMAL_FIELDS);

  tree.setCurrentItem(Child(SettingsNode::AnimalFields, "体重"));
  prompt.Clear();
  lists.OnDeleteAnimalField();
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_FALSE(context.m_pPlatformSetting->HasAnimalField("体重"));
  EXPECT_EQ(ChildrenOf(SettingsNode::AnimalFields), std::vector<std::string>{"性别"});
  EXPECT_EQ(CountSent(WM_ANIMAL_FIELDS_CHANGED, 0), 3);

  // Fields are refused while the platform has stored tracks.
  pageHost.state.platformUsed = [] { return true; };
  pageHost.fields = {{"年龄", 0, "天", ""}};
  lists.OnAddAnimalField();
  // The scripted field is still waiting, which proves that the dialog was not asked.
  EXPECT_EQ(pageHost.fields.size(), 1u);
  EXPECT_EQ(context.m_pPlatformSetting->GetAnimalFieldCount(), 1);
}

TEST_F(ListCommandsTest, OneTriggerWhoseSecondIsRefusedBeforeTheDialog) {
  // A trigger needs a zone to refer to, and the outline is the only one here, so its name is the
  // single entry offered to the dialog.
  CShapeRef outline(new CRectShape(RGB(1, 1, 1), 20, 20, 620, 460));
  outline->SetName("外框");
  context.m_pPlatformSetting->SetOutline(outline);
  pageHost.triggers = {{"进入外框", "外框", 5}};
  lists.OnAddTrigger();
  EXPECT_EQ(pageHost.triggerZones, std::vector<std::string>{"外框"});
  ASSERT_NE(context.m_pPlatformSetting->GetTrigger(), nullptr);
  EXPECT_EQ(context.m_pPlatformSetting->GetTrigger()->GetContinuesTimeThresh(), 5);
  EXPECT_EQ(ChildrenOf(SettingsNode::Trigger), std::vector<std::string>{"进入外框"});
  // The page's stay time goes to the workbench as wParam.
  auto* page = dynamic_cast<CSettingsPage*>(pageHost.shown);
  ASSERT_NE(page, nullptr);
  page->Control<QLineEdit>(1141)->setText("12");
  // QLineEdit emits textEdited for edits by the user but not for setText, so the signal is raised
  // by hand to reach the page's handler.
  emit page->Control<QLineEdit>(1141)->textEdited("12");
  EXPECT_EQ(viewSent.back(), (SentMessage{"workbench", WM_TRIGGER_TIME_CHANGED, 12, 0}));

  lists.OnAddTrigger();
  EXPECT_EQ(prompt.LastText(), "该平台下已存在一个触发器,不能重复添加");
  // One trigger is the limit for a platform, and the second attempt is stopped before its dialog
  // opens.
  EXPECT_EQ(pageHost.askedTriggers, 1);

  tree.setCurrentItem(Child(SettingsNode::Trigger, "进入外框"));
  // Answers are used in order. The first deletion is declined and must leave the trigger in place,
  // the second is confirmed.
  prompt.answers = {IDNO, IDYES};
  lists.OnDeleteTrigger();
  EXPECT_EQ(prompt.LastText(), "是否删除触发器:进入外框 ?");
  EXPECT_NE(context.m_pPlatformSetting->GetTrigger(), nullptr);
  lists.OnDeleteTrigger();
  EXPECT_EQ(context.m_pPlatformSetting->GetTrigger(), nullptr);
  EXPECT_TRUE(ChildrenOf(SettingsNode::Trigger).empty());
  // The deleted trigger's page was on display, so no page may remain shown.
  EXPECT_EQ(pageHost.shown, nullptr);
  EXPECT_TRUE(context.m_dwPlatformDirty & PLATFORM_DIRTY_TRIGGER);
  prompt.Clear();
  lists.OnDeleteTrigger();  // none left: nothing asked
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ListCommandsTest, LoadingMakesFieldAndTriggerNodesWithPagesAndNoSegments) {
  // The model is filled directly, bypassing the add commands, so any nodes found below were made
  // by LoadNodes.
  context.m_pPlatformSetting->AddAnimalField("体重", 0, "g", "");
  context.m_pPlatformSetting->AddTimeSegment("前一分钟", 0, 60);
  context.m_pPlatformSetting->SetTrigger(std::make_unique<CEventOption>("停留", "外框", 3));
  lists.LoadNodes();
  EXPECT_EQ(ChildrenOf(SettingsNode::AnimalFields), std::vector<std::string>{"体重"});
  EXPECT_EQ(ChildrenOf(SettingsNode::Trigger), std::vector<std::string>{"停留"});
  // The model does hold a segment, but loading makes no node for it, unlike the field and the
  // trigger.
  EXPECT_TRUE(ChildrenOf(SettingsNode::Analysis).empty());
  EXPECT_NE(pageHost.registry.Find(Child(SettingsNode::AnimalFields, "体重")), nullptr);
  EXPECT_NE(pageHost.registry.Find(Child(SettingsNode::Trigger, "停留")), nullptr);
}

}  // namespace
}  // namespace kestrova::test
