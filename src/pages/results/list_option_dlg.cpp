/*
 * Lets the user pick tracks by ticking items in a tree four levels deep. CopyTree fills it from
 * another tree, or from the open experiment when there is nothing to copy, and has to run before
 * there is anything to pick. A tick then spreads to the items below it, and OK walks the tree and
 * keeps the names ticked at the track level. The filling and the spreading share the flag
 * m_bCopying, so that check changes made by code are not taken for the user's.
 */
#include "pages/results/list_option_dlg.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "core/model/experiment_design.h"
#include "core/storage/experiment.h"
#include "core/tracks/track_manager.h"
#include "pages/shared/app_context.h"
#include "widgets/controls/ok_cancel_row.h"
#include "widgets/controls/shade_button.h"
#include "widgets/controls/tree_ctrl_x.h"

namespace kestrova {
namespace {

QTreeWidgetItem* AddChecked(QTreeWidgetItem* parent, const QString& text) {
  auto* item = new QTreeWidgetItem(parent, QStringList(text));
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(0, Qt::Checked);
  return item;
}

// Recurses depth first and takes the text of column 0 alone, so the source's own check states are
// not carried over.
void CopyChildren(const QTreeWidgetItem* from, QTreeWidgetItem* to) {
  for (int i = 0; i < from->childCount(); ++i) {
    QTreeWidgetItem* copy = AddChecked(to, from->child(i)->text(0));
    CopyChildren(from->child(i), copy);
  }
  to->setExpanded(true);
}

// The dialog's big icon, drawn here: a check mark on a tile.
QIcon DialogIcon() {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(30, 80, 180));
  p.setBrush(QColor(45, 106, 231));
  p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 6, 6);
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(8, 17), QPointF(14, 23), QPointF(25, 9)}));
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

CListOptionDlg::CListOptionDlg(const CAppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
  setWindowTitle(QStringLiteral("列表选项"));
  setWindowIcon(DialogIcon());
  auto* text = new QLabel(QStringLiteral("请选择在列表中显示的实验/动物/轨迹项目"), this);
  m_pTree = new CTreeCtrlX(this);
  m_pTree->setHeaderHidden(true);
  m_pTree->setMinimumSize(320, 320);
  const OkCancelRow row = MakeOkCancelRow(this);
  m_pOk = row.ok;
  m_pCancel = row.cancel;
  auto* buttons = row.layout;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(m_pTree);
  layout->addLayout(buttons);
  connect(m_pOk, &QPushButton::clicked, this, &CListOptionDlg::OnOK);
  // Checks spread down and not up: when a group is unticked and one of its tracks ticked again,
  // the group stays unticked, yet OnOK still takes that track because it reads the track's own
  // box.
  connect(m_pTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    if (m_bCopying || item == nullptr) return;
    m_bCopying = true;  // the children's changes come back here
    CheckDescendants(item);
    m_pTree->setCurrentItem(item);
    m_bCopying = false;
  });
}

void CListOptionDlg::CopyTree(const QTreeWidget* source) {
  // Held through the whole build, because setCheckState raises itemChanged and the handler would
  // otherwise start a walk and move the current item while items are being added.
  m_bCopying = true;
  m_pTree->DeleteAllItems();
  // The first top-level item is taken as the experiment; a null or empty source leads to the built
  // tree instead.
  const QTreeWidgetItem* from = source ? source->topLevelItem(0) : nullptr;
  if (from != nullptr) {
    auto* root = new QTreeWidgetItem(m_pTree, QStringList(from->text(0)));
    root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
    root->setCheckState(0, Qt::Checked);
    CopyChildren(from, root);
    m_pTree->setCurrentItem(root);
  } else {
    BuildFromExperiment();
  }
  m_bCopying = false;
}

// Relies on CopyTree having set m_bCopying. Without a design the tree is the root alone, and
// without a track manager it ends at the animals, so OnOK finds nothing to collect.
void CListOptionDlg::BuildFromExperiment() {
  const CExperiment* experiment = m_context.m_pExperiment.get();
  const CExperimentDesign* design = m_context.m_pExperimentDesign.get();
  const CTrackManager* tracks = m_context.m_pTrackManager.get();
  const QString name =
      experiment ? QString::fromStdString(experiment->GetName()) : QStringLiteral("实验");
  auto* root = new QTreeWidgetItem(m_pTree, QStringList(name));
  root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
  root->setCheckState(0, Qt::Checked);
  if (design) {
    for (int g = 0; g < design->GetGroupCount(); ++g) {
      std::string group;
      int count = 0;
      std::vector<std::string> values;
      if (!design->GetGroup(g, group, count, values)) continue;
      QTreeWidgetItem* groupItem = AddChecked(root, QString::fromStdString(group));
      for (int n = 1; n <= count; ++n) {
        const std::string animal = CExperimentDesign::AnimalName(group, n);
        QTreeWidgetItem* animalItem = AddChecked(groupItem, QString::fromStdString(animal));
        if (tracks) {
          for (const std::string& track : tracks->GetTrackNamesOfAnimal(animal))
            AddChecked(animalItem, QString::fromStdString(track));
        }
        animalItem->setExpanded(true);
      }
      groupItem->setExpanded(true);
    }
  }
  root->setExpanded(true);
  m_pTree->setCurrentItem(root);
}

// Being static it cannot see m_bCopying, so a caller working on the dialog's tree must set the
// flag first.
void CListOptionDlg::CheckDescendants(QTreeWidgetItem* item) {
  const Qt::CheckState state = item->checkState(0);
  std::vector<QTreeWidgetItem*> stack{item};
  while (!stack.empty()) {
    QTreeWidgetItem* next = stack.back();
    stack.pop_back();
    for (int i = 0; i < next->childCount(); ++i) {
      next->child(i)->setCheckState(0, state);
      stack.push_back(next->child(i));
    }
  }
}

void CListOptionDlg::OnOK() {
  m_chosen.clear();
  std::vector<QTreeWidgetItem*> stack;
  for (int i = m_pTree->topLevelItemCount() - 1; i >= 0; --i)
    stack.push_back(m_pTree->topLevelItem(i));
  while (!stack.empty()) {
    QTreeWidgetItem* item = stack.back();
    stack.pop_back();
    // Depth 3 is the track level, with the experiment at 0, the group at 1 and the animal at 2.
    if (m_pTree->GetItemDepth(item) == 3 && item->checkState(0) == Qt::Checked)
      m_chosen.push_back(item->text(0).toStdString());
    // Pushed last to first so the first child is popped first: a and b go on as b, a and come off
    // as a, b, which keeps m_chosen in tree order.
    for (int i = item->childCount() - 1; i >= 0; --i) stack.push_back(item->child(i));
  }
  accept();
}

}  // namespace kestrova
