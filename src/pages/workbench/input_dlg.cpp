/*
 * Builds the frame of a modal input dialog and runs its OK path. A derived class creates its
 * fields and hands their layout to SetForm, which puts it above the buttons built here. DoModal
 * blocks until accept or reject ends the dialog; OnOK reaches accept only when the derived CheckOK
 * returns true.
 */
#include "pages/workbench/input_dlg.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "pages/workbench/workbench_icons.h"
#include "widgets/controls/shade_button.h"

namespace kestrova {

CInputDlg::CInputDlg(IPrompt& prompt, const std::string& caption, int iconId, QWidget* parent)
    : QDialog(parent),
      m_prompt(prompt),
      m_iconId(iconId),
      m_ok(new CShadeButton(QStringLiteral("确定"), this)),
      m_cancel(new CShadeButton(QStringLiteral("取消"), this)) {
  setWindowTitle(QString::fromStdString(caption));
  setWindowIcon(QIcon(QPixmap::fromImage(CWorkbenchIcons::DialogIcon(iconId))));
  setModal(true);
  m_ok->setDefault(true);
  m_ok->setMinimumSize(75, 23);
  m_cancel->setMinimumSize(75, 23);
  m_ok->SetStandardShade();
  m_cancel->SetStandardShade();
  connect(m_ok, &QPushButton::clicked, this, &CInputDlg::OnOK);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* outer = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  outer->addLayout(buttons);
}

void CInputDlg::SetForm(QLayout* form) {
  // The cast relies on the constructor having installed a QVBoxLayout; index 0 puts the form above
  // the button row.
  auto* outer = static_cast<QVBoxLayout*>(layout());
  outer->insertLayout(0, form);
}

int CInputDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CInputDlg::OnOK() {
  if (CheckOK()) accept();
}

QLineEdit* CInputDlg::DigitsEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  // The pattern also matches an empty text, so a caller must handle an empty field.
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  return edit;
}

std::string CInputDlg::Text(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace kestrova
