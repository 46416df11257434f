#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <stdexcept>

#include "widgets/controls/list_box_ex.h"

namespace kestrova {
namespace {

class ListBoxExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.resize(200, 120);
    for (const char* name : {"张三", "lisi", "wangwu"}) box.AddItem(name, 300);
    box.show();
    QApplication::processEvents();
  }
  QPoint RowCentre(int row) { return box.visualItemRect(box.item(row)).center(); }

  CListBoxEx box;
};

TEST_F(ListBoxExTest, FollowsClicksKeysAndTheProgram) {
  EXPECT_EQ(box.GetSelectedItem(), -1);
  QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(1));
  EXPECT_EQ(box.GetSelectedItem(), 1);
  // Keyboard selection moves the highlight, and what log-in acts on with it.
  QTest::keyClick(&box, Qt::Key_Down);
  EXPECT_EQ(box.GetSelectedItem(), 2);
  EXPECT_EQ(box.GetItemText(box.GetSelectedItem()), "wangwu");
  QTest::keyClick(&box, Qt::Key_Up);
  QTest::keyClick(&box, Qt::Key_Up);
  EXPECT_EQ(box.GetSelectedItem(), 0);
  box.SelectItem(2);
  EXPECT_EQ(box.GetSelectedItem(), 2);
}

TEST_F(ListBoxExTest, DeletingTheSelectedUserLeavesNoneSelected) {
  box.SelectItem(1);
  box.DeleteItem(1);
  EXPECT_EQ(box.GetItemCount(), 2);
  EXPECT_EQ(box.GetSelectedItem(), -1);
  EXPECT_EQ(box.GetItemText(1), "wangwu");

  // Deleting another item keeps the highlighted user selected.
  box.SelectItem(1);
  box.DeleteItem(0);
  EXPECT_EQ(box.GetSelectedItem(), 0);
  EXPECT_EQ(box.GetItemText(0), "wangwu");

  EXPECT_THROW(box.DeleteItem(5), std::invalid_argument);
  EXPECT_THROW(box.GetItemText(-1), std::invalid_argument);
}

TEST_F(ListBoxExTest, LongTextsAreCutBetweenCharacters) {
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "鼠";  // 2 GBK bytes each
  const int i = box.AddItem(longName, 1);
  const std::string read = box.GetItemText(i);
  EXPECT_EQ(read.size(), 25u * 3u);  // 25 characters, 50 GBK bytes
  EXPECT_EQ(read, longName.substr(0, read.size()));
}

TEST_F(ListBoxExTest, SelectedItemHasBlackTopLineBlueBodyAndTextFurtherRight) {
  box.SelectItem(1);
  QApplication::processEvents();
  const QImage shot = box.viewport()->grab().toImage();
  const QRect sel = box.visualItemRect(box.item(1));
  const QRect plain = box.visualItemRect(box.item(2));
  EXPECT_EQ(sel.height(), CListBoxEx::kItemHeight);
  EXPECT_EQ(shot.pixel(sel.left() + 5, sel.top()), qRgb(0, 0, 0));
  EXPECT_EQ(shot.pixel(sel.left() + 5, sel.top() + 3), qRgb(0, 0, 255));
  EXPECT_EQ(shot.pixel(plain.left() + 5, plain.top() + 3), qRgb(255, 255, 255));

  // First column of text ink in each row: white on blue, black on white.
  auto firstInk = [&shot](const QRect& r, QRgb background) {
    for (int x = r.left() + CListBoxEx::kBitmapWidth; x < r.right(); ++x)
      for (int y = r.top() + 5; y < r.bottom() - 2; ++y)
        if (shot.pixel(x, y) != background) return x;
    return -1;
  };
  // Same width of text in both rows ("lisi" and "wangwu" differ), so compare
  // the selected row with the same text drawn unselected.
  const int selX = firstInk(sel, qRgb(0, 0, 255));
  box.SelectItem(0);
  QApplication::processEvents();
  const QImage after = box.viewport()->grab().toImage();
  int plainX = -1;
  for (int x = sel.left() + CListBoxEx::kBitmapWidth; x < sel.right() && plainX < 0; ++x)
    for (int y = sel.top() + 5; y < sel.bottom() - 2; ++y)
      if (after.pixel(x, y) != qRgb(255, 255, 255)) {
        plainX = x;
        break;
      }
  ASSERT_GT(selX, 0);
  ASSERT_GT(plainX, 0);
  EXPECT_EQ(selX - plainX, 8);
}

}  // namespace
}  // namespace kestrova
