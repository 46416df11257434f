// Lets the user choose one of the stored platforms to load.
#pragma once

#include "pages/workbench/input_dlg.h"
#include "pages/workbench/open_platform_check.h"

class QComboBox;

namespace kestrova {

class COpenPlatformDlg : public CInputDlg {
  Q_OBJECT

 public:
  COpenPlatformDlg(IPrompt& prompt, std::vector<std::string> storedNames,
                   QWidget* parent = nullptr);

  QComboBox* Combo() const { return m_combo; }
  const std::string& GetName() const { return m_check.GetName(); }

 protected:
  bool CheckOK() override;

 private:
  COpenPlatformCheck m_check;
  QComboBox* m_combo;
};

}  // namespace kestrova
