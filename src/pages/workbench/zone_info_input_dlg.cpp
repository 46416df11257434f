/*
 * Lays out a name field and one radio button per zone role, and leaves the checking and storing of
 * the answer to CZoneInfoCheck. SetInitial fills the form before it opens, and the getters give
 * the result once CheckOK has accepted it.
 */
#include "pages/workbench/zone_info_input_dlg.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kestrova {

CZoneInfoInputDlg::CZoneInfoInputDlg(IPrompt& prompt, QWidget* parent)
    : CInputDlg(prompt, "区域信息输入", 212, parent), m_name(new QLineEdit(this)) {
  auto* form = new QVBoxLayout;
  auto* nameRow = new QFormLayout;
  nameRow->addRow(QStringLiteral("区域名称:"), m_name);
  form->addLayout(nameRow);
  auto* box = new QGroupBox(QStringLiteral("区域类型"), this);
  auto* boxLayout = new QVBoxLayout(box);
  auto* group = new QButtonGroup(this);
  for (std::size_t i = 0; i < m_roles.size(); ++i) {
    m_roles[i] = new QRadioButton(QString::fromUtf8(kZoneRoleLabels[i]), box);
    // The button's id and its place in m_roles both equal the role number, so the label order
    // defines the roles.
    group->addButton(m_roles[i], static_cast<int>(i));
    boxLayout->addWidget(m_roles[i]);
  }
  m_roles[0]->setChecked(true);
  form->addWidget(box);
  SetForm(form);
}

void CZoneInfoInputDlg::SetInitial(const std::string& name, int role) {
  m_name->setText(QString::fromStdString(name));
  const bool known = role >= 0 && role < static_cast<int>(m_roles.size());
  m_roles[static_cast<std::size_t>(known ? role : 0)]->setChecked(true);
}

bool CZoneInfoInputDlg::CheckOK() {
  // The group is exclusive, so one checked button decides; role 0 is the fallback.
  int role = 0;
  for (std::size_t i = 0; i < m_roles.size(); ++i)
    if (m_roles[i]->isChecked()) role = static_cast<int>(i);
  return m_check.OnOK(Text(m_name), role, Prompt());
}

}  // namespace kestrova
