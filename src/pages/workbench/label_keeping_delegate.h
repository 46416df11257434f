// The settings tree lets a label be edited, but an edited label is not kept:
// the tree's texts name the platform's zones, fields and trigger, and those
// are renamed nowhere else. The editor opens and closes; nothing is written.
#pragma once

#include <QStyledItemDelegate>

class QTreeWidget;

namespace kestrova {

class CLabelKeepingDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit CLabelKeepingDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

  // Makes every item of the tree, present and future, open the editor.
  static void Install(QTreeWidget& tree);
};

}  // namespace kestrova
