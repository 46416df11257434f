// The root's page: the platform's name.
#pragma once

#include <string>

#include "pages/workbench/expr_platform.h"
#include "pages/workbench/settings_page.h"

namespace kestrova {

// Implements IPlatformNamePage, so a holder can pass in a new name through that interface without
// knowing this class; the label is updated in place.
class CNewPlatformDiscriptionDlg : public CSettingsPage, public IPlatformNamePage {
  Q_OBJECT

 public:
  static constexpr int IDD = 166;
  explicit CNewPlatformDiscriptionDlg(const std::string& name, QWidget* parent = nullptr);
  void ShowPlatformName(const std::string& name) override;
};

}  // namespace kestrova
