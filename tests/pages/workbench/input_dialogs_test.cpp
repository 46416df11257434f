/*
 * Drives the workbench input dialogs as widgets: the tests fill fields, press OK or Cancel and
 * read the result code, the recorded prompt messages and the getters. Most call OnOK or click a
 * button on a dialog that was never shown, which needs no nested event loop. A refused OnOK leaves
 * the dialog unaccepted, so the same object can be corrected and tried again. The naming tests at
 * the end differ, because NameZone runs its dialog modally and blocks, so they queue the user's
 * actions with a timer beforehand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "core/platform/scripted_prompt.h"
#include "pages/workbench/add_nine_zone_dlg.h"
#include "pages/workbench/animal_field_input_dlg.h"
#include "pages/workbench/cross_zone_input_dlg.h"
#include "pages/workbench/event_and_option_input_dlg.h"
#include "pages/workbench/new_platform_dlg.h"
#include "pages/workbench/open_platform_dlg.h"
#include "pages/workbench/sixteen_zone_dlg.h"
#include "pages/workbench/time_segment_input_dlg.h"
#include "pages/workbench/twenty_five_zone_dlg.h"
#include "pages/workbench/workbench_icons.h"
#include "pages/workbench/zone_info_input_dlg.h"
#include "pages/workbench/zone_info_namer.h"
#include "widgets/controls/shade_button.h"

namespace kestrova {
namespace {

// A QDialog starts with result 0, which equals Rejected, so a dialog that was refused and is still
// open reads the same here as a cancelled one.
bool Accepted(const QDialog& d) { return d.result() == QDialog::Accepted; }

TEST(InputDialogs, OkAndCancelAreShadedAndCancelSkipsTheChecks) {
  CScriptedPrompt prompt;
  CNewPlatformDlg dlg(prompt, {"Maze"});
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("新建平台"));
  EXPECT_FALSE(dlg.OkButton()->NormalPicture().IsEmpty());
  EXPECT_FALSE(dlg.CancelButton()->NormalPicture().IsEmpty());
  // The name field is still empty at this point, which OK would refuse with a message. The empty
  // prompt afterwards shows that Cancel does not run the check.
  dlg.CancelButton()->click();
  EXPECT_FALSE(Accepted(dlg));
  EXPECT_TRUE(prompt.shown.empty());

  CNewPlatformDlg saveAs(prompt, {"Maze"}, true);
  EXPECT_EQ(saveAs.windowTitle(), QStringLiteral("平台另存为"));
  // Differs from the stored "Maze" only in case, so it counts as a duplicate; the message quotes
  // the typed form.
  saveAs.NameEdit()->setText(QStringLiteral("mAZE"));
  saveAs.OkButton()->click();
  EXPECT_FALSE(Accepted(saveAs));
  EXPECT_EQ(prompt.LastText(), "平台名不能重复:平台mAZE已经存在!");
  saveAs.NameEdit()->setText(QStringLiteral("Open Field"));
  saveAs.OkButton()->click();
  EXPECT_TRUE(Accepted(saveAs));
  EXPECT_EQ(saveAs.GetName(), "Open Field");
}

// Every dialog shows its own big icon, drawn by the program.
TEST(InputDialogs, EachDialogShowsItsOwnBigIcon) {
  CScriptedPrompt prompt;
  // Pairs each dialog with its expected icon number. The common base pointer lets different dialog
  // classes share one list, and the prompt is declared first so that it outlives them.
  std::vector<std::pair<std::unique_ptr<CInputDlg>, int>> dialogs;
  dialogs.emplace_back(std::make_unique<CNewPlatformDlg>(prompt, std::vector<std::string>{}), 211);
  dialogs.emplace_back(std::make_unique<CNewPlatformDlg>(prompt, std::vector<std::string>{}, true),
                       211);
  dialogs.emplace_back(std::make_unique<COpenPlatformDlg>(prompt, std::vector<std::string>{}), 211);
  dialogs.emplace_back(std::make_unique<CZoneInfoInputDlg>(prompt), 212);
  dialogs.emplace_back(std::make_unique<CTimeSegmentInputDlg>(prompt), 213);
  dialogs.emplace_back(std::make_unique<CAnimalFieldInputDlg>(prompt), 215);
  dialogs.emplace_back(std::make_unique<CCrossZoneInputDlg>(prompt), 216);
  dialogs.emplace_back(std::make_unique<CAddNineZoneDlg>(prompt), 217);
  dialogs.emplace_back(
      std::make_unique<CEventAndOptionInputDlg>(prompt, std::vector<std::string>{"Zone1"}), 290);
  dialogs.emplace_back(std::make_unique<CSixteenZoneDlg>(prompt), 294);
  dialogs.emplace_back(std::make_unique<CTwentyFiveZoneDlg>(prompt), 295);
  std::vector<QImage> distinct;
  for (const auto& [dlg, id] : dialogs) {
    // Adds the icon number to any failure below, since the assertions themselves do not tell which
    // dialog the loop has reached.
    SCOPED_TRACE(id);
    EXPECT_EQ(dlg->IconId(), id);
    ASSERT_FALSE(dlg->windowIcon().isNull());
    // QImage comparison also looks at the pixel format, and a pixmap may hand back another one
    // than the drawing uses. Converting to ARGB32 keeps equal pictures from comparing unequal.
    const QImage shown =
        dlg->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = CWorkbenchIcons::DialogIcon(id);
    EXPECT_EQ(shown, drawn);
    // The pixel at 16, 16 is in the middle of the 32 by 32 picture.
    EXPECT_NE(drawn.pixel(16, 16), 0u);  // not left transparent
    if (std::find(distinct.begin(), distinct.end(), drawn) == distinct.end())
      distinct.push_back(drawn);
  }
  // Eleven dialogs give nine pictures because the new, save-as and open platform dialogs share
  // number 211. A dialog with a new number raises this count.
  EXPECT_EQ(distinct.size(), 9u);  // one picture per icon number
}

TEST(InputDialogs, OpenPlatformWithoutPlatformsCanOnlyBeCancelled) {
  CScriptedPrompt prompt;
  COpenPlatformDlg empty(prompt, {});
  EXPECT_EQ(empty.Combo()->count(), 0);
  empty.OnOK();
  EXPECT_FALSE(Accepted(empty));

  COpenPlatformDlg dlg(prompt, {"A", "B"});
  // Nothing is preselected even when there are platforms, so OK is refused until the user picks
  // one.
  EXPECT_EQ(dlg.Combo()->currentIndex(), -1);
  dlg.OnOK();
  EXPECT_FALSE(Accepted(dlg));
  dlg.Combo()->setCurrentIndex(1);
  dlg.OnOK();
  EXPECT_TRUE(Accepted(dlg));
  EXPECT_EQ(dlg.GetName(), "B");
}

TEST(InputDialogs, ZoneInfoReadsNameAndRole) {
  CScriptedPrompt prompt;
  CZoneInfoInputDlg dlg(prompt);
  // Role 0 is the default. The button index is the role value, as the 5 checked below comes back
  // from GetRole.
  EXPECT_TRUE(dlg.RoleButton(0)->isChecked());
  EXPECT_EQ(dlg.RoleButton(6)->text(), QStringLiteral("隐藏区域"));
  dlg.OnOK();
  EXPECT_EQ(prompt.LastText(), "请为新添加的图元命名");
  dlg.NameEdit()->setText(QStringLiteral("兴趣1"));
  dlg.RoleButton(5)->setChecked(true);
  dlg.OnOK();
  EXPECT_TRUE(Accepted(dlg));
  EXPECT_EQ(dlg.GetName(), "兴趣1");
  EXPECT_EQ(dlg.GetRole(), 5);
}

// NameEdit takes row and column from zero, and the matching list index is row * n + column. In the
// two by two grid (1, 0) is index 2, LeftBottom; in the five by five grid (4, 0) is index 20,
// named "21".
TEST(InputDialogs, CellNameDialogsHandNamesBackRowMajor) {
  CScriptedPrompt prompt;
  CCrossZoneInputDlg cross(prompt);
  EXPECT_EQ(cross.windowTitle(), QStringLiteral("十字分割平台轮廓图"));
  EXPECT_EQ(cross.NameEdit(1, 0)->text(), QStringLiteral("LeftBottom"));
  CAddNineZoneDlg nine(prompt);
  EXPECT_EQ(nine.NameEdit(2, 2)->text(), QStringLiteral("Zone9"));
  CTwentyFiveZoneDlg twentyFive(prompt);
  EXPECT_EQ(twentyFive.NameEdit(4, 0)->text(), QStringLiteral("21"));

  CSixteenZoneDlg sixteen(prompt, {"轮廓"});
  EXPECT_EQ(sixteen.windowTitle(), QStringLiteral("十六宫格"));
  sixteen.NameEdit(1, 2)->setText(QStringLiteral("轮廓"));
  sixteen.OnOK();
  EXPECT_FALSE(Accepted(sixteen));
  EXPECT_EQ(prompt.LastText(), "各区域命名不能重复");
  sixteen.NameEdit(1, 2)->setText(QStringLiteral("中"));
  sixteen.OnOK();
  ASSERT_TRUE(Accepted(sixteen));
  // Row 1, column 2 of a four-wide grid is 1 * 4 + 2 = 6. Index 4 is the untouched cell at row 1,
  // column 0 and keeps its default name.
  EXPECT_EQ(sixteen.GetNames()[6], "中");
  EXPECT_EQ(sixteen.GetNames()[4], "5");
}

TEST(InputDialogs, TypingAStartProposesTheEndAMinuteLater) {
  CScriptedPrompt prompt;
  CTimeSegmentInputDlg dlg(prompt, "segment", 0, 0);
  // The end shows the value passed in, not 0 + 60, so the proposal is not made on opening.
  EXPECT_EQ(dlg.EndEdit()->text(), QStringLiteral("0"));
  // Emptied first so that the typed digits do not join the text already in the field.
  dlg.StartEdit()->clear();
  // Sent as key events because setText would bypass a validator and would not count as an edit by
  // the user. Typing 30 proposes 30 + 60 = 90.
  QTest::keyClicks(dlg.StartEdit(), QStringLiteral("30"));
  EXPECT_EQ(dlg.EndEdit()->text(), QStringLiteral("90"));
  QTest::keyClicks(dlg.StartEdit(), QStringLiteral("x"));  // digits only
  EXPECT_EQ(dlg.StartEdit()->text(), QStringLiteral("30"));
  dlg.OnOK();
  ASSERT_TRUE(Accepted(dlg));
  EXPECT_EQ(dlg.GetName(), "segment");
  EXPECT_EQ(dlg.GetStart(), 30);
  EXPECT_EQ(dlg.GetEnd(), 90);
}

TEST(InputDialogs, TriggerWithoutZonesIsRefused) {
  CScriptedPrompt prompt;
  CEventAndOptionInputDlg empty(prompt, {});
  EXPECT_EQ(empty.ZoneCombo()->count(), 0);
  // With no zone to watch, the start choice is disabled and stop is the one checked.
  EXPECT_FALSE(empty.StartButton()->isEnabled());
  EXPECT_TRUE(empty.StopButton()->isChecked());
  empty.OnOK();
  EXPECT_FALSE(Accepted(empty));
  EXPECT_EQ(prompt.LastText(), "请在下拉列表中选择关联区域");

  CEventAndOptionInputDlg dlg(prompt, {"兴趣1", "轮廓"});
  // Unlike the open platform dialog, this one preselects its first entry, so OK succeeds at once
  // with the default name and a stay time of 3.
  EXPECT_EQ(dlg.ZoneCombo()->currentIndex(), 0);
  EXPECT_EQ(dlg.StayEdit()->text(), QStringLiteral("3"));
  dlg.OnOK();
  ASSERT_TRUE(Accepted(dlg));
  EXPECT_EQ(dlg.GetEventName(), "事件1");
  EXPECT_EQ(dlg.GetRelatedZone(), "兴趣1");
  EXPECT_EQ(dlg.GetStayTime(), 3);
}

TEST(InputDialogs, ATextFieldEmptiesAndDisablesTheUnit) {
  CScriptedPrompt prompt;
  CAnimalFieldInputDlg dlg(prompt);
  dlg.NameEdit()->setText(QStringLiteral("性别"));
  dlg.UnitEdit()->setText(QStringLiteral("g"));
  dlg.TextButton()->setChecked(true);
  EXPECT_FALSE(dlg.UnitEdit()->isEnabled());
  EXPECT_TRUE(dlg.UnitEdit()->text().isEmpty());
  // Switching back to numeric enables the unit again, so the lock follows the chosen type and is
  // not permanent. Text is then chosen once more, which is why the type read at the end is 1.
  dlg.NumericButton()->setChecked(true);
  EXPECT_TRUE(dlg.UnitEdit()->isEnabled());
  dlg.TextButton()->setChecked(true);
  dlg.DescriptionEdit()->setPlainText(QStringLiteral("雌雄"));
  dlg.OnOK();
  ASSERT_TRUE(Accepted(dlg));
  EXPECT_EQ(dlg.GetType(), 1);
  EXPECT_EQ(dlg.GetDescription(), "雌雄");
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

TEST(ZoneInfoNamer, AsksWithTheNamingDialog) {
  CScriptedPrompt prompt;
  // The function decides which names count as taken; here that is 第一象限 alone. IsNameTaken answers
  // from it.
  CZoneInfoNamer namer(prompt, nullptr, [](const std::string& n) { return n == "第一象限"; });
  // Must be queued before NameZone, which blocks in the dialog's own event loop; the timer fires
  // inside that loop. The lambda has to close the dialog, or the call would not return. ASSERT in
  // it leaves only the lambda, not the test.
  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<CZoneInfoInputDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    dlg->NameEdit()->setText(QStringLiteral("兴趣1"));
    dlg->RoleButton(5)->setChecked(true);
    dlg->OkButton()->click();
  });
  std::string name;
  int role = -1;
  ASSERT_TRUE(namer.NameZone(name, role));
  EXPECT_EQ(name, "兴趣1");
  EXPECT_EQ(role, 5);

  // Plays the user cancelling, which NameZone reports as false.
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) static_cast<QDialog*>(w)->reject();
  });
  EXPECT_FALSE(namer.NameZone(name, role));
  EXPECT_TRUE(namer.IsNameTaken("第一象限"));

  // Asked again after a refusal, it opens on what came in: the refused name
  // and the role the zone can take.
  std::string opened;
  int openedRole = -1;
  // Reads what the dialog opened with before pressing OK. Capturing by reference works because
  // both variables outlive the blocking NameZone call.
  QTimer::singleShot(0, [&opened, &openedRole] {
    auto* dlg = qobject_cast<CZoneInfoInputDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    opened = dlg->NameEdit()->text().toStdString();
    for (int r = 0; r < 7; ++r)
      if (dlg->RoleButton(r)->isChecked()) openedRole = r;
    dlg->OkButton()->click();
  });
  // Name and role are inputs as well as outputs: the values set here must show up in the dialog.
  name = "兴趣1";
  role = 1;
  ASSERT_TRUE(namer.NameZone(name, role));
  EXPECT_EQ(opened, "兴趣1");
  EXPECT_EQ(openedRole, 1);
  EXPECT_FALSE(namer.IsNameTaken("兴趣1"));
}

// An empty std::function would otherwise throw only when first called. Refusing it in the
// constructor puts the error where the namer is made.
TEST(ZoneInfoNamer, RefusesAnEmptyNameTakenTest) {
  CScriptedPrompt prompt;
  EXPECT_THROW(CZoneInfoNamer(prompt, nullptr, CZoneInfoNamer::NameTest{}), std::invalid_argument);
}

}  // namespace
}  // namespace kestrova
