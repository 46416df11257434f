// The frame shared by the workbench's modal input dialogs: the form, then OK
// and Cancel as shaded buttons. OK runs the dialog's checks and closes only when
// they pass; Cancel closes without any.
#pragma once

#include <QDialog>
#include <QString>
#include <string>

#include "platform/prompt.h"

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
  CShadeButton* OkButton() const { return ok_; }
  CShadeButton* CancelButton() const { return cancel_; }
  // The big icon's resource number of the original dialog.
  int IconId() const { return iconId_; }

  // What OK does; public so a test can press it without a window.
  void OnOK();

 protected:
  // Reads the fields and runs the checks; true closes the dialog with IDOK.
  virtual bool CheckOK() = 0;
  void SetForm(QLayout* form);
  IPrompt& Prompt() { return prompt_; }

  static QLineEdit* DigitsEdit(QWidget* parent);
  static std::string Text(const QLineEdit* edit);

 private:
  IPrompt& prompt_;
  int iconId_;
  CShadeButton* ok_;
  CShadeButton* cancel_;
};

}  // namespace kestrova
