/*
 * Lets the user pick an account, type a password and log in, register or delete an account. The
 * rules lie in CAccountManager; the dialog passes on the input and updates its list box only after
 * the manager reports success. List rows and the manager's users are matched by index, so each
 * change to one must be mirrored in the other. The dialog closes as accepted only after a
 * successful log-in, and its getters then return what the manager stored.
 */
#include "pages/accounts/log_up_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "pages/accounts/account_manager.h"
#include "pages/accounts/account_pictures.h"
#include "pages/accounts/user_reg_dlg.h"
#include "widgets/controls/list_box_ex.h"
#include "widgets/controls/shade_button.h"

namespace kestrova {

CLogUpDlg::CLogUpDlg(IPrompt& prompt, QWidget* parent)
    : QDialog(parent), m_prompt(prompt), m_manager(std::make_unique<CAccountManager>(prompt)) {
  setWindowTitle(QStringLiteral("用户登录"));
  const QPixmap icon = AccountsIcon();
  setWindowIcon(QIcon(icon));

  m_icon = new QLabel(this);
  m_icon->setPixmap(icon);
  m_icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  m_list = new CListBoxEx(this);
  const QPixmap userPicture = UserItemPicture();
  // The lambda holds its own copy of the pixmap, so the loader keeps working after this
  // constructor's locals are gone. Any other id yields an empty pixmap.
  m_list->SetBitmapLoader(
      [userPicture](int id) { return id == kUserBitmap ? userPicture : QPixmap(); });
  m_list->setMinimumSize(240, 160);

  m_passwordEdit = new QLineEdit(this);
  m_passwordEdit->setEchoMode(QLineEdit::Password);

  m_logInButton = new CShadeButton(QStringLiteral("登录"), this);
  m_registerButton = new CShadeButton(QStringLiteral("注册"), this);
  m_deleteButton = new CShadeButton(QStringLiteral("注销"), this);
  for (CShadeButton* b : {m_logInButton, m_registerButton, m_deleteButton}) {
    b->setMinimumSize(72, 28);
    b->SetStandardShade();
    // Return always means 登录, whichever button was clicked before.
    b->setAutoDefault(false);
  }
  m_logInButton->setDefault(true);

  auto* form = new QVBoxLayout;
  form->addWidget(new QLabel(QStringLiteral("用户名"), this));
  form->addWidget(m_list, 1);
  auto* passwordRow = new QHBoxLayout;
  passwordRow->addWidget(new QLabel(QStringLiteral("密码"), this));
  passwordRow->addWidget(m_passwordEdit, 1);
  form->addLayout(passwordRow);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_logInButton);
  buttons->addWidget(m_registerButton);
  buttons->addWidget(m_deleteButton);
  form->addLayout(buttons);

  auto* top = new QHBoxLayout(this);
  top->addWidget(m_icon);
  top->addLayout(form, 1);

  // Rows are added in the manager's order, which SelectedName needs to turn a row index back into
  // a user.
  for (const UserRecord& user : m_manager->GetUsers()) m_list->AddItem(user.UserName, kUserBitmap);
  if (m_list->GetItemCount() > 0) m_list->SelectItem(0);
  // Has to follow the filling of the list, since the field is enabled only when there is at least
  // one row. The focus line after it depends on that state.
  UpdatePasswordEdit();
  if (m_passwordEdit->isEnabled()) m_passwordEdit->setFocus();

  connect(m_logInButton, &QPushButton::clicked, this, &CLogUpDlg::OnLogIn);
  connect(m_registerButton, &QPushButton::clicked, this, &CLogUpDlg::OnRegister);
  connect(m_deleteButton, &QPushButton::clicked, this, &CLogUpDlg::OnDeleteUser);
}

CLogUpDlg::~CLogUpDlg() = default;

std::string CLogUpDlg::GetUserName() const { return m_manager->GetUserName(); }

std::string CLogUpDlg::GetDatabasePath() const { return m_manager->GetDatabasePath().string(); }

std::optional<std::string> CLogUpDlg::SelectedName() const {
  // The highlighted row: the list box and the user list hold the same users in
  // the same order, so the full stored name is taken from the list.
  const int row = m_list->GetSelectedItem();
  const auto& users = m_manager->GetUsers();
  // A row outside the user list, including a negative one, counts as no selection, and the manager
  // then asks the user to choose a name.
  if (row < 0 || row >= static_cast<int>(users.size())) return std::nullopt;
  return users[static_cast<std::size_t>(row)].UserName;
}

void CLogUpDlg::UpdatePasswordEdit() { m_passwordEdit->setEnabled(m_list->GetItemCount() > 0); }

// On refusal the dialog stays open with the typed password still in place; the manager has already
// shown the reason.
void CLogUpDlg::OnLogIn() {
  if (m_manager->LogIn(SelectedName(), m_passwordEdit->text().toStdString())) accept();
}

// Writes name and password only when the registration dialog was accepted. That dialog receives
// the current users so that it can refuse a name already taken.
bool CLogUpDlg::RunRegistration(std::string& name, std::string& password) {
  CUserRegDlg dialog(m_prompt, m_manager->GetUsers(), this);
  if (dialog.exec() != QDialog::Accepted) return false;
  name = dialog.GetUserName();
  password = dialog.GetPassword();
  return true;
}

void CLogUpDlg::OnRegister() {
  std::string name;
  std::string password;
  if (!RunRegistration(name, password)) return;
  // The manager adds the user to its own list on success, so the row is added only after that;
  // adding it earlier would shift the two lists apart on a failure.
  if (!m_manager->Register(name, password)) return;
  m_list->AddItem(name, kUserBitmap);
  // Selects the first row, which is the new user only when the list was empty before.
  m_list->SelectItem(0);
  UpdatePasswordEdit();
}

void CLogUpDlg::OnDeleteUser() {
  const std::optional<std::string> name = SelectedName();
  // The first user of that name leaves the user list, so its row leaves the box.
  int index = -1;
  // The index must be found before DeleteUser, which erases the entry. It can differ from the
  // highlighted row when a name occurs twice: with ann, bob, ann and row 2 selected, index becomes
  // 0, the entry the manager erases too, so the lists still match.
  if (name) {
    const auto& users = m_manager->GetUsers();
    for (std::size_t i = 0; i < users.size() && index < 0; ++i)
      if (users[i].UserName == *name) index = static_cast<int>(i);
  }
  // A wrong password, a declined question or a failed row deletion ends here, with the list and
  // the typed password unchanged.
  if (!m_manager->DeleteUser(name, m_passwordEdit->text().toStdString())) return;
  if (index >= 0 && index < m_list->GetItemCount()) m_list->DeleteItem(index);
  m_passwordEdit->clear();
  // Deleting the last user leaves no rows, which disables the password field until someone
  // registers.
  UpdatePasswordEdit();
}

}  // namespace kestrova
