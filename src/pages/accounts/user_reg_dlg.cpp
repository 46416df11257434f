/*
 * Builds the registration form and hands the typed name and password to the caller once they pass
 * the checks. The constructor lays out the widgets and wires the two buttons. 确定 runs OnConfirm,
 * which leaves the decision to CAccountManager and closes the dialog only on success. Nothing is
 * stored in a database here: the caller reads the accepted values from the getters.
 */
#include "pages/accounts/user_reg_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "pages/accounts/account_manager.h"
#include "pages/accounts/account_pictures.h"
#include "widgets/controls/shade_button.h"

namespace kestrova {

namespace {

constexpr const char* kWelcome =
    "欢迎登录“Quellmark” ， 在你使用本系统之前， 你必须先注册，用户名和密码均由数字或字母组成，"
    "用户名和密码长度均不限，但两者内容不能一致。在用户名编辑框中输入你的用户名， "
    "在密码编辑框中输入你的密码， "
    "并在确认密码编辑框中重输一遍，以后你就可以你所设置用户名和密码登录系统";

}  // namespace

// The users are taken by value and moved into the dialog, so the check runs against the accounts
// as they were when it was opened.
CUserRegDlg::CUserRegDlg(IPrompt& prompt, std::vector<UserRecord> users, QWidget* parent)
    : QDialog(parent), m_prompt(prompt), m_users(std::move(users)) {
  setWindowTitle(QStringLiteral("注册"));
  const QPixmap picture = AccountsIcon();
  setWindowIcon(QIcon(picture));

  auto* icon = new QLabel(this);
  icon->setPixmap(picture);
  icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  auto* welcome = new QLabel(QString::fromUtf8(kWelcome), this);
  welcome->setWordWrap(true);
  welcome->setMinimumWidth(360);

  m_nameEdit = new QLineEdit(this);
  m_passwordEdit = new QLineEdit(this);
  m_passwordEdit->setEchoMode(QLineEdit::Password);
  m_confirmEdit = new QLineEdit(this);
  m_confirmEdit->setEchoMode(QLineEdit::Password);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("用户名"), this), 0, 0);
  fields->addWidget(m_nameEdit, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("密码"), this), 1, 0);
  fields->addWidget(m_passwordEdit, 1, 1);
  fields->addWidget(new QLabel(QStringLiteral("确认密码"), this), 2, 0);
  fields->addWidget(m_confirmEdit, 2, 1);

  m_confirmButton = new CShadeButton(QStringLiteral("确定"), this);
  m_cancelButton = new CShadeButton(QStringLiteral("取消"), this);
  for (CShadeButton* b : {m_confirmButton, m_cancelButton}) {
    b->setMinimumSize(72, 28);
    b->SetStandardShade();
  }
  // Enter in one of the three edits therefore acts as a click on 确定.
  m_confirmButton->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_confirmButton);
  buttons->addWidget(m_cancelButton);

  auto* right = new QVBoxLayout;
  right->addWidget(welcome);
  right->addLayout(fields);
  right->addLayout(buttons);
  auto* top = new QHBoxLayout(this);
  top->addWidget(icon);
  top->addLayout(right, 1);

  connect(m_confirmButton, &QPushButton::clicked, this, &CUserRegDlg::OnConfirm);
  // Cancelling skips OnConfirm, so both getters still return empty strings.
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Passes the three texts on exactly as typed, without trimming, so a leading or trailing blank
// reaches the check as part of the name or password.
void CUserRegDlg::OnConfirm() {
  const std::string name = m_nameEdit->text().toStdString();
  const std::string password = m_passwordEdit->text().toStdString();
  const std::string confirmation = m_confirmEdit->text().toStdString();
  // On a refusal the dialog stays open with its fields untouched, and the user can correct them.
  if (!CAccountManager::CheckRegistration(m_prompt, m_users, name, password, confirmation)) return;
  // The members are set before accept(), because the caller reads them as soon as exec() returns.
  m_userName = name;
  m_password = password;
  accept();
}

}  // namespace kestrova
