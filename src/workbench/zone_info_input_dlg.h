// Asks for the name and role of a zone the user has just drawn.
#pragma once

#include <array>

#include "workbench/input_dlg.h"
#include "workbench/zone_info_check.h"

class QRadioButton;

namespace kestrova {

class CZoneInfoInputDlg : public CInputDlg {
  Q_OBJECT

 public:
  explicit CZoneInfoInputDlg(IPrompt& prompt, QWidget* parent = nullptr);

  QLineEdit* NameEdit() const { return name_; }
  QRadioButton* RoleButton(int role) const { return roles_.at(static_cast<std::size_t>(role)); }
  const std::string& GetName() const { return check_.GetName(); }
  int GetRole() const { return check_.GetRole(); }

 protected:
  bool CheckOK() override;

 private:
  CZoneInfoCheck check_;
  QLineEdit* name_;
  std::array<QRadioButton*, kZoneRoleLabels.size()> roles_{};
};

}  // namespace kestrova
