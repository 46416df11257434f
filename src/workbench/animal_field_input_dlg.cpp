/*
 * Collects an attribute field from the user. The widgets hold raw input until OK is pressed; then
 * CheckOK passes it to the check object, which keeps the values if it accepts them.
 */
#include "workbench/animal_field_input_dlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace kestrova {

CAnimalFieldInputDlg::CAnimalFieldInputDlg(IPrompt& prompt, QWidget* parent)
    : CInputDlg(prompt, "添加动物属性项", 215, parent),
      name_(new QLineEdit(this)),
      numeric_(new QRadioButton(QStringLiteral("数值"), this)),
      text_(new QRadioButton(QStringLiteral("文本"), this)),
      unit_(new QLineEdit(this)),
      description_(new QTextEdit(this)) {
  // Both buttons share the dialog as parent, so Qt unchecks one when the other is checked.
  numeric_->setChecked(true);
  description_->setAcceptRichText(false);
  // Going back to numeric enables the unit edit again, but the unit typed earlier stays lost.
  connect(text_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) unit_->clear();
    unit_->setEnabled(!on);
  });
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("属性名:"), name_);
  auto* types = new QHBoxLayout;
  types->addWidget(numeric_);
  types->addWidget(text_);
  form->addRow(QStringLiteral("类型:"), types);
  form->addRow(QStringLiteral("单位:"), unit_);
  form->addRow(QStringLiteral("描述:"), description_);
  SetForm(form);
}

bool CAnimalFieldInputDlg::CheckOK() {
  return check_.OnOK(Text(name_),
                     text_->isChecked() ? CAnimalFieldCheck::kText : CAnimalFieldCheck::kNumeric,
                     Text(unit_), description_->toPlainText().toStdString(), Prompt());
}

}  // namespace kestrova
