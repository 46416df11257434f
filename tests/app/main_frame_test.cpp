#include "app/main_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QRawFont>
#include <QTabBar>
#include <QTabWidget>

#include "app/app_font.h"

namespace kestrova {
namespace {

TEST(MainFrame, ShowsTitleAndFourDisabledPages) {
  const QFont font = ApplyApplicationFont();
  ASSERT_FALSE(PickCjkFontFamily().isEmpty()) << "no font covering Simplified Chinese is installed";
  CMainFrame frame;
  frame.resize(800, 600);
  frame.show();
  QApplication::processEvents();
  EXPECT_EQ(frame.windowTitle(), QString::fromUtf8("Kestrova   Tarvisk"));

  const char* titles[] = {"实验设计", "实验设置", "采集分析", "数据管理"};
  QTabWidget* tabs = frame.Tabs();
  ASSERT_EQ(tabs->count(), 4);
  const QRawFont raw = QRawFont::fromFont(tabs->tabBar()->font(), QFontDatabase::SimplifiedChinese);
  for (int i = 0; i < 4; ++i) {
    const QString title = QString::fromUtf8(titles[i]);
    EXPECT_EQ(tabs->tabText(i), title);
    EXPECT_FALSE(tabs->isTabEnabled(i));
    for (QChar c : title) EXPECT_TRUE(raw.supportsCharacter(c)) << title.toStdString();
  }

  // The tab strip really draws something where the titles are.
  const QImage shot = frame.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const QRect strip = tabs->tabBar()->geometry().translated(tabs->mapTo(&frame, QPoint(0, 0)));
  const QRgb background = shot.pixel(strip.right() + 5 < shot.width() ? strip.right() + 5 : 0, strip.center().y());
  int differing = 0;
  for (int x = strip.left(); x < strip.right(); ++x)
    if (shot.pixel(x, strip.center().y()) != background) ++differing;
  EXPECT_GT(differing, 20);
}

}  // namespace
}  // namespace kestrova
