// The n x n cell-name grid shared by the four subdivision dialogs; names come
// back row-major (first row left to right, then the next rows).
#pragma once

#include <vector>

#include "pages/workbench/cell_names_check.h"
#include "pages/workbench/input_dlg.h"

namespace kestrova {

class CCellNamesDlg : public CInputDlg {
  Q_OBJECT

 public:
  CCellNamesDlg(IPrompt& prompt, int n, int iconId, std::vector<std::string> platformZoneNames,
                QWidget* parent);

  int Size() const { return m_check.Size(); }
  QLineEdit* NameEdit(int row, int col) const;
  const std::vector<std::string>& GetNames() const { return m_check.GetNames(); }

 protected:
  bool CheckOK() override;

 private:
  CCellNamesCheck m_check;
  std::vector<QLineEdit*> m_edits;
};

}  // namespace kestrova
