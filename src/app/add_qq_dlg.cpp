/*
 * Shows a fixed invitation text above two buttons; the dialog only reports which one was chosen,
 * as accepted or rejected, and does nothing further itself.
 */
#include "app/add_qq_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/app_pictures.h"
#include "widgets/controls/shade_button.h"

namespace kestrova {

CAddQQDlg::CAddQQDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("加入讨论"));
  setWindowIcon(QIcon(ProgramIcon(32)));
  auto* text = new QLabel(QString::fromUtf8(kText), this);
  // Wrapping lets the long sentence break over several lines, and the minimum width stops it from
  // becoming a narrow column.
  text->setWordWrap(true);
  text->setMinimumWidth(320);
  auto* ok = new CShadeButton(QStringLiteral("确定"), this);
  auto* cancel = new CShadeButton(QStringLiteral("取消"), this);
  for (CShadeButton* b : {ok, cancel}) {
    b->SetStandardShade();
    b->setMinimumSize(72, 28);
  }
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  // The stretch pushes both buttons to the right edge.
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* top = new QVBoxLayout(this);
  top->addWidget(text);
  top->addLayout(buttons);
}

}  // namespace kestrova
