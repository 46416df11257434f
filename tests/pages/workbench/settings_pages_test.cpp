// Each settings page: the values it shows and the messages its controls send.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <array>
#include <functional>

#include "core/model/event_key_table.h"
#include "core/platform/message_payload.h"
#include "core/platform/scripted_prompt.h"
#include "pages/workbench/animal_field_dlg.h"
#include "pages/workbench/detect_background_dlg.h"
#include "pages/workbench/detect_method_dlg.h"
#include "pages/workbench/detect_thresh_dlg.h"
#include "pages/workbench/dilate_erosion_dlg.h"
#include "pages/workbench/event_option_discription_dlg.h"
#include "pages/workbench/event_setting_dlg.h"
#include "pages/workbench/states_thresh_dlg.h"
#include "pages/workbench/test_param_dlg.h"
#include "pages/workbench/time_segment_dlg.h"
#include "pages/workbench/video_source_dlg.h"
#include "pages/workbench/workbench_fixture.h"
#include "pages/workbench/zone_discription_dlg.h"
#include "pages/workbench/zone_info_dlg.h"
#include "widgets/controls/grid_cell_base.h"
#include "widgets/controls/grid_ctrl.h"

namespace kestrova::test {
namespace {

// Drives the workbench settings pages one at a time: a test changes a control or calls a handler,
// the page sends a message to the target it was built with, and the test compares that message or
// the text the page then shows. The recorder puts the messages in the shared vector, and checks
// usually read its last entry, so the order of steps inside a test matters. The scripted prompt
// stands in for file dialogs and warnings. Two tests use a target of their own that answers 0,
// which a page takes as a refusal. The remaining checks cover what a page shows when it is built
// or its state is set.
class SettingsPagesTest : public ::testing::Test {
 protected:
  // Replaces the whole text in one step, so a page sees "350" at once and not 3, 35, 350. The
  // ASSERT leaves only this helper: after a missing control the calling test goes on to its next
  // line.
  void Type(CSettingsPage& page, int id, const char* text) {
    auto* edit = page.Control<QLineEdit>(id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(QString::fromUtf8(text));
    // setText emits textChanged but not textEdited, which Qt keeps for edits by the user, so the
    // signal is raised by hand.
    emit edit->textEdited(edit->text());
  }
  // Returns a default message when nothing was sent, so a comparison fails with a readable
  // difference instead of calling back() on an empty vector.
  SentMessage Last() const { return sent.empty() ? SentMessage{} : sent.back(); }

  CScriptedPrompt prompt;
  std::vector<SentMessage> sent;
  // Built from the vector above, so it must stay declared after it: members are initialised in the
  // order of declaration.
  CMessageRecorder workbench{"workbench", sent};
};

TEST_F(SettingsPagesTest, NumericEditsSendTheirValueAndKeepTheLastOneWhenEmptied) {
  CZoneInfoDlg zone(prompt, &workbench, 80, 200);
  CStatesThreshDlg states(&workbench, 25.9f);
  CTestParamDlg test(&workbench, 0, 600);
  // 25.9 is shown as 25: the fraction is cut off, not rounded to 26.
  EXPECT_EQ(states.Control<QLineEdit>(1017)->text(), "25");
  struct Case {
    CSettingsPage* page;
    int id;
    const char* text;
    SentMessage expected;
  };
  // The rows share three pages and run in order, so a row with empty text expects what the row
  // before it left: 1102 gets 53, then sends 53 again when emptied. Field 1096 has had no typing,
  // so emptying it sends the 600 given to the constructor.
  const Case cases[] = {
      {&zone, 1102, "53", {"workbench", WM_ZONE_INFO_CHANGED, 0, 53}},
      {&zone, 1102, "", {"workbench", WM_ZONE_INFO_CHANGED, 0, 53}},
      {&zone, 1011, "350", {"workbench", WM_ZONE_INFO_CHANGED, 1, 350}},
      {&zone, 1011, "", {"workbench", WM_ZONE_INFO_CHANGED, 1, 350}},
      {&states, 1017, "40", {"workbench", WM_IMMOBILITY_SPEED_CHANGED, 0, 40}},
      {&states, 1017, "", {"workbench", WM_IMMOBILITY_SPEED_CHANGED, 0, 40}},
      {&test, 1095, "5", {"workbench", WM_TEST_DELAY_CHANGED, 0, 5}},
      {&test, 1096, "", {"workbench", WM_TEST_DELAY_CHANGED, 1, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " '" + c.text + "'");
    Type(*c.page, c.id, c.text);
    EXPECT_EQ(Last(), c.expected);
  }
}

// A field left empty shows the value it still holds once the user leaves it;
// a refused value is not the one shown.
TEST_F(SettingsPagesTest, AnEmptiedFieldShowsItsValueWhenLeft) {
  struct Refusing : IMessageTarget {
    // Accepts values up to 100 and answers 0 to anything larger, whichever field sent it.
    LRESULT OnMessage(unsigned, WPARAM, LPARAM lParam) override { return lParam > 100 ? 0 : 1; }
  } refusing;
  CTestParamDlg test(&refusing, 0, 60);
  CZoneInfoDlg zone(prompt, &refusing, 80, 200);
  struct Case {
    CSettingsPage* page;
    int id;
    const char* typed;
    const char* shown;
  };
  // Field 1096 goes through one history: it starts at 60, takes 45, refuses 7200 and so still
  // holds 45 for the last row. Field 1011 starts at 200, above what this target accepts, and must
  // show 200 again all the same: the value a page was built with needs no approval.
  const Case cases[] = {
      {&test, 1096, "", "60"},     {&test, 1096, "45", "45"}, {&test, 1096, "", "45"},
      {&test, 1096, "7200", "45"}, {&test, 1096, "", "45"},   {&zone, 1102, "", "80"},
      {&zone, 1011, "", "200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " '" + c.typed + "'");
    Type(*c.page, c.id, c.typed);
    auto* edit = c.page->Control<QLineEdit>(c.id);
    // Stands for the user leaving the field. Typing alone leaves it empty, and the held value is
    // written back at this point.
    emit edit->editingFinished();
    EXPECT_EQ(edit->text().toStdString(), c.shown);
  }
}

TEST_F(SettingsPagesTest, ARulerLengthBelowOneMillimetreIsRefusedAndTheOldOneStays) {
  CZoneInfoDlg zone(prompt, &workbench, 80, 200);
  // The page turns down 0 by itself: it warns through the prompt and sends nothing, so the
  // workbench is never asked.
  Type(zone, 1011, "0");
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(prompt.LastText(), CZoneInfoDlg::kLengthTooShortText);
  EXPECT_EQ(zone.Control<QLineEdit>(1011)->text(), "200");
  // Emptying the field shows which value the page really holds. Had the 0 been stored behind the
  // restored text, 0 would be sent here instead of 200.
  Type(zone, 1011, "");
  EXPECT_EQ(Last(), (SentMessage{"workbench", WM_ZONE_INFO_CHANGED, 1, 200}));
}

// The workbench answers 0 to a number it refuses: the field shows the value it
// held before, and that value is the one sent when the field is emptied.
TEST_F(SettingsPagesTest, ARefusedNumberPutsTheOldValueBack) {
  struct Refusing : IMessageTarget {
    std::vector<long long> values;
    LRESULT OnMessage(unsigned id, WPARAM, LPARAM lParam) override {
      if (id == WM_MOUSE_SIZE_CHANGED) {
        // For this message lParam carries a packed array and not a plain number, so it has to be
        // unpacked before the comparison with 100 below. The first two entries are compared as a
        // lower and an upper limit; the other two are not looked at.
        const std::array<int, 4>& size = *UnpackPayload<WM_MOUSE_SIZE_CHANGED>(lParam);
        return size[0] <= size[1] ? 1 : 0;
      }
      // Stored before the answer is worked out, so refused numbers are in the list too.
      values.push_back(lParam);
      return lParam > 100 ? 0 : 1;
    }
  } refusing;
  CZoneInfoDlg zone(prompt, &refusing, 80, 200);
  CStatesThreshDlg states(&refusing, 25.0f);
  CTestParamDlg test(&refusing, 0, 60);
  // 15 is accepted and becomes the held value; 150 is refused, so the field returns to 15 and not
  // to the 80 it was built with.
  Type(zone, 1102, "15");
  Type(zone, 1102, "150");
  EXPECT_EQ(zone.Control<QLineEdit>(1102)->text(), "15");
  Type(zone, 1102, "");
  Type(states, 1017, "999999999");
  EXPECT_EQ(states.Control<QLineEdit>(1017)->text(), "25");
  Type(test, 1096, "7200");
  EXPECT_EQ(test.Control<QLineEdit>(1096)->text(), "60");
  Type(test, 1096, "");
  // The emptied fields account for the second 15 and the final 60. Putting an old value back sends
  // nothing, or further entries would follow 150, 999999999 and 7200.
  EXPECT_EQ(refusing.values, (std::vector<long long>{15, 150, 15, 999999999, 7200, 60}));

  // The four sizes go out together when button 1135 is pressed, so a refusal comes at the click
  // and not while typing. 350 against the upper limit 300 is refused and 1136 returns to 10.
  // Emptied, it still counts as 10, so the pair 10 and 250 is accepted; a leftover 350 would have
  // made that click fail as well.
  CDetectThreshDlg thresh(&refusing, 255, 130, 10, 300, 20, 400);
  Type(thresh, 1136, "350");
  thresh.Control<QPushButton>(1135)->click();
  EXPECT_EQ(thresh.Control<QLineEdit>(1136)->text(), "10");
  Type(thresh, 1136, "");
  Type(thresh, 1137, "250");
  thresh.Control<QPushButton>(1135)->click();
  EXPECT_EQ(thresh.Control<QLineEdit>(1137)->text(), "250");
}

TEST_F(SettingsPagesTest, SlidersSendEveryMoveAndTheSizeButtonSendsTheFourValues) {
  CDetectThreshDlg thresh(&workbench, 255, 130, 10, 300, 20, 400);
  CDetectBackgroundDlg background(&workbench, 2, 1, 0.53f);
  // 0.53 x 100 is 52.99...: shown rounded, so the value read back is the one stored.
  EXPECT_EQ(background.Control<QSlider>(1017)->value(), 53);
  EXPECT_TRUE(background.Control<QRadioButton>(1006)->isChecked());
  struct Case {
    CSettingsPage* page;
    int slider;
    int staticId;
    int position;
    long long which;
  };
  // The three sliders share one message and are told apart by wParam: 0 and 1 on the threshold
  // page, 2 on the background page. The label beside each slider must follow the same position.
  for (const Case& c : {Case{&thresh, 1015, 1018, 200, 0}, Case{&thresh, 1016, 1019, 90, 1},
                        Case{&background, 1017, 1020, 7, 2}}) {
    SCOPED_TRACE(c.slider);
    // A key moves the slider as setValue does; it reports all the same.
    c.page->Control<QSlider>(c.slider)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    c.page->Control<QSlider>(c.slider)->setValue(c.position);
    EXPECT_EQ(Last(), (SentMessage{"workbench", WM_BINARY_THRESH_CHANGED, c.which, c.position}));
    EXPECT_EQ(c.page->Control<QLabel>(c.staticId)->text().toInt(), c.position);
  }
  Type(thresh, 1137, "250");
  // An emptied size counts as the value it held, so the third entry of the array stays 20.
  Type(thresh, 1138, "");
  thresh.Control<QPushButton>(1135)->click();
  // Has to stop the test on a mismatch: lParam may be unpacked as four sizes only when the message
  // really is this one.
  ASSERT_EQ(Last().id, WM_MOUSE_SIZE_CHANGED);
  const std::array<int, 4>& size = *UnpackPayload<WM_MOUSE_SIZE_CHANGED>(Last().lParam);
  EXPECT_EQ(size, (std::array<int, 4>{10, 250, 20, 400}));
}

TEST_F(SettingsPagesTest, RadiosAndCombosSendTheirIndex) {
  // -1 stands for no method, so none of the three method radios is checked. The position is a
  // separate choice, and its 1 checks 1008.
  CDetectMethodDlg method(&workbench, -1, 1);
  for (int id : {1005, 1006, 1009}) EXPECT_FALSE(method.Control<QRadioButton>(id)->isChecked());
  EXPECT_TRUE(method.Control<QRadioButton>(1008)->isChecked());
  // The arguments do not follow the order of the boxes: the 3 comes before the 2, yet 1075 shows 2
  // pixels and 1076 shows 3.
  CDilateErosionDlg dilate(&workbench, 1, 3, 2);
  EXPECT_EQ(dilate.Control<QComboBox>(1074)->currentText(), "先腐蚀后膨胀");
  EXPECT_EQ(dilate.Control<QComboBox>(1075)->currentText(), "2像素");
  EXPECT_EQ(dilate.Control<QComboBox>(1076)->currentText(), "3像素");
  CDetectBackgroundDlg background(&workbench, 1, 0, 0.1f);

  // Control ids are unique only within a page: 1007 sends position 0 on the method page and
  // contrast 2 on the background page. The background page is built with method 1 because click()
  // does nothing on a disabled button, and method 0 disables the grab button 1063.
  const std::vector<std::pair<std::function<void()>, SentMessage>> cases = {
      {[&] { method.Control<QRadioButton>(1009)->click(); },
       {"workbench", WM_DETECT_METHOD_CHANGED, 0, 2}},
      {[&] { method.Control<QRadioButton>(1007)->click(); },
       {"workbench", WM_DETECT_POSITION_CHANGED, 0, 0}},
      {[&] { dilate.Control<QComboBox>(1074)->setCurrentIndex(2); },
       {"workbench", WM_DILATE_EROSION_CHANGED, 0, 2}},
      {[&] { dilate.Control<QComboBox>(1075)->setCurrentIndex(0); },
       {"workbench", WM_DILATE_EROSION_CHANGED, 1, 0}},
      {[&] { dilate.Control<QComboBox>(1076)->setCurrentIndex(1); },
       {"workbench", WM_DILATE_EROSION_CHANGED, 2, 1}},
      {[&] { background.Control<QRadioButton>(1007)->click(); },
       {"workbench", WM_MOUSE_CONTRAST_CHANGED, 0, 2}},
      {[&] { background.Control<QPushButton>(1063)->click(); },
       {"workbench", WM_GRAB_BACKGROUND, 0, 0}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    cases[i].first();
    EXPECT_EQ(Last(), cases[i].second);
  }
}

TEST_F(SettingsPagesTest, TheBackgroundControlsFollowTheMethod) {
  // The three flags are the grab button, a contrast radio and the threshold slider. Method 0
  // disables all of them, 1 leaves only the slider disabled, and 2 enables all.
  CDetectBackgroundDlg page(&workbench, 0, 0, 0.1f);
  auto state = [&] {
    return std::vector<bool>{page.Control<QWidget>(1063)->isEnabled(),
                             page.Control<QWidget>(1005)->isEnabled(),
                             page.Control<QWidget>(1017)->isEnabled()};
  };
  EXPECT_EQ(state(), (std::vector<bool>{false, false, false}));
  page.SetMethod(1);
  EXPECT_EQ(state(), (std::vector<bool>{true, true, false}));
  page.SetMethod(2);
  EXPECT_EQ(state(), (std::vector<bool>{true, true, true}));
  // An unknown method number coming after 2 leaves everything enabled, while -1 below disables
  // everything, as method 0 does.
  page.SetMethod(7);
  EXPECT_EQ(state(), (std::vector<bool>{true, true, true}));
  page.SetMethod(-1);
  EXPECT_EQ(state(), (std::vector<bool>{false, false, false}));
}

TEST_F(SettingsPagesTest, TheVideoSourceListsTheCamerasAndAsksForAFile) {
  // The list holds the cameras and then one entry for opening a file, so two cameras give three
  // entries with the file at index 2. The 1 chooses the file source, not the camera at index 1.
  CVideoSourceDlg page(prompt, &workbench, 1, {"USB 摄像头", "内置"});
  QComboBox* combo = page.Combo();
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), "摄像机:USB 摄像头");
  EXPECT_EQ(combo->currentText(), "打开视频文件");
  page.OnSelChange(2);  // cancelled
  EXPECT_TRUE(sent.empty());
  // The prompt hands out paths from this list. While it is empty, as in the call before, the
  // dialog counts as cancelled.
  prompt.paths.push_back("/data/鼠.avi");
  page.OnSelChange(2);
  // wParam tells what lParam holds: 1 means a path, 0 a camera index. The ASSERT keeps an index
  // from being unpacked as a string.
  ASSERT_EQ(Last().wParam, 1);
  EXPECT_STREQ(UnpackPayload<WM_VIDEO_SOURCE_CHOSEN>(Last().lParam), "/data/鼠.avi");
  page.OnSelChange(1);
  EXPECT_EQ(Last(), (SentMessage{"workbench", WM_VIDEO_SOURCE_CHOSEN, 0, 1}));

  // With no camera a general camera entry keeps index 0, so the file entry moves to index 1.
  CVideoSourceDlg none(prompt, &workbench, 0, {});
  EXPECT_EQ(none.Combo()->count(), 2);
  EXPECT_EQ(none.Combo()->currentText(), "打开摄像机");
  // A file dialog cancelled over a camera source shows the camera again.
  none.Combo()->setCurrentIndex(1);
  none.OnSelChange(1);
  EXPECT_EQ(none.Combo()->currentText(), "打开摄像机");
}

TEST_F(SettingsPagesTest, KeyRowsWriteTheTableCutToItsFields) {
  CEventKeyTable keys;
  keys.SetKey(1, 'C', "理毛", "");
  // The page edits this very table, as the checks on keys below show, so the table must outlive
  // the page.
  CEventSettingDlg page(prompt, &workbench, keys);
  CGridCtrl* grid = page.Grid();
  EXPECT_EQ(grid->GetItemText(0, 2), "事件名称");
  EXPECT_EQ(grid->GetItemText(3, 0), CEventSettingDlg::kUsedMark);
  EXPECT_EQ(grid->GetItemText(26, 1), "Z");
  // The used mark and the letter change only by a click, never by an editor.
  EXPECT_TRUE(grid->GetItemState(1, 0) & GVIS_READONLY);
  EXPECT_TRUE(grid->GetItemState(1, 1) & GVIS_READONLY);
  EXPECT_FALSE(grid->GetItemState(1, 2) & GVIS_READONLY);

  // Handlers count keys from 0 while the grid has its titles in row 0: key 2 is the letter C and
  // stands in grid row 3.
  page.OnUsedClicked(2);
  EXPECT_FALSE(keys.IsKeyEnabled('C'));
  EXPECT_EQ(Last(), (SentMessage{"workbench", WM_EVENT_KEYS_CHANGED, 0, 0}));

  std::string longName;
  for (int i = 0; i < 30; ++i) longName += "站";  // 60 GBK bytes, the field holds 49
  page.OnCellEdited(0, 2, longName);
  int enabled = -1;
  std::string name, description;
  keys.GetKey('A', enabled, name, description);
  // Each of these characters takes 2 bytes in GBK, so 24 of them fill 48 of the 49 bytes and a
  // 25th would be split. In UTF-8 each takes 3 bytes, which makes 72 bytes here.
  EXPECT_EQ(name, longName.substr(0, 24 * 3));
  EXPECT_EQ(grid->GetItemText(1, 2), name);

  // Emptied so that the check after the next edit sees only what that edit sends.
  sent.clear();
  // A description with a line break is refused as a whole: nothing is sent, and both the table and
  // the cell keep the empty text.
  page.OnCellEdited(0, 3, "两行\n描述");
  EXPECT_TRUE(sent.empty());
  keys.GetKey('A', enabled, name, description);
  EXPECT_EQ(description, "");
  EXPECT_EQ(grid->GetItemText(1, 3), "");
}

TEST_F(SettingsPagesTest, KeyColumnTitlesFitTheirColumnsInTheChineseFont) {
  // As start-up does: a family that declares Simplified Chinese, at its default size.
  const QFont saved = QApplication::font();
  // Stops at a WenQuanYi family if there is one, otherwise ends on the last family listed. With no
  // such family installed the font stays as it was.
  for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
    QApplication::setFont(QFont(family));
    if (family.contains("WenQuanYi")) break;
  }
  CEventKeyTable keys;
  CEventSettingDlg page(prompt, &workbench, keys);
  // The font belongs to the whole application, so it is put back before the first ASSERT that
  // could leave the test early and pass it on to others.
  QApplication::setFont(saved);
  CGridCtrl* grid = page.Grid();
  // The least width of each column: a column may grow to fit its title but must not become
  // narrower than this.
  const int given[4] = {40, 40, 80, 110};
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    const CGridCellBase* cell = grid->GetCell(0, c);
    ASSERT_NE(cell, nullptr);
    const QFontMetrics metrics(grid->CellFont(*cell));
    const QString title = QString::fromStdString(grid->GetItemText(0, c));
    // The text box of a cell is its width less one line and two margins.
    EXPECT_LE(metrics.horizontalAdvance(title),
              grid->GetColumnWidth(c) - 1 - 2 * cell->GetMargin());
    EXPECT_GE(grid->GetColumnWidth(c), given[c]);
  }
}

TEST_F(SettingsPagesTest, AZonePageNamesItsRole) {
  // The label is compared with RoleName itself, so the page and the function cannot drift apart.
  // The fixed text for role 3 below pins the wording, and role 5, which has no name, gives an
  // empty string.
  for (int role : {0, 4}) {
    CZoneDiscriptionDlg page(role, "区一");
    EXPECT_EQ(page.Control<QLabel>(1021)->text(), "区一");
    EXPECT_EQ(page.Control<QLabel>(1022)->text().toStdString(),
              CZoneDiscriptionDlg::RoleName(role));
  }
  EXPECT_EQ(CZoneDiscriptionDlg::RoleName(3), std::string("跟踪记录结束区域"));
  EXPECT_EQ(CZoneDiscriptionDlg::RoleName(5), std::string());
}

TEST_F(SettingsPagesTest, NamesAndNumbersOfTheListPagesCarryACaption) {
  CTimeSegmentDlg segment("前一分钟", 0, 60);
  CAnimalFieldDlg field("体重", 0, "g", "");
  CEventOptionDiscriptionDlg trigger(&workbench, "到达", "中心", 3);
  struct Case {
    CSettingsPage* page;
    int id;
    const char* value;
  };
  const Case cases[] = {{&segment, 1103, "前一分钟"}, {&segment, 1105, "60"},
                        {&field, 1110, "体重"},       {&field, 1111, "g"},
                        {&trigger, 1142, "到达"},     {&trigger, 1021, "中心"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    c.page->resize(360, 400);
    c.page->show();
    // Label positions are settled by the layout once the page is shown and its events have run;
    // before that the geometry compared below would mean nothing.
    QApplication::processEvents();
    const QLabel* value = c.page->Control<QLabel>(c.id);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), c.value);
    // A caption on the value's line, to its left.
    bool captioned = false;
    // Any label will do as the caption if it has the same top edge, ends before the value begins
    // and has text closing with a colon.
    for (const QLabel* label : c.page->findChildren<QLabel*>())
      captioned |= label != value && label->geometry().top() == value->geometry().top() &&
                   label->geometry().right() < value->geometry().left() &&
                   label->text().endsWith(':');
    EXPECT_TRUE(captioned);
  }
}

}  // namespace
}  // namespace kestrova::test
