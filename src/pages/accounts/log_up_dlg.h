// The log-in dialog (caption "用户登录"): the list of users, the password, and
// the buttons 登录, 注册 and 注销. Every rule is CAccountManager's.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;

namespace kestrova {

class CAccountManager;
class CListBoxEx;
class CShadeButton;
class IPrompt;

class CLogUpDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kUserBitmap = 1002;

  explicit CLogUpDlg(IPrompt& prompt, QWidget* parent = nullptr);
  ~CLogUpDlg() override;

  // After exec() returned Accepted.
  std::string GetUserName() const;
  // Database/<user>/<user>.mdb under the data root.
  std::string GetDatabasePath() const;

  // For tests.
  CListBoxEx* UserList() const { return m_list; }
  QLineEdit* PasswordEdit() const { return m_passwordEdit; }
  CShadeButton* LogInButton() const { return m_logInButton; }
  CShadeButton* RegisterButton() const { return m_registerButton; }
  CShadeButton* DeleteButton() const { return m_deleteButton; }
  CAccountManager& Manager() const { return *m_manager; }

  void OnLogIn();
  void OnRegister();
  void OnDeleteUser();

 protected:
  // Makes the registration dialog; tests replace it.
  virtual bool RunRegistration(std::string& name, std::string& password);

 private:
  std::optional<std::string> SelectedName() const;
  void UpdatePasswordEdit();

  IPrompt& m_prompt;
  std::unique_ptr<CAccountManager> m_manager;
  CListBoxEx* m_list = nullptr;
  QLineEdit* m_passwordEdit = nullptr;
  QLabel* m_icon = nullptr;
  CShadeButton* m_logInButton = nullptr;
  CShadeButton* m_registerButton = nullptr;
  CShadeButton* m_deleteButton = nullptr;
};

}  // namespace kestrova
