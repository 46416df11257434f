// Lets the user choose one of the stored platforms to load.
#pragma once

#include "workbench/input_dlg.h"
#include "workbench/open_platform_check.h"

class QComboBox;

namespace kestrova {

class COpenPlatformDlg : public CInputDlg {
  Q_OBJECT

 public:
  COpenPlatformDlg(IPrompt& prompt, std::vector<std::string> storedNames,
                   QWidget* parent = nullptr);

  QComboBox* Combo() const { return combo_; }
  const std::string& GetName() const { return check_.GetName(); }

 protected:
  bool CheckOK() override;

 private:
  COpenPlatformCheck check_;
  QComboBox* combo_;
};

}  // namespace kestrova
