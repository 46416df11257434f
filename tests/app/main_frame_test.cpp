/*
 * Drives a real CMainFrame and checks how it handles tabs, menu actions, keys and progress
 * messages. The fixture gives the frame a factory for recording pages, so whatever the frame
 * relays ends up as (page index, lParam) pairs in one log, in the order sent. The last test lets
 * the frame make its own pages and checks their types through the tabs stored in CAppContext.
 * Tests that depend on layout or visibility show the frame first, since Qt settles geometry at
 * that point.
 */
#include "app/main_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRawFont>
#include <QTest>
#include <utility>
#include <vector>

#include "app/app_font.h"
#include "app/prog_status_bar.h"
#include "core/platform/scripted_prompt.h"
#include "pages/acquisition/track_analyze_form.h"
#include "pages/design/new_expr_form.h"
#include "pages/results/data_management.h"
#include "pages/shared/app_context.h"
#include "pages/workbench/expr_platform.h"
#include "widgets/tabs/tab_item.h"
#include "widgets/tabs/tab_wnd.h"

namespace kestrova {
namespace {

// A page that records what it is sent, into one log shared by all four.
struct RecordingPage : QWidget, IMessageTarget {
  // Keeps pointers to the fixture's log and watched id, not copies, so both must outlive the page.
  // The parent widget owns the page.
  RecordingPage(int index, std::vector<std::pair<int, LPARAM>>* log, unsigned* watched,
                QWidget* parent)
      : QWidget(parent), m_index(index), m_log(log), m_watched(watched) {}
  LRESULT OnMessage(unsigned id, WPARAM, LPARAM lParam) override {
    // Other messages from the frame are dropped, so they cannot disturb the expected lists.
    if (id == *m_watched) m_log->push_back({m_index, lParam});
    return 0;
  }
  int m_index;
  std::vector<std::pair<int, LPARAM>>* m_log;
  unsigned* m_watched;
};

class MainFrameTest : public ::testing::Test {
 protected:
  MainFrameTest()
      : frame(context, prompt, [this](int index, QWidget* parent) {
          auto* p = new RecordingPage(index, &log, &watched, parent);
          return PageWindow{p, p};
        }) {}

  CScriptedPrompt prompt;
  CAppContext context;
  std::vector<std::pair<int, LPARAM>> log;
  unsigned watched = WM_TAB_CLICKED;
  // Must stay the last member: its factory uses the log and the watched id, which are built before
  // it and destroyed after it.
  CMainFrame frame;
};

TEST_F(MainFrameTest, ShowsTitleFourDisabledPagesInTheCjkFontAndOffersNewAndOpen) {
  ApplyApplicationFont();
  // Ends the test with a clear reason on a machine without such a font, instead of failing
  // character by character below.
  ASSERT_FALSE(PickCjkFontFamily().isEmpty()) << "no font covering Simplified Chinese is installed";
  frame.resize(1000, 700);
  frame.show();
  QApplication::processEvents();
  EXPECT_EQ(frame.windowTitle(), QString::fromUtf8("Kestrova   Tarvisk"));

  TTabWnd* tabs = frame.TabWnd();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetTabCount(), 4);
  const char* titles[] = {"实验设计", "实验设置", "采集分析", "数据管理"};
  for (int i = 0; i < 4; ++i) {
    QLabel* label = tabs->GetTab(i)->label;
    EXPECT_EQ(label->text(), QString::fromUtf8(titles[i]));
    const QRawFont raw = QRawFont::fromFont(label->font(), QFontDatabase::SimplifiedChinese);
    for (QChar c : label->text()) EXPECT_TRUE(raw.supportsCharacter(c));
    // The whole title fits its label.
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());
    // IsEnabled answers through its argument; starting from true, an argument left untouched would
    // fail the check.
    bool enabled = true;
    for (TVisualItem* item : {context.m_pNewExprFormTab, context.m_pExprPlatformTab,
                              context.m_pTrackAnalyzeFormTab, context.m_pDataManagementTab}) {
      item->IsEnabled(enabled);
      EXPECT_FALSE(enabled);
    }
  }
  // The first page is disabled but still on show.
  EXPECT_FALSE(tabs->GetTab(0)->view->isEnabled());
  EXPECT_TRUE(tabs->GetTab(0)->view->isVisible());
  EXPECT_TRUE(frame.NewAction()->isEnabled());
  EXPECT_TRUE(frame.OpenAction()->isEnabled());
  EXPECT_TRUE(frame.SaveAction()->isEnabled());
}

TEST_F(MainFrameTest, TabClicksSelectAndAreRelayedOnlyWhenTheTabChanges) {
  // The first relay is measured against tab 0, set when the pages were made.
  for (LPARAM index : {LPARAM(0), LPARAM(1), LPARAM(1), LPARAM(-1), LPARAM(4), LPARAM(3)})
    frame.OnMessage(WM_TAB_CLICKED, 0, index);
  // Workbench (1) before acquisition (2), once per change.
  const std::vector<std::pair<int, LPARAM>> expected = {{1, 1}, {2, 1}, {1, 3}, {2, 3}};
  // Clicking 0 changes nothing, 1 is relayed, the second 1 is a repeat, -1 and 4 lie outside 0 to
  // 3, and 3 is relayed. Each pair holds the receiving page, then the clicked tab; pages 0 and 3
  // receive nothing.
  EXPECT_EQ(log, expected);
  EXPECT_EQ(frame.GetCurrentTab(), 3);
  EXPECT_EQ(frame.TabWnd()->GetActiveIndex(), 3);

  // The menu selects without telling anyone; a click on that tab then does.
  log.clear();
  frame.TabAction(1)->trigger();
  EXPECT_EQ(frame.TabWnd()->GetActiveIndex(), 1);
  EXPECT_TRUE(frame.TabAction(1)->isChecked());
  EXPECT_FALSE(frame.TabAction(3)->isChecked());
  EXPECT_TRUE(log.empty());
  // Relayed although the strip already shows tab 1: the frame compares with the last clicked tab,
  // still 3, and not with the strip's active index.
  frame.OnMessage(WM_TAB_CLICKED, 0, 1);
  EXPECT_EQ(log, (std::vector<std::pair<int, LPARAM>>{{1, 1}, {2, 1}}));
}

TEST_F(MainFrameTest, AClickOnTheStripReachesTheFrameAndIsRelayed) {
  frame.resize(1000, 700);
  frame.show();
  QApplication::processEvents();
  // At this window size x = 250 falls on tab 2, while x = 900 below hits no tab and must leave
  // both log and selection alone. Other tab widths would need other points.
  QTest::mouseClick(frame.TabWnd(), Qt::LeftButton, {}, QPoint(250, 10));
  EXPECT_EQ(frame.TabWnd()->GetActiveIndex(), 2);
  EXPECT_EQ(log, (std::vector<std::pair<int, LPARAM>>{{1, 2}, {2, 2}}));
  QTest::mouseClick(frame.TabWnd(), Qt::LeftButton, {}, QPoint(900, 10));
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(frame.GetCurrentTab(), 2);
}

TEST_F(MainFrameTest, TheUnservedStandardKeysDoNothingInAPage) {
  frame.show();
  auto* edit = new QLineEdit(QStringLiteral("abc"), frame.TabWnd()->GetTab(0)->view);
  // The pages start disabled, and a disabled parent would keep focus and keys from the edit,
  // making the test pass for the wrong reason.
  frame.TabWnd()->GetTab(0)->view->setEnabled(true);
  edit->show();
  edit->setFocus();
  QApplication::processEvents();
  // With the whole text selected, a cut that got through would empty the edit.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);  // cut: nothing
  QTest::keyClick(edit, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("abc"));
  // The letter replaces the selection, giving "d" and not "abcd", so the blocked keys left the
  // selection intact too.
  QTest::keyClick(edit, Qt::Key_D);  // ordinary typing still reaches the edit
  EXPECT_EQ(edit->text(), QStringLiteral("d"));

  // Outside the main window the keys keep their meaning.
  QLineEdit other(QStringLiteral("abc"));
  other.show();
  other.selectAll();
  QTest::keyClick(&other, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(other.text(), QString());
}

TEST_F(MainFrameTest, ProgressShowsTheBarAndZeroHidesItAfterThePause) {
  CProgStatusBar* bar = frame.StatusBar();
  frame.show();
  // With no pause the bar is hidden before OnMessage returns, so the checks need no event loop.
  bar->SetHidePause(0);
  EXPECT_EQ(frame.OnMessage(WM_PROGRESS, 40, 0), 1);
  EXPECT_TRUE(bar->ProgressBar()->isVisible());
  EXPECT_EQ(bar->ProgressBar()->value(), 40);
  EXPECT_LE(bar->ProgressBar()->geometry().right(), CProgStatusBar::kProgressRight);
  frame.OnMessage(WM_PROGRESS, 0, 0);
  EXPECT_FALSE(bar->ProgressBar()->isVisible());
  EXPECT_EQ(bar->ProgressBar()->value(), 0);
  EXPECT_EQ(bar->MessagePane()->text(), QString::fromUtf8("就绪"));
}

TEST_F(MainFrameTest, ZeroHidesTheBarAfterItsPauseWithoutBlocking) {
  CProgStatusBar* bar = frame.StatusBar();
  frame.show();
  bar->SetHidePause(200);
  frame.OnMessage(WM_PROGRESS, 70, 0);
  frame.OnMessage(WM_PROGRESS, 0, 0);
  EXPECT_TRUE(bar->ProgressBar()->isVisible());  // the pause has not passed yet
  // qWait runs the event loop that the delayed hiding needs. The loop allows about 2 seconds for a
  // 200 ms pause, so a slow machine does not fail it.
  for (int i = 0; i < 200 && bar->ProgressBar()->isVisible(); ++i) QTest::qWait(10);
  EXPECT_FALSE(bar->ProgressBar()->isVisible());
  // A new position during the pause keeps the bar.
  frame.OnMessage(WM_PROGRESS, 30, 0);
  frame.OnMessage(WM_PROGRESS, 0, 0);
  frame.OnMessage(WM_PROGRESS, 50, 0);
  // Longer than the 200 ms pause: if 50 had not cancelled the hiding started by 0, the bar would
  // be gone by now.
  QTest::qWait(300);
  EXPECT_TRUE(bar->ProgressBar()->isVisible());
  EXPECT_EQ(bar->ProgressBar()->value(), 50);
}

TEST(MainFrameDefaultPages, TheFourRealPagesTakeTheirTabs) {
  CScriptedPrompt prompt;
  CAppContext context;
  context.m_pPrompt = &prompt;  // the pages show their boxes through it from the start
  CMainFrame frame(context, prompt);
  frame.resize(1000, 700);
  frame.show();
  QApplication::processEvents();
  EXPECT_NE(dynamic_cast<CNewExprForm*>(context.m_pNewExprFormTab->GetWnd()), nullptr);
  EXPECT_NE(dynamic_cast<CDataManagement*>(context.m_pDataManagementTab->GetWnd()), nullptr);
  EXPECT_NE(dynamic_cast<CExprPlatform*>(context.m_pExprPlatformTab->GetWnd()), nullptr);
  EXPECT_NE(dynamic_cast<CTrackAnalyzeForm*>(context.m_pTrackAnalyzeFormTab->GetWnd()), nullptr);
  // The frame starts on tab 0, so in this order each call is a change and gets relayed; beginning
  // with 0 would waste a call.
  for (int tab : {1, 2, 3, 0}) frame.OnTabClicked(tab);  // real pages answer the relay
  EXPECT_EQ(frame.TabWnd()->GetActiveIndex(), 0);
  // The frame is destroyed first at the end of the scope, so its pages go while the context no
  // longer points to a prompt.
  context.m_pPrompt = nullptr;
}

}  // namespace
}  // namespace kestrova
