/*
 * Tests a window whose pages are picked from a strip of tabs, and the framework of items that
 * builds such a window inside a QMainWindow. The first tests drive the tab window directly, with
 * simulated clicks and a recorder for the notices it sends. The last goes through the framework's
 * order of calls: items are added first, Create builds their windows, enabling, switching and
 * messages then reach those windows through the items, and Destroy takes the tab window out of the
 * frame.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <vector>

#include "widgets/tabs/tab_wnd.h"
#include "widgets/tabs/visual_framework.h"
#include "widgets/tabs/visual_item.h"

namespace kestrova {
namespace {

// Keeps the lParam of the click notices in order: a tab index, or -1 where no tab was hit.
struct Recorder : IMessageTarget {
  std::vector<LPARAM> clicks;
  LRESULT OnMessage(unsigned id, WPARAM, LPARAM lParam) override {
    if (id == WM_TAB_CLICKED) clicks.push_back(lParam);
    return 1;
  }
};

PageWindow PlainPage(QWidget* parent) {
  auto* w = new QWidget(parent);
  return {w, nullptr};
}

class TabWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tabs.resize(800, 600);
    for (const char* title : {"实验设计", "实验设置", "采集分析", "数据管理"})
      ASSERT_NE(tabs.AddView(title, PlainPage), nullptr);
    tabs.SetNotifyTarget(&recorder);
    tabs.show();
    QApplication::processEvents();
  }
  QWidget* View(int i) { return tabs.GetTab(i)->view; }

  TTabWnd tabs;
  Recorder recorder;
};

// Each tab spans 120 pixels and shares its border column with the next: x 120 would fit tabs 0 and
// 1 and goes to 0, while 121 belongs to tab 1 alone. The four end at 480, and the band runs from y
// 2 to 22, both included.
TEST_F(TabWndTest, HitTestCoversTheStripAndTheLowerIndexWinsWhereTabsTouch) {
  struct Case {
    int x, y, tab;
  };
  for (const Case& c :
       {Case{0, 2, 0}, Case{120, 10, 0}, Case{121, 10, 1}, Case{240, 22, 1}, Case{241, 22, 2},
        Case{480, 10, 3}, Case{481, 10, -1}, Case{50, 1, -1}, Case{50, 23, -1}, Case{-1, 10, -1}})
    EXPECT_EQ(tabs.HitTest(c.x, c.y), c.tab) << c.x << "," << c.y;

  // An invisible tab leaves no gap, but indexes still count it.
  tabs.GetTab(1)->visible = false;
  tabs.LayoutTabs();
  // Tab 2 has moved to 120-240 and so takes x 130; the last label now ends at 360, left of 400.
  EXPECT_EQ(tabs.HitTest(130, 10), 2);
  EXPECT_EQ(tabs.HitTest(400, 10), -1);
}

TEST_F(TabWndTest, SetActiveTabRefusesWhatCannotShowAndShowsDisabledPagesDisabled) {
  EXPECT_FALSE(tabs.SetActiveTab(-1, false));
  EXPECT_FALSE(tabs.SetActiveTab(4, false));
  EXPECT_TRUE(tabs.SetActiveTab(0, false));  // already active
  tabs.GetTab(2)->shown = false;
  EXPECT_FALSE(tabs.SetActiveTab(2, false));
  EXPECT_EQ(tabs.GetActiveIndex(), 0);

  // Tab 1 was added disabled: it shows, disabled; the old page hides.
  ASSERT_TRUE(tabs.SetActiveTab(1, true));
  EXPECT_TRUE(View(1)->isVisible());
  EXPECT_FALSE(View(1)->isEnabled());
  EXPECT_FALSE(View(0)->isVisible());

  tabs.EnableTab(0, true);
  ASSERT_TRUE(tabs.SetActiveTab(0, true));
  EXPECT_TRUE(View(0)->isEnabled());
}

TEST(TabWnd, CanActivateVetoRefusesTheSwitch) {
  // Index 0 is active after the two adds although CanActivate refuses everything, so the veto
  // governs a later switch, not the first page.
  struct Vetoing : TTabWnd {
    bool CanActivate(QWidget*, QWidget*) override { return false; }
  } tabs;
  tabs.AddView("a", PlainPage);
  tabs.AddView("b", PlainPage);
  EXPECT_FALSE(tabs.SetActiveTab(1, true));
  EXPECT_EQ(tabs.GetActiveIndex(), 0);
}

// Four clicks give four notices: 1 for the switch, 1 again though nothing changes, and -1 twice
// for points no tab covers, which leave the active page alone.
TEST_F(TabWndTest, EveryReleaseOnTheStripReportsTheTabAfterSwitching) {
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(130, 10));
  EXPECT_EQ(tabs.GetActiveIndex(), 1);
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(130, 10));  // the active tab again
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(700, 10));  // beside the labels
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(10, 1));    // above the band
  EXPECT_EQ(tabs.GetActiveIndex(), 1);
  EXPECT_EQ(recorder.clicks, (std::vector<LPARAM>{1, 1, -1, -1}));

  // Clicks inside a page and other buttons are not the strip's.
  QTest::mouseClick(View(1), Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseClick(&tabs, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_EQ(recorder.clicks.size(), 4u);
}

TEST_F(TabWndTest, PagesStayBelowTheStripWhenResized) {
  for (QSize size : {QSize(800, 600), QSize(1024, 300)}) {
    tabs.resize(size);
    QApplication::processEvents();
    // One pixel stays free at the left, right and bottom, and the page starts at y 24, under the
    // band. For 800 x 600 that makes 798 x 575.
    EXPECT_EQ(View(0)->geometry(), QRect(1, 24, size.width() - 2, size.height() - 25));
  }
  // The labels lie on the strip, 10 pixels into each tab.
  const QRect label = tabs.GetTab(1)->label->geometry();
  EXPECT_EQ(label.left(), 130);
  EXPECT_EQ(label.width(), 100);
  EXPECT_LE(label.bottom(), 22);
}

struct Page : QWidget, IMessageTarget {
  using QWidget::QWidget;
  // 7 differs from the 0 that SendToPage gives for an item without a window, so a delivered
  // message can be told from a lost one.
  LRESULT OnMessage(unsigned, WPARAM, LPARAM) override { return 7; }
};

TEST(VisualFramework, BuildsTheLayoutEnablesViewsAndLosesDeadWindows) {
  QMainWindow frame;
  frame.resize(640, 480);
  TVisualFramework framework;
  TVisualItem* tabItem = framework.Add(TVisualItem::MakeTabWindow(1, TVisualItem::kTabsOnTop));
  ASSERT_NE(tabItem, nullptr);
  EXPECT_EQ(framework.Add(TVisualItem::MakeTabWindow(1, 0)), nullptr);  // id taken

  auto factory = [](QWidget* parent) {
    auto* p = new Page(parent);
    return PageWindow{p, p};
  };
  std::vector<TVisualItem*> pages;
  for (int id : {2, 3, 4})
    pages.push_back(framework.AddTab(tabItem, std::make_unique<TVisualItem>(id, "页", factory)));
  EXPECT_EQ(framework.AddTab(tabItem, std::make_unique<TVisualItem>(3, "重复", factory)), nullptr);
  EXPECT_EQ(SendToPage(pages[0], WM_USER), 0);  // no window yet

  ASSERT_TRUE(framework.Create(&frame));
  auto* tabs = qobject_cast<TTabWnd*>(frame.centralWidget());
  ASSERT_NE(tabs, nullptr);
  EXPECT_TRUE(tabs->TabsOnTop());
  EXPECT_EQ(tabs->GetTabCount(), 3);
  EXPECT_EQ(tabs->GetActiveIndex(), 0);
  EXPECT_EQ(SendToPage(pages[1], WM_USER), 7);

  // Enabling goes to the window and to its tab, so a later switch keeps it.
  EXPECT_TRUE(pages[2]->Enable(true));
  bool enabled = false;
  pages[2]->IsEnabled(enabled);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(tabs->GetTab(2)->enabled);
  EXPECT_FALSE(tabItem->Enable(true));  // not a view
  EXPECT_TRUE(framework.SetActiveTab(pages[2]));
  EXPECT_TRUE(pages[2]->GetWidget()->isEnabled());

  // A disabled item cannot be activated through the framework.
  pages[1]->Enable(false);
  // TTabWnd::SetActiveTab would show a disabled page; ActivateItem refuses one.
  EXPECT_FALSE(framework.ActivateItem(pages[1]));
  EXPECT_TRUE(framework.ActivateItem(pages[0]));

  // The widget dies without the framework being told. The item has to drop its pointer by itself,
  // or the next calls would use a dead widget.
  delete pages[1]->GetWidget();
  EXPECT_EQ(pages[1]->GetWnd(), nullptr);
  EXPECT_EQ(SendToPage(pages[1], WM_USER), 0);
  framework.Destroy();
  EXPECT_EQ(frame.centralWidget(), nullptr);
}

}  // namespace
}  // namespace kestrova
