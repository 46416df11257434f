/*
 * Lets tree labels open an editor while discarding what is typed: Install sets the delegate and
 * the edit triggers, and the empty setModelData drops the result.
 */
#include "pages/workbench/label_keeping_delegate.h"

#include <QTreeWidget>

namespace kestrova {

void CLabelKeepingDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

void CLabelKeepingDelegate::Install(QTreeWidget& tree) {
  // The tree is the delegate's parent and so deletes it; setItemDelegate takes no ownership.
  tree.setItemDelegate(new CLabelKeepingDelegate(&tree));
  tree.setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  QObject::connect(tree.model(), &QAbstractItemModel::rowsInserted, &tree,
                   [&tree](const QModelIndex& parent, int first, int last) {
                     for (int row = first; row <= last; ++row) {
                       QTreeWidgetItem* item =
                           tree.itemFromIndex(tree.model()->index(row, 0, parent));
                       if (item) item->setFlags(item->flags() | Qt::ItemIsEditable);
                     }
                   });
}

}  // namespace kestrova
