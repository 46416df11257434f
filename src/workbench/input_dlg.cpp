/*
 * Runs the modal frame around a form supplied by the derived dialog. The derived constructor
 * creates its fields and passes their layout to SetForm; OK then calls the derived CheckOK, and
 * DoModal turns the outcome into IDOK or IDCANCEL.
 */
#include "workbench/input_dlg.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "controls/shade_button.h"

namespace kestrova {

CInputDlg::CInputDlg(IPrompt& prompt, const std::string& caption, int iconId, QWidget* parent)
    : QDialog(parent),
      prompt_(prompt),
      iconId_(iconId),
      ok_(new CShadeButton(QStringLiteral("确定"), this)),
      cancel_(new CShadeButton(QStringLiteral("取消"), this)) {
  setWindowTitle(QString::fromStdString(caption));
  setModal(true);
  ok_->setDefault(true);
  ok_->setMinimumSize(75, 23);
  cancel_->setMinimumSize(75, 23);
  ok_->SetStandardShade();
  cancel_->SetStandardShade();
  connect(ok_, &QPushButton::clicked, this, &CInputDlg::OnOK);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* outer = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  outer->addLayout(buttons);
}

void CInputDlg::SetForm(QLayout* form) {
  // The cast relies on the constructor having installed a QVBoxLayout; another layout type there
  // would break it. Index 0 puts the form above the button row.
  auto* outer = static_cast<QVBoxLayout*>(layout());
  outer->insertLayout(0, form);
}

int CInputDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CInputDlg::OnOK() {
  if (CheckOK()) accept();
}

// The pattern also matches empty text, so a reader must cope with "". Signs and spaces cannot be
// typed. The validator is a child of the edit and is deleted with it.
QLineEdit* CInputDlg::DigitsEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  return edit;
}

std::string CInputDlg::Text(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace kestrova
