// Asks for the name and role of a zone the user has just drawn.
#pragma once

#include <array>

#include "pages/workbench/input_dlg.h"
#include "pages/workbench/zone_info_check.h"

class QRadioButton;

namespace kestrova {

class CZoneInfoInputDlg : public CInputDlg {
  Q_OBJECT

 public:
  explicit CZoneInfoInputDlg(IPrompt& prompt, QWidget* parent = nullptr);

  // The name shown and the role checked when the dialog opens (an unknown
  // role checks the first).
  void SetInitial(const std::string& name, int role);
  QLineEdit* NameEdit() const { return m_name; }
  QRadioButton* RoleButton(int role) const { return m_roles.at(static_cast<std::size_t>(role)); }
  const std::string& GetName() const { return m_check.GetName(); }
  int GetRole() const { return m_check.GetRole(); }

 protected:
  bool CheckOK() override;

 private:
  CZoneInfoCheck m_check;
  QLineEdit* m_name;
  std::array<QRadioButton*, kZoneRoleLabels.size()> m_roles{};
};

}  // namespace kestrova
