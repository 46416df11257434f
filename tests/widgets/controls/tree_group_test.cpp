#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "widgets/controls/group_box.h"
#include "widgets/controls/tree_ctrl_x.h"

namespace kestrova {
namespace {

// Experiment, group, animal, track, with more animals below the window.
class TreeCtrlXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.resize(200, 120);
    experiment = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("实验")});
    group = new QTreeWidgetItem(experiment, QStringList{QStringLiteral("组1")});
    animal = new QTreeWidgetItem(group, QStringList{QStringLiteral("组1-动物 1")});
    track = new QTreeWidgetItem(animal, QStringList{QStringLiteral("轨迹1")});
    for (int i = 2; i <= 30; ++i)
      new QTreeWidgetItem(group, QStringList{QStringLiteral("组1-动物 %1").arg(i)});
    tree.expandAll();
    tree.show();
    QApplication::processEvents();
  }

  // Count of pure red pixels in the item's row.
  int RedPixels(QTreeWidgetItem* item) {
    const QImage shot = tree.viewport()->grab().toImage();
    const QRect r = tree.visualItemRect(item);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (c.red() > 150 && c.green() < 80 && c.blue() < 80) ++n;
      }
    return n;
  }

  CTreeCtrlX tree;
  QTreeWidgetItem *experiment, *group, *animal, *track;
};

TEST_F(TreeCtrlXTest, DepthAndChildren) {
  EXPECT_EQ(tree.GetItemDepth(experiment), 0);
  EXPECT_EQ(tree.GetItemDepth(group), 1);
  EXPECT_EQ(tree.GetItemDepth(animal), 2);
  EXPECT_EQ(tree.GetItemDepth(track), 3);
  EXPECT_EQ(tree.GetChildCount(group), 30);
  EXPECT_EQ(tree.GetChildCount(track), 0);
}

TEST_F(TreeCtrlXTest, FindsOnlyItemsInView) {
  EXPECT_EQ(tree.FindVisibleItem("轨迹1"), track);
  EXPECT_EQ(tree.FindVisibleItem("nothing"), nullptr);
  EXPECT_EQ(tree.FindVisibleItem("组1-动物 30"), nullptr);  // below the window
  animal->setExpanded(false);
  EXPECT_EQ(tree.FindVisibleItem("轨迹1"), nullptr);  // inside a collapsed branch
  // Boldness of a text no visible item carries: nothing happens.
  tree.SetItemBold("组1-动物 30", true);
  EXPECT_FALSE(tree.IsItemBold("组1-动物 30"));
}

TEST_F(TreeCtrlXTest, LookOnePaintsRedBoldItalicUnderlinedAndLookZeroPlainAgain) {
  EXPECT_EQ(RedPixels(track), 0);
  tree.SetItemLook("轨迹1", 1);
  EXPECT_TRUE(tree.IsItemBold("轨迹1"));
  const CTreeCtrlX::ItemStyle* style = tree.FindStyle("轨迹1");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->colour, COLORREF{0x0000FF});
  ASSERT_TRUE(style->font.has_value());
  EXPECT_TRUE(style->font->italic());
  EXPECT_TRUE(style->font->underline());
  EXPECT_GT(RedPixels(track), 10);

  tree.SetItemLook("轨迹1", 0);
  EXPECT_EQ(tree.FindStyle("轨迹1"), nullptr);
  EXPECT_FALSE(tree.IsItemBold("轨迹1"));
  EXPECT_EQ(RedPixels(track), 0);

  // Colour and font calls keep each other's half of the entry.
  tree.SetItemColor("组1", 0x00FF00);
  tree.SetItemFont("组1", QFont());
  EXPECT_EQ(tree.FindStyle("组1")->colour, COLORREF{0x00FF00});
  tree.DeleteAllItems();
  EXPECT_EQ(tree.FindStyle("组1"), nullptr);
  EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST(GroupBox, SingleFrameWithCentredGapAsWideAsTheTitle) {
  CGroupBox box(QStringLiteral("指标"));
  box.setAlignment(Qt::AlignHCenter);
  box.resize(240, 120);
  box.ApplyOwnerLook();
  ASSERT_EQ(box.FrameStyle(), CGroupBox::kFrameSingle);
  ASSERT_EQ(box.PenWidth(), 5);
  const QImage shot = box.grab().toImage();
  const QColor frame(0x3C, 0x3C, 0xC8);  // 0xC83C3C as a COLORREF
  const int y = box.TopLineY();
  const int w = box.GapTextWidth();
  const CGroupBox::Gap gap = CGroupBox::TitleGap(0, 239, w, CGroupBox::kAlignCentre, 8);
  // Frame colour on the top line outside the gap; none inside it. Square caps
  // reach half the pen into the gap at both ends.
  int inGap = 0;
  for (int x = gap.x1 + 3; x < gap.x2 - 3; ++x) inGap += shot.pixelColor(x, y) == frame;
  EXPECT_EQ(inGap, 0);
  EXPECT_EQ(shot.pixelColor(gap.x1 - 3, y), frame);
  EXPECT_EQ(shot.pixelColor(gap.x2 + 3, y), frame);
  EXPECT_EQ(shot.pixelColor(gap.x1 + 2, y), frame);
  EXPECT_EQ(shot.pixelColor(gap.x2 - 2, y), frame);
  EXPECT_EQ(gap.x2 - gap.x1, w);
  EXPECT_EQ(gap.x1, (239 - w) / 2);
  // One frame: left, bottom and right sides, and nothing a second line would draw.
  EXPECT_EQ(shot.pixelColor(0, 60), frame);
  EXPECT_EQ(shot.pixelColor(239, 60), frame);
  EXPECT_EQ(shot.pixelColor(120, 119), frame);
  EXPECT_NE(shot.pixelColor(10, 60), frame);

  box.SetFrameStyle(99);
  EXPECT_EQ(box.FrameStyle(), CGroupBox::kFrameInward);
}

TEST(GroupBox, TitleGapByAlignment) {
  struct Case {
    int align, x1, x2;
  } cases[] = {
      {CGroupBox::kAlignLeft, 18, 68},
      {CGroupBox::kAlignRight, 142, 192},
      {CGroupBox::kAlignCentre, 80, 130},
  };
  for (const Case& c : cases) {
    const CGroupBox::Gap g = CGroupBox::TitleGap(10, 200, 50, c.align, 8);
    EXPECT_EQ(g.x1, c.x1) << c.align;
    EXPECT_EQ(g.x2, c.x2) << c.align;
  }
}

}  // namespace
}  // namespace kestrova
