/*
 * Exercises a dialog that copies an experiment tree, gives its items check boxes and returns the
 * names of the checked tracks. CopyTree comes first, with a source tree or with null to build from
 * the context's design; after that the tests change boxes through Tree() or measure the shown
 * dialog. The choice is read after OnOK, so a change of boxes needs another OnOK before
 * GetChosenTracks is compared.
 */
#include "pages/results/list_option_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdlib>

#include "core/model/experiment_design.h"
#include "pages/shared/app_context.h"
#include "widgets/controls/tree_ctrl_x.h"

namespace kestrova {
namespace {

// Passing the parent to the constructor appends the item and gives the parent ownership, so the
// returned pointer only serves to hang children below it.
QTreeWidgetItem* Add(QTreeWidgetItem* parent, const char* text) {
  return new QTreeWidgetItem(parent, QStringList(QString::fromUtf8(text)));
}

// experiment, group, animal, track, as the acquisition page shows them.
struct SourceTree {
  QTreeWidget tree;
  SourceTree() {
    auto* root = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("实验一")));
    QTreeWidgetItem* animal = Add(Add(root, "组1"), "组1-动物 1");
    Add(animal, "组1-动物 1-1");
    Add(animal, "组1-动物 1-2");
    Add(Add(Add(root, "组2"), "组2-动物 1"), "组2-动物 1-1");
  }
};

TEST(ListOptionDlg, CopiesTheTreeCheckedAndCollectsTheCheckedTracks) {
  SourceTree source;
  CAppContext context;
  CListOptionDlg dlg(context);
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("列表选项"));
  EXPECT_FALSE(dlg.windowIcon().isNull());
  dlg.CopyTree(&source.tree);
  CTreeCtrlX* tree = dlg.Tree();
  QTreeWidgetItem* root = tree->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text(0), QStringLiteral("实验一"));
  EXPECT_EQ(tree->currentItem(), root);
  int items = 0;
  for (QTreeWidgetItemIterator it(tree); *it; ++it, ++items) {
    EXPECT_EQ((*it)->checkState(0), Qt::Checked) << (*it)->text(0).toStdString();
    if ((*it)->childCount() > 0) {
      EXPECT_TRUE((*it)->isExpanded());
    }
  }
  // One root, two groups, two animals and three tracks: a lost level or sibling changes the sum.
  EXPECT_EQ(items, 8);

  // A group's box takes its animals and tracks with it; only tracks are chosen.
  root->child(1)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(root->child(1)->child(0)->child(0)->checkState(0), Qt::Unchecked);
  // Group 2 is already cleared, so this leaves exactly one checked track.
  root->child(0)->child(0)->child(1)->setCheckState(0, Qt::Unchecked);
  dlg.OnOK();
  EXPECT_EQ(dlg.GetChosenTracks(), (std::vector<std::string>{"组1-动物 1-1"}));
  EXPECT_EQ(dlg.result(), QDialog::Accepted);

  // The root's box clears everything, and then checks it all again.
  root->setCheckState(0, Qt::Unchecked);
  // The same dialog is accepted again, so OnOK has to replace its list; appending would keep the
  // earlier track.
  dlg.OnOK();
  EXPECT_TRUE(dlg.GetChosenTracks().empty());
  root->setCheckState(0, Qt::Checked);
  dlg.OnOK();
  EXPECT_EQ(dlg.GetChosenTracks(),
            (std::vector<std::string>{"组1-动物 1-1", "组1-动物 1-2", "组2-动物 1-1"}));
}

// Without the acquisition page's tree, the handed experiment's design makes it.
TEST(ListOptionDlg, WithoutASourceTheContextsDesignMakesTheTree) {
  CAppContext context;
  context.m_pExperimentDesign = std::make_unique<CExperimentDesign>();
  ASSERT_TRUE(context.m_pExperimentDesign->SetGroup(0, "组1", 2, {}));
  CListOptionDlg dlg(context);
  dlg.CopyTree(nullptr);
  QTreeWidgetItem* root = dlg.Tree()->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text(0), QStringLiteral("实验"));
  ASSERT_EQ(root->childCount(), 1);
  QTreeWidgetItem* group = root->child(0);
  EXPECT_EQ(group->text(0), QStringLiteral("组1"));
  ASSERT_EQ(group->childCount(), 2);
  // Animals are numbered from 1, so child index 1 carries number 2.
  EXPECT_EQ(group->child(1)->text(0), QStringLiteral("组1-动物 2"));
  EXPECT_EQ(group->child(1)->checkState(0), Qt::Checked);
}

TEST(ListOptionDlg, GrabShowsTheTreeAndBothButtons) {
  SourceTree source;
  CAppContext context;
  CListOptionDlg dlg(context);
  dlg.CopyTree(&source.tree);
  dlg.show();
  // Lets the pending show and layout events run, so the geometry read below is the laid-out one.
  QApplication::processEvents();
  // The picture is optional: without the variable nothing is written, and the result of save is
  // not checked.
  if (const char* out = std::getenv("KESTROVA_GRAB_DIR"))
    dlg.grab().save(QString(out) + "/list_option.png");
  const auto buttons = dlg.findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 2);
  for (QPushButton* b : buttons) {
    // geometry() is relative to the button's parent, so comparing it with dlg.rect() relies on the
    // buttons being direct children of the dialog.
    EXPECT_TRUE(dlg.rect().contains(b->geometry()));
    EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()));
  }
}

}  // namespace
}  // namespace kestrova
