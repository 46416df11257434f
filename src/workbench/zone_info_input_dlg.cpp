/*
 * Builds a name field and one radio button per entry of kZoneRoleLabels, then turns the checked
 * button into a role number for check_, which judges the input and keeps the result.
 */
#include "workbench/zone_info_input_dlg.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kestrova {

CZoneInfoInputDlg::CZoneInfoInputDlg(IPrompt& prompt, QWidget* parent)
    : CInputDlg(prompt, "区域信息输入", 212, parent), name_(new QLineEdit(this)) {
  auto* form = new QVBoxLayout;
  auto* nameRow = new QFormLayout;
  nameRow->addRow(QStringLiteral("区域名称:"), name_);
  form->addLayout(nameRow);
  auto* box = new QGroupBox(QStringLiteral("区域类型"), this);
  auto* boxLayout = new QVBoxLayout(box);
  auto* group = new QButtonGroup(this);
  for (std::size_t i = 0; i < roles_.size(); ++i) {
    roles_[i] = new QRadioButton(QString::fromUtf8(kZoneRoleLabels[i]), box);
    // The button id equals the index in roles_, the same number CheckOK passes on as the role.
    group->addButton(roles_[i], static_cast<int>(i));
    boxLayout->addWidget(roles_[i]);
  }
  // One role is chosen from the start, so CheckOK finds a checked button.
  roles_[0]->setChecked(true);
  form->addWidget(box);
  SetForm(form);
}

bool CZoneInfoInputDlg::CheckOK() {
  int role = 0;
  for (std::size_t i = 0; i < roles_.size(); ++i)
    if (roles_[i]->isChecked()) role = static_cast<int>(i);
  return check_.OnOK(Text(name_), role, Prompt());
}

}  // namespace kestrova
