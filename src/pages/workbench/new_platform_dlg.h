// Asks for the name of a new platform, or of the copy in its save-as form.
#pragma once

#include "pages/workbench/input_dlg.h"
#include "pages/workbench/new_platform_check.h"

namespace kestrova {

class CNewPlatformDlg : public CInputDlg {
  Q_OBJECT

 public:
  CNewPlatformDlg(IPrompt& prompt, std::vector<std::string> storedNames, bool saveAs = false,
                  const std::string& name = {}, QWidget* parent = nullptr);

  QLineEdit* NameEdit() const { return m_name; }
  const std::string& GetName() const { return m_check.GetName(); }

 protected:
  bool CheckOK() override;

 private:
  CNewPlatformCheck m_check;
  QLineEdit* m_name;
};

}  // namespace kestrova
