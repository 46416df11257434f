/*
 * Collects an attribute's name, type, unit and description in widgets, which CheckOK hands to
 * m_check for judgement. A text attribute has no unit, so the type buttons also control the unit
 * box.
 */
#include "pages/workbench/animal_field_input_dlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace kestrova {

CAnimalFieldInputDlg::CAnimalFieldInputDlg(IPrompt& prompt, QWidget* parent)
    : CInputDlg(prompt, "添加动物属性项", 215, parent),
      m_name(new QLineEdit(this)),
      m_numeric(new QRadioButton(QStringLiteral("数值"), this)),
      m_text(new QRadioButton(QStringLiteral("文本"), this)),
      m_unit(new QLineEdit(this)),
      m_description(new QTextEdit(this)) {
  m_numeric->setChecked(true);
  m_description->setAcceptRichText(false);
  // toggled also fires when the button goes off. Choosing text empties the unit before locking it,
  // so CheckOK cannot pass on a unit typed earlier; going back to numeric unlocks an empty box.
  connect(m_text, &QRadioButton::toggled, this, [this](bool on) {
    if (on) m_unit->clear();
    m_unit->setEnabled(!on);
  });
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("属性名:"), m_name);
  auto* types = new QHBoxLayout;
  types->addWidget(m_numeric);
  types->addWidget(m_text);
  form->addRow(QStringLiteral("类型:"), types);
  form->addRow(QStringLiteral("单位:"), m_unit);
  form->addRow(QStringLiteral("描述:"), m_description);
  SetForm(form);
}

bool CAnimalFieldInputDlg::CheckOK() {
  return m_check.OnOK(Text(m_name),
                      m_text->isChecked() ? CAnimalFieldCheck::kText : CAnimalFieldCheck::kNumeric,
                      Text(m_unit), m_description->toPlainText().toStdString(), Prompt());
}

}  // namespace kestrova
