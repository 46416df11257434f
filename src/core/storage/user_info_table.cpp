/*
 * Adds, deletes and lists accounts over a connection opened in the constructor and held by the
 * object. Connect replaces that connection or leaves none; adding and deleting retry it when it is
 * not open, while listing returns an empty result. Statement failures go through ShowEngineError,
 * which needs a connection object to exist.
 */
#include "core/storage/user_info_table.h"

#include "core/platform/prompt.h"
#include "core/storage/ado_connection.h"
#include "core/storage/password_credential.h"
#include "core/storage/statement.h"

namespace kestrova {

namespace {

constexpr const char* kNullUserName = "用户表UserInfo中有一行的用户名(UserName)为空值, 无法读取: ";
constexpr const char* kNullPassword = "用户表UserInfo中有一行的密码(Password)为空值, 无法读取: ";
constexpr const char* kNoCredential = "无法生成密码凭据";

}  // namespace

CUserInfoTable::CUserInfoTable(IPrompt& prompt, std::filesystem::path databasePath,
                               std::string databasePassword)
    : m_prompt(prompt), m_path(std::move(databasePath)), m_password(std::move(databasePassword)) {
  Connect();
}

// Defined here, where CAdoConnection is complete, as the unique_ptr member needs that to delete
// it.
CUserInfoTable::~CUserInfoTable() = default;

bool CUserInfoTable::Connect() {
  // The old connection is dropped first, so a failed reopening leaves IsConnected false.
  m_connection.reset();
  // The constructor opens and reports a failed open with the engine's text.
  auto connection =
      std::make_unique<CAdoConnection>(m_prompt, m_path, m_password, DatabaseKind::Program);
  if (!connection->IsOpen()) return false;
  m_connection = std::move(connection);
  return true;
}

bool CUserInfoTable::IsConnected() const { return m_connection && m_connection->IsOpen(); }

void CUserInfoTable::ShowEngineError() {
  m_connection->ShowError(m_connection->DescribeLastError());
}

bool CUserInfoTable::AddUser(const std::string& userName, const std::string& password,
                             std::string* credential) {
  // A table that failed to open says so again rather than failing silently.
  if (!IsConnected() && !Connect()) return false;
  const std::optional<std::string> made = MakePasswordCredential(password);
  if (!made) {
    m_connection->ShowError(kNoCredential);
    return false;
  }
  // Only the credential derived above is bound; the password itself does not reach the statement.
  CStatement s = m_connection->Prepare("INSERT INTO UserInfo (UserName, Password) VALUES (?1, ?2)");
  if (!s.IsValid()) {
    ShowEngineError();
    return false;
  }
  s.BindText(1, userName).BindText(2, *made);
  if (!s.BindsOk() || !s.Execute()) {
    ShowEngineError();
    return false;
  }
  // Handed back only once the row is stored.
  if (credential != nullptr) *credential = *made;
  return true;
}

// Walks the rows in id order and compares names here as exact bytes, then deletes by id. Among
// equal names only the one with the lowest id goes.
bool CUserInfoTable::DeleteUser(const std::string& userName) {
  if (!IsConnected() && !Connect()) return false;
  CStatement rows =
      m_connection->Prepare("SELECT UserInfoID, UserName FROM UserInfo ORDER BY UserInfoID");
  if (!rows.IsValid()) {
    ShowEngineError();
    return false;
  }
  long long id = -1;
  for (;;) {
    const CStatement::Step step = rows.Next();
    if (step == CStatement::Step::Done) return false;  // empty table or no match: no message
    if (step == CStatement::Step::Error) {
      ShowEngineError();
      return false;
    }
    // A NULL name ends the search even if a match would follow; rows after a match are not looked
    // at.
    if (rows.IsNull(1)) {
      m_connection->ShowError(kNullUserName + m_path.string());
      return false;
    }
    if (rows.GetText(1) == userName) {
      id = rows.GetInt(0);
      break;
    }
  }
  // Ends the SELECT, which stopped in the middle of the table, before the same table is changed.
  rows = CStatement();
  CStatement s = m_connection->Prepare("DELETE FROM UserInfo WHERE UserInfoID = ?1");
  if (!s.IsValid()) {
    ShowEngineError();
    return false;
  }
  s.BindInt(1, id);
  if (!s.Execute()) {
    ShowEngineError();
    return false;
  }
  return true;
}

std::vector<UserRecord> CUserInfoTable::ReadAllUsers() {
  std::vector<UserRecord> users;
  if (!IsConnected()) return users;
  CStatement s =
      m_connection->Prepare("SELECT UserName, Password FROM UserInfo ORDER BY UserInfoID");
  if (!s.IsValid()) {
    ShowEngineError();
    return users;
  }
  for (;;) {
    const CStatement::Step step = s.Next();
    if (step == CStatement::Step::Done) break;
    if (step == CStatement::Step::Error) {
      ShowEngineError();
      break;
    }
    // Stops at the first row with a NULL in either column, keeping the users before it; if both
    // are NULL the name's message is shown.
    if (s.IsNull(0) || s.IsNull(1)) {
      m_connection->ShowError((s.IsNull(0) ? kNullUserName : kNullPassword) + m_path.string());
      break;
    }
    users.push_back(UserRecord{s.GetText(0), s.GetText(1)});
  }
  return users;
}

}  // namespace kestrova
