// The page of one zone node: the zone's name, its role's name and description.
#pragma once

#include <string>

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CZoneDiscriptionDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 165;
  CZoneDiscriptionDlg(int role, const std::string& name, QWidget* parent = nullptr);
  // "" for a role without a name or description.
  static const char* RoleName(int role);
  static const char* RoleDescription(int role);
};

}  // namespace kestrova
