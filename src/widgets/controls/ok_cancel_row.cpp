/*
 * Both buttons become children of the dialog, while the layout comes back without a parent, so the
 * caller has to install it and connect the ok button itself.
 */
#include "widgets/controls/ok_cancel_row.h"

#include <QDialog>
#include <QHBoxLayout>

#include "widgets/controls/shade_button.h"

namespace kestrova {

OkCancelRow MakeOkCancelRow(QDialog* dialog) {
  OkCancelRow row;
  row.layout = new QHBoxLayout;
  row.ok = new CShadeButton(QStringLiteral("确定"), dialog);
  row.cancel = new CShadeButton(QStringLiteral("取消"), dialog);
  for (CShadeButton* b : {row.ok, row.cancel}) {
    b->SetStandardShade();
    b->setMinimumSize(80, 28);
  }
  // The stretch comes first and takes the spare width.
  row.layout->addStretch();
  row.layout->addWidget(row.ok);
  row.layout->addWidget(row.cancel);
  QObject::connect(row.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return row;
}

}  // namespace kestrova
