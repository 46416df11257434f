// The frame shared by the workbench's modal input dialogs: the form, then OK
// and Cancel as shaded buttons. OK runs the dialog's checks and closes only when
// they pass; Cancel closes without any.
#pragma once

#include <QDialog>
#include <QString>
#include <string>

#include "core/platform/prompt.h"

class QLayout;
class QLineEdit;

namespace kestrova {

class CShadeButton;

class CInputDlg : public QDialog {
  Q_OBJECT

 public:
  CInputDlg(IPrompt& prompt, const std::string& caption, int iconId, QWidget* parent);

  // IDOK or IDCANCEL.
  int DoModal();
  CShadeButton* OkButton() const { return m_ok; }
  CShadeButton* CancelButton() const { return m_cancel; }
  // The big icon's resource number of the original dialog.
  int IconId() const { return m_iconId; }

  // What OK does; public so a test can press it without a window.
  void OnOK();

 protected:
  // Reads the fields and runs the checks; true closes the dialog with IDOK.
  virtual bool CheckOK() = 0;
  void SetForm(QLayout* form);
  IPrompt& Prompt() { return m_prompt; }

  static QLineEdit* DigitsEdit(QWidget* parent);
  static std::string Text(const QLineEdit* edit);

 private:
  IPrompt& m_prompt;
  int m_iconId;
  CShadeButton* m_ok;
  CShadeButton* m_cancel;
};

}  // namespace kestrova
