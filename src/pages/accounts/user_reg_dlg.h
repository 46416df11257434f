// The registration dialog (caption "注册"): name, password and its
// confirmation. Its checks are CAccountManager::CheckRegistration.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "core/storage/user_info_table.h"

class QLabel;
class QLineEdit;

namespace kestrova {

class CShadeButton;
class IPrompt;

class CUserRegDlg : public QDialog {
  Q_OBJECT

 public:
  CUserRegDlg(IPrompt& prompt, std::vector<UserRecord> users, QWidget* parent = nullptr);

  // Both getters return empty strings until OnConfirm has accepted an entry; the password is the
  // plain text that was typed.
  std::string GetUserName() const { return m_userName; }
  std::string GetPassword() const { return m_password; }

  QLineEdit* NameEdit() const { return m_nameEdit; }
  QLineEdit* PasswordEdit() const { return m_passwordEdit; }
  QLineEdit* ConfirmEdit() const { return m_confirmEdit; }
  CShadeButton* ConfirmButton() const { return m_confirmButton; }
  CShadeButton* CancelButton() const { return m_cancelButton; }

  void OnConfirm();

 private:
  // Held by reference, so the prompt must outlive the dialog.
  IPrompt& m_prompt;
  // The dialog's own copy, against which a new registration is checked; accounts added elsewhere
  // meanwhile are not in it.
  std::vector<UserRecord> m_users;
  std::string m_userName;
  std::string m_password;
  // These widgets are children of the dialog, and Qt deletes them with it.
  QLineEdit* m_nameEdit = nullptr;
  QLineEdit* m_passwordEdit = nullptr;
  QLineEdit* m_confirmEdit = nullptr;
  CShadeButton* m_confirmButton = nullptr;
  CShadeButton* m_cancelButton = nullptr;
};

}  // namespace kestrova
