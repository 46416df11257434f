/*
 * Drives the stopwatch and the two tool dialogs by direct calls and button clicks and reads back
 * the texts they show. Time comes from a FakeClock, so a test can jump by days without waiting.
 * The drawing tests render a dialog with grab and count dark pixels to prove that text appears;
 * with KESTROVA_GRAB_DIR set they also save the picture there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>

#include "pages/tools/computer_dlg.h"
#include "pages/tools/second_watch_dlg.h"
#include "pages/tools/stopwatch.h"
#include "pages/tools/time_label.h"
#include "widgets/controls/shade_button.h"

namespace kestrova {
namespace {

// A clock the test moves by hand.
struct FakeClock {
  // Milliseconds. The start is not 0, so a watch that showed the clock itself would read
  // 00:16:40.000.
  std::int64_t now = 1'000'000;
  CStopwatch::Clock Get() {
    // The function reads this object on each call, so the FakeClock must outlive the watch and is
    // declared before it.
    return [this] { return now; };
  }
};

TEST(Stopwatch, ShowsTheClocksTimeInFiftyMillisecondSteps) {
  FakeClock clock;
  CStopwatch watch(clock.Get());
  EXPECT_EQ(watch.GetText(), "00:00:00.000");
  watch.Start();
  clock.now += 50;
  EXPECT_EQ(watch.GetText(), "00:00:00.050");
  // 1199 steps after the first one make 1200 * 50 = 60000 ms.
  for (int i = 1; i < 1200; ++i) clock.now += 50;
  EXPECT_EQ(watch.GetText(), "00:01:00.000");
  // A tick that comes late still shows the true time, cut to its step.
  clock.now += 1234;
  EXPECT_EQ(watch.GetText(), "00:01:01.200");
}

TEST(Stopwatch, HoursAreNotWrappedAndTheCountDoesNotOverflow) {
  FakeClock clock;
  CStopwatch watch(clock.Get());
  watch.Start();
  clock.now += 360000LL * 1000;
  EXPECT_EQ(watch.GetText(), "100:00:00.000");
  // 30 days are 720 hours, on top of the 100 already counted; LL keeps the product itself from
  // overflowing an int.
  clock.now += 30LL * 24 * 3600 * 1000;  // past the 24.8 days of a 32-bit count
  EXPECT_EQ(watch.GetText(), "820:00:00.000");
}

TEST(Stopwatch, StopKeepsTheShownTimeAndResetWorksOnlyWhileStopped) {
  FakeClock clock;
  CStopwatch watch(clock.Get());
  watch.Start();
  clock.now += 1030;
  EXPECT_FALSE(watch.Reset());
  watch.Stop();
  EXPECT_EQ(watch.GetText(), "00:00:01.000");
  clock.now += 5000;  // stopped: nothing counts
  EXPECT_EQ(watch.GetText(), "00:00:01.000");
  watch.Start();
  // 1030 and 100 ms of running time, cut to the step, show 1.100; the pause of 5000 ms is not in
  // it.
  clock.now += 100;
  watch.Stop();
  EXPECT_EQ(watch.GetText(), "00:00:01.100");
  EXPECT_TRUE(watch.Reset());
  EXPECT_EQ(watch.GetText(), "00:00:00.000");
  watch.Start();
  clock.now += 50;
  EXPECT_EQ(watch.GetText(), "00:00:00.050");
}

// Pixels of ink on the white dialog.
int DarkPixels(const QImage& image, const QRect& area) {
  int n = 0;
  // bottom() and right() of a QRect are the last pixels inside it, hence <=.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < 180) ++n;
  return n;
}

TEST(SecondWatchDlg, ButtonsFollowTheStateAndTheLabelShowsTheTime) {
  FakeClock clock;
  CSecondWatchDlg dlg(clock.Get());
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("                 秒表"));
  EXPECT_EQ(dlg.TimeLabel()->GetText(), QStringLiteral("00:00:00.000"));
  dlg.StartButton()->click();
  EXPECT_TRUE(dlg.IsTimerActive());
  EXPECT_EQ(dlg.StartButton()->text(), QStringLiteral("停止"));
  EXPECT_FALSE(dlg.ResetButton()->isEnabled());
  clock.now += 50;
  // The test runs no event loop, so it makes the timer's tick by hand after moving the clock.
  dlg.OnTimer();
  EXPECT_EQ(dlg.TimeLabel()->GetText(), QStringLiteral("00:00:00.050"));
  dlg.ResetButton()->click();  // disabled: nothing happens
  EXPECT_EQ(dlg.TimeLabel()->GetText(), QStringLiteral("00:00:00.050"));
  dlg.StartButton()->click();
  EXPECT_FALSE(dlg.IsTimerActive());
  EXPECT_EQ(dlg.StartButton()->text(), QStringLiteral("开始"));
  EXPECT_TRUE(dlg.ResetButton()->isEnabled());
  dlg.ResetButton()->click();
  EXPECT_EQ(dlg.TimeLabel()->GetText(), QStringLiteral("00:00:00.000"));
}

TEST(SecondWatchDlg, GrabShowsTheTimeText) {
  CSecondWatchDlg dlg;
  dlg.show();
  // Lets pending layout and paint events finish before the grab and before the sizes are read
  // below.
  QApplication::processEvents();
  const QImage image = dlg.grab().toImage();
  if (const char* out = std::getenv("KESTROVA_GRAB_DIR"))
    image.save(QString(out) + "/stopwatch.png");
  CTimeLabel* label = dlg.TimeLabel();
  // The image is of the whole dialog, so the label's corner is mapped to it; 2 pixels on each side
  // keep the label's edge out of the count.
  const QRect area(label->mapTo(&dlg, QPoint(2, 2)), label->size() - QSize(4, 4));
  EXPECT_GT(DarkPixels(image, area), 100);
  EXPECT_GE(label->width(), label->sizeHint().width());
}

TEST(ComputerDlg, ButtonsBuildTheExpressionAndComputeShowsTheResult) {
  CComputerDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("             计算器"));
  for (const char* key : {"2", "^", "3", "^", "2"}) dlg.ButtonFor(QString::fromUtf8(key))->click();
  EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("2^3^2"));
  dlg.ComputeButton()->click();
  EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("64.000000"));
  // Being selected, the result is replaced by the next character typed in the edit.
  EXPECT_EQ(dlg.Edit()->selectedText(), dlg.Edit()->text());
  dlg.ClearButton()->click();
  EXPECT_EQ(dlg.Edit()->text(), QString());
  dlg.BackspaceButton()->click();  // an empty text stays empty
  EXPECT_EQ(dlg.Edit()->text(), QString());
  // Enter in the edit is Compute, the default button, even after a key was clicked.
  dlg.show();
  dlg.ButtonFor(QStringLiteral("3"))->click();
  dlg.ButtonFor(QStringLiteral("!"))->click();
  QTest::keyClick(dlg.Edit(), Qt::Key_Return);
  EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("6.000000"));
}

TEST(ComputerDlg, BackspaceRemovesAWholeCharacterOfAMessage) {
  CComputerDlg dlg;
  dlg.Edit()->setText(QStringLiteral("1/0"));
  dlg.OnCompute();
  // The message takes the place of the expression, so the two Backspaces below remove its 0 and
  // then its 为.
  EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("除数不应为0"));
  dlg.OnBackspace();
  dlg.OnBackspace();
  EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("除数不应"));
  // It takes two QChars, so removing a single one would leave half a surrogate pair.
  dlg.Edit()->setText(QStringLiteral("1𠀀"));  // a character outside the BMP
  dlg.OnBackspace();
  EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("1"));
}

TEST(ComputerDlg, GrabDrawsTheKeysAndTheResult) {
  CComputerDlg dlg;
  dlg.Edit()->setText(QStringLiteral("1/0"));
  dlg.OnCompute();
  // OnCompute leaves the text selected, and the colour of the selection could count as ink.
  dlg.Edit()->deselect();
  dlg.show();
  QApplication::processEvents();
  const QImage image = dlg.grab().toImage();
  if (const char* out = std::getenv("KESTROVA_GRAB_DIR"))
    image.save(QString(out) + "/computer.png");
  QLineEdit* edit = dlg.Edit();
  const QRect area(edit->mapTo(&dlg, QPoint(4, 4)), edit->size() - QSize(8, 8));
  EXPECT_GT(DarkPixels(image, area), 20);
  // Every key is inside the dialog and none overlaps another.
  const auto keys = dlg.findChildren<CHoverButton*>();
  EXPECT_EQ(keys.size(), 28);
  for (auto* a : keys) {
    EXPECT_TRUE(dlg.rect().contains(QRect(a->mapTo(&dlg, QPoint(0, 0)), a->size())));
    for (auto* b : keys) {
      if (a == b) continue;
      // geometry() is relative to the parent, so the comparison holds only for keys that share one
      // parent.
      EXPECT_FALSE(a->geometry().intersects(b->geometry()));
    }
  }
}

}  // namespace
}  // namespace kestrova
