// The settings tree the page builds for a platform: its nodes, icons and pages,
// and what selecting an item does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItem>
#include <cstdlib>
#include <functional>

#include "core/model/shape_grid.h"

#include "core/model/ellipse_shape.h"
#include "core/model/event_option.h"
#include "core/model/rect_shape.h"
#include "pages/workbench/expr_platform.h"
#include "pages/workbench/settings_page.h"
#include "pages/workbench/settings_pages.h"
#include "pages/workbench/tree_selection_rule.h"
#include "pages/workbench/workbench_fixture.h"
#include "pages/workbench/workbench_icons.h"
#include "widgets/controls/hover_button.h"
#include "widgets/view/my_video_display_window.h"

namespace kestrova::test {
namespace {

// Builds the whole platform page around a prepared platform setting and checks the tree that comes
// out: its items, icons and attached pages, and the effect of clicks, keys and messages. Tests
// first fill the setting with zones, fields or a trigger and then call BuildSettingsTree, which
// turns that content into items. An item leads to its page through the registry, and a click makes
// that page the shown one. Zones are also handed to the video view, so selecting an item can
// change the selected zone and the delete button too.
class SettingsTreeTest : public WorkbenchTest {
 protected:
  // The setting must be in the context before the page is built from it. The page is shown at a
  // fixed size because later tests rely on real layout, cursor positions and visibility.
  void SetUp() override {
    WorkbenchTest::SetUp();
    context.m_pPlatformSetting = std::make_unique<CPlatformSetting>();
    context.m_pPlatformSetting->SetName("旷场");
    page = std::make_unique<CExprPlatform>(context);
    page->resize(1280, 720);
    page->show();
  }
  void TearDown() override {
    // Destroyed before the base class takes down the surroundings the page was built on.
    page.reset();
    WorkbenchTest::TearDown();
  }
  static CShapeRef Zone(CShape* raw, const char* name, int role) {
    CShapeRef zone(raw);
    zone->SetName(name);
    zone->SetRole(role);
    return zone;
  }
  // Every item in tree order: depth-indented text, icon index and page template.
  struct Row {
    std::string text;
    int icon;
    int page;  // template id, 0 for none
    bool operator==(const Row&) const = default;
    // Lets gtest print a row as text when a comparison fails, instead of as raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Row& r) {
      return out << "{" << r.text << " " << r.icon << " " << r.page << "}";
    }
  };
  // Walks the tree depth first, parent before children, and indents by two spaces for each level,
  // so one flat list also pins the nesting.
  std::vector<Row> Rows() const {
    std::vector<Row> rows;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
      int icon = -1;
      // An icon cannot be asked for its index, so its 16 pixel image is compared with the tree
      // icons 0 to 14. The first equal image wins, and -1 means that none matched.
      const QImage shown = item->icon(0).pixmap(16).toImage();
      for (int i = 0; i < 15 && icon < 0; ++i)
        if (CWorkbenchIcons::TreeIcon(i).pixmap(16).toImage() == shown) icon = i;
      // The cast gives null both for an item without a page and for a page of another type; either
      // way the row gets 0.
      auto* settings = dynamic_cast<CSettingsPage*>(page->Registry().Find(item));
      rows.push_back(
          {std::string(static_cast<std::size_t>(depth) * 2, ' ') + item->text(0).toStdString(),
           icon, settings ? settings->TemplateId() : 0});
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
    };
    walk(page->Tree()->Root(), 0);
    return rows;
  }

  std::unique_ptr<CExprPlatform> page;
};

TEST_F(SettingsTreeTest, TheNodesOfALoadedPlatformWithTheirIconsAndPages) {
  CPlatformSetting& p = *context.m_pPlatformSetting;
  p.SetOutline(Zone(new CRectShape(RGB(1, 1, 1), 20, 20, 620, 460), "外框", 0));
  p.AddGeneralZone(Zone(new CRectShape(RGB(1, 1, 1), 100, 100, 200, 200), "中心", 1));
  p.AddInterestZone(Zone(new CEllipseShape(RGB(1, 1, 1), 300, 300, 340, 340), "物体", 5));
  p.AddAnimalField("体重", 0, "g", "");
  // The time segment has no row in the expected list: the data analysis node stays without
  // children.
  p.AddTimeSegment("前一分钟", 0, 60);
  p.SetTrigger(std::make_unique<CEventOption>("到达", "中心", 3));
  page->BuildSettingsTree();
  // Of the 21 rows 16 are fixed nodes, and the other five come from the outline, the two zones,
  // the animal field and the trigger. The interest zone has an item but no page, hence its 0.
  const std::vector<Row> expected = {
      {"旷场", 0, 166},         {"  视频源", 1, 155},     {"  区域设置", 2, 156},
      {"    外框", 5, 165},     {"    中心", 3, 165},     {"  兴趣区域", 6, 195},
      {"    物体", 6, 0},       {"  隐藏区域", 13, 307},  {"  识别参数", 4, 170},
      {"    识别算法", 4, 309}, {"    阈值调节", 4, 310}, {"    背景调节", 4, 311},
      {"    膨胀腐蚀", 4, 312}, {"  状态阈值", 12, 277},  {"  测试参数", 11, 196},
      {"  动物属性", 10, 206},  {"    体重", 10, 208},    {"  行为记录", 9, 203},
      {"  触发选项", 14, 304},  {"    到达", 14, 303},    {"  数据分析", 7, 197},
  };
  EXPECT_EQ(Rows(), expected);
  // The root's page shows, and its name follows a save-as.
  auto* root = dynamic_cast<CSettingsPage*>(page->ShownPage());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->TemplateId(), 166);
  page->SetRootName("旷场二");
  EXPECT_EQ(root->Control<QLabel>(1020)->text(), "旷场二");
  // The outline, the general zone and the interest zone all reach the view, which makes three.
  EXPECT_EQ(page->View()->Controller().ImageZones().GetCount(), 3);
}

TEST_F(SettingsTreeTest, ANewPlatformHasOnlyTheFixedNodes) {
  page->BuildSettingsTree();
  const std::vector<Row> rows = Rows();
  // The fixed nodes alone, each with a page of its own. The test stops here on a wrong count,
  // since the loop would prove little about an incomplete tree.
  ASSERT_EQ(rows.size(), 16u);
  for (const Row& row : rows) EXPECT_NE(row.page, 0) << row.text;
}

TEST_F(SettingsTreeTest, SelectingAnItemShowsItsPageAndAPagelessItemKeepsTheShownOne) {
  context.m_pPlatformSetting->SetOutline(
      Zone(new CRectShape(RGB(1, 1, 1), 20, 20, 620, 460), "外框", 0));
  context.m_pPlatformSetting->AddHiddenZone(
      Zone(new CRectShape(RGB(1, 1, 1), 30, 30, 60, 60), "反光", 6));
  page->BuildSettingsTree();
  CSettingsTree* tree = page->Tree();
  QTreeWidgetItem* thresh = tree->Node(SettingsNode::StateThresh);
  // The signal is emitted directly and so does not move the current item by itself. That the
  // clicked item is current afterwards is the work of the page's handler.
  emit tree->itemClicked(thresh, 0);
  QWidget* shown = page->ShownPage();
  EXPECT_EQ(dynamic_cast<CSettingsPage*>(shown)->TemplateId(), 277);
  EXPECT_FALSE(page->Button(CExprPlatform::IDC_DELETE_ZONE)->isEnabled());

  QTreeWidgetItem* hidden = tree->Node(SettingsNode::HiddenZones)->child(0);
  emit tree->itemClicked(hidden, 0);
  // A hidden zone has no page, so the very same page object stays up, while the delete button now
  // applies to the zone.
  EXPECT_EQ(page->ShownPage(), shown);
  EXPECT_TRUE(page->Button(CExprPlatform::IDC_DELETE_ZONE)->isEnabled());
  EXPECT_EQ(tree->currentItem(), hidden);

  // What the keys do: with the cursor over no item nothing is acted on.
  struct Case {
    QTreeWidgetItem* underCursor;
    bool act, zone;
    std::string name;
  };
  // The rule takes the item under the cursor as an argument, so no real cursor is needed. A plain
  // node is acted on but is no zone and gives no name; a hidden zone counts as a zone although it
  // has no page.
  const Case cases[] = {{nullptr, false, false, ""},
                        {tree->Node(SettingsNode::Detection), true, false, ""},
                        {tree->Node(SettingsNode::Zones)->child(0), true, true, "外框"},
                        {hidden, true, true, "反光"}};
  for (const Case& c : cases) {
    const TreeSelection s = CTreeSelectionRule::Decide(*tree, c.underCursor);
    EXPECT_EQ(s.act, c.act);
    EXPECT_EQ(s.zoneItem, c.zone);
    EXPECT_EQ(s.zoneName, c.name);
  }
}

TEST_F(SettingsTreeTest, KeysMoveNothingUnlessTheCursorRestsOnAnItem) {
  context.m_pPlatformSetting->SetOutline(
      Zone(new CRectShape(RGB(1, 1, 1), 20, 20, 620, 460), "外框", 0));
  context.m_pPlatformSetting->AddGeneralZone(
      Zone(new CRectShape(RGB(1, 1, 1), 40, 40, 90, 90), "中心", 1));
  page->BuildSettingsTree();
  CSettingsTree* tree = page->Tree();
  QTreeWidgetItem* centre = tree->Node(SettingsNode::Zones)->child(1);
  emit tree->itemClicked(centre, 0);
  QWidget* shown = page->ShownPage();
  // sendEvent delivers the key at once; processEvents then runs whatever the handling has queued,
  // so the checks after it see the final state.
  auto press = [tree](Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(tree, &event);
    QApplication::processEvents();
  };

  // Off the tree: the clicked zone stays the one the commands act on.
  QCursor::setPos(page->mapToGlobal(QPoint(page->width() - 3, page->height() - 3)));
  // By default Down would move on from 中心, the last child of its node, to the next item. Here the
  // current item, the shown page and the selected zone must all stay.
  press(Qt::Key_Down);
  EXPECT_EQ(tree->currentItem(), centre);
  EXPECT_EQ(page->ShownPage(), shown);
  EXPECT_TRUE(page->View()->Controller().SelectedImageZone());

  // Resting on 状态阈值: that item is selected and its page shown.
  QTreeWidgetItem* thresh = tree->Node(SettingsNode::StateThresh);
  // An item scrolled out of sight has its rectangle outside the viewport, and the cursor would
  // then not rest on it. visualItemRect is in viewport coordinates, so the mapping goes through
  // the viewport and not the tree.
  tree->scrollToItem(thresh);
  QCursor::setPos(tree->viewport()->mapToGlobal(tree->visualItemRect(thresh).center()));
  // The item under the cursor decides, not the arrow: Up from 中心 would normally reach 外框, its
  // neighbour above.
  press(Qt::Key_Up);
  EXPECT_EQ(tree->currentItem(), thresh);
  EXPECT_EQ(dynamic_cast<CSettingsPage*>(page->ShownPage())->TemplateId(), 277);
  EXPECT_FALSE(page->Button(CExprPlatform::IDC_DELETE_ZONE)->isEnabled());
}

TEST_F(SettingsTreeTest, TheBackgroundPageFollowsAMethodChangeAndTheKeyPageTheLock) {
  page->BuildSettingsTree();
  // Passed in directly, in the form the method page sends it, with the method in lParam. The
  // background page belongs to another node and is not shown, yet it must follow: slider 1017 is
  // enabled for method 2, and grab button 1063 goes off for method 0.
  page->OnMessage(WM_DETECT_METHOD_CHANGED, 0, 2);
  auto* background = dynamic_cast<CSettingsPage*>(
      page->Registry().Find(page->Tree()->Node(SettingsNode::DetectBackground)));
  ASSERT_NE(background, nullptr);
  EXPECT_TRUE(background->Control<QWidget>(1017)->isEnabled());
  page->OnMessage(WM_DETECT_METHOD_CHANGED, 0, 0);
  EXPECT_FALSE(background->Control<QWidget>(1063)->isEnabled());
  page->OnMessage(WM_EXPERIMENT_LOCKED, 0, 0);
  EXPECT_FALSE(page->Registry().Find(page->Tree()->Node(SettingsNode::EventKeys))->isEnabled());
}

TEST_F(SettingsTreeTest, AnEditedLabelIsNotKept) {
  context.m_pPlatformSetting->AddAnimalField("体重", 0, "g", "");
  page->BuildSettingsTree();
  CSettingsTree* tree = page->Tree();
  QTreeWidgetItem* field = tree->Node(SettingsNode::AnimalFields)->child(0);
  ASSERT_TRUE(field->flags() & Qt::ItemIsEditable);
  // Takes the part of the editor the tree would open. setModelData is the step in which a delegate
  // commits the typed text, so calling it tests the commit without opening an editor.
  QLineEdit editor;
  editor.setText("重量");
  const QAbstractItemModel* model = tree->model();
  const int fieldsRow = tree->Root()->indexOfChild(tree->Node(SettingsNode::AnimalFields));
  // The model index is reached level by level, from the root to the fields node to its first
  // child. The ASSERT after it makes sure the commit is aimed at the intended item.
  const QModelIndex index = model->index(0, 0, model->index(fieldsRow, 0, model->index(0, 0)));
  ASSERT_EQ(index.data().toString(), "体重");
  tree->itemDelegate()->setModelData(&editor, tree->model(), index);
  EXPECT_EQ(field->text(0), "体重");
  EXPECT_TRUE(context.m_pPlatformSetting->HasAnimalField("体重"));
}

TEST_F(SettingsTreeTest, EveryPageFitsThePageAreaOverASubdividedArena) {
  CShapeRef outline = Zone(new CRectShape(RGB(255, 0, 0), 20, 20, 620, 460), "外框", 0);
  const std::vector<std::string> names = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
  outline->SetGrid(3, 3, names);
  context.m_pPlatformSetting->SetOutline(outline);
  // The nine cells are added as general zones of their own. The running number is split into row
  // and column, so 5 gives row 1, column 2.
  const CShapeGrid grid(3, 3, outline);
  for (int i = 0; i < grid.GetCellCount(); ++i)
    context.m_pPlatformSetting->AddGeneralZone(grid.GetCell(i / 3, i % 3));
  context.m_pPlatformSetting->SetTrigger(std::make_unique<CEventOption>("到达中心", "五", 3));
  page->BuildSettingsTree();
  // Pictures are saved only when this variable is set; without it the test just measures.
  const char* shotDir = std::getenv("KESTROVA_SHOT_DIR");
  int shots = 0;
  std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* item) {
    emit page->Tree()->itemClicked(item, 0);
    QApplication::processEvents();
    // Items without a page are passed over here, but their children are still visited below.
    if (auto* shown = dynamic_cast<CSettingsPage*>(page->Registry().Find(item))) {
      SCOPED_TRACE(item->text(0).toStdString());
      EXPECT_EQ(page->ShownPage(), shown);
      EXPECT_TRUE(shown->isVisible());
      // The layout's smallest usable size must fit into the size the page really got; otherwise
      // controls would be cut off or overlap.
      const QSize need = shown->minimumSizeHint();
      EXPECT_LE(need.width(), shown->width());
      EXPECT_LE(need.height(), shown->height());
      // Only the pages of 五 and of templates 203, 310 and 311 are pictured. The counter rises with
      // each saved picture, so the file numbers follow the order of the visit and not the template
      // ids.
      const int id = shown->TemplateId();
      if (shotDir && (item->text(0) == "五" || id == 203 || id == 310 || id == 311))
        page->grab().save(QString::fromUtf8(shotDir) +
                          QStringLiteral("/workbench-page-%1.png").arg(++shots));
    }
    for (int i = 0; i < item->childCount(); ++i) visit(item->child(i));
  };
  visit(page->Tree()->Root());
}

}  // namespace
}  // namespace kestrova::test
