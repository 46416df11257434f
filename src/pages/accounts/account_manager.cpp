/*
 * Decides who may log in, register or be deleted, and keeps three things in step: the account rows
 * in the program database, the in-memory list m_users, and each user's folder on disk. Log-in and
 * deletion both pass through CheckPassword first. Registration makes the folders before the row,
 * while deletion removes the row before the folder, so a failure partway does not leave a new
 * account without its database. A successful log-in leaves an open connection in m_connection
 * until TakeConnection moves it out.
 */
#include "pages/accounts/account_manager.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "core/platform/data_root.h"
#include "core/platform/durable_sync.h"
#include "core/platform/file_target.h"
#include "core/platform/prompt.h"
#include "core/platform/text_codec.h"
#include "core/storage/ado_connection.h"
#include "core/storage/folder_functions.h"
#include "core/storage/password_credential.h"
#include "pages/accounts/program_database.h"

namespace kestrova {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHint = "提示";
constexpr const char* kDeleteCaption = "注销用户";
constexpr const char* kLogInCaption = "登录";
constexpr const char* kDatabaseFolder = "Database";
constexpr const char* kVideoFolder = "Video";

// Names such as "." and ".." would resolve to the Database folder itself or its parent instead of
// a folder of their own. An empty name answers false and has to be caught by the caller's other
// checks.
bool OnlyDots(const std::string& name) {
  return !name.empty() && name.find_first_not_of('.') == std::string::npos;
}

// printf-style "%s" filled once.
std::string Fill(std::string pattern, const std::string& value) {
  // Replaces the first "%s" only and does not scan the inserted text, so a user name that itself
  // contains "%s" appears unchanged.
  const auto at = pattern.find("%s");
  if (at != std::string::npos) pattern.replace(at, 2, value);
  return pattern;
}

bool FolderWritable(const fs::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

}  // namespace

CAccountManager::CAccountManager(IPrompt& prompt, fs::path dataRoot, std::string databasePassword)
    : m_prompt(prompt),
      m_dataRoot(std::move(dataRoot)),
      m_databasePassword(std::move(databasePassword)),
      m_folderCheck(FolderWritable) {
  // Uses the members rather than the parameters, because dataRoot and databasePassword were moved
  // from in the initializer list.
  m_table = std::make_unique<CUserInfoTable>(m_prompt, m_dataRoot / kProgramDatabaseName,
                                             m_databasePassword);
  m_users = m_table->ReadAllUsers();
}

CAccountManager::CAccountManager(IPrompt& prompt)
    : CAccountManager(prompt, GetDataRoot(), GetDatabasePassword()) {}

// Defined here because destroying the unique_ptr to CAdoConnection needs the complete type, which
// the header only declares.
CAccountManager::~CAccountManager() = default;

std::unique_ptr<CAdoConnection> CAccountManager::TakeConnection() {
  return std::move(m_connection);
}

// Only joins the parts and does not check the name; code that creates or removes the folder has to
// do that itself.
fs::path CAccountManager::GetUserFolder(const std::string& name) const {
  return m_dataRoot / kDatabaseFolder / name;
}

fs::path CAccountManager::GetUserDatabasePath(const std::string& name) const {
  return GetUserFolder(name) / (name + ".mdb");
}

// The pointer refers into m_users, so adding or erasing a user can invalidate it.
const UserRecord* CAccountManager::FindUser(const std::string& name) const {
  auto it = std::find_if(m_users.begin(), m_users.end(),
                         [&](const UserRecord& r) { return r.UserName == name; });
  return it == m_users.end() ? nullptr : &*it;
}

std::optional<std::string> CAccountManager::CheckUserName(const std::string& name) {
  if (name.empty()) return "用户名不能为空";
  if (OnlyDots(name) || !IsValidPathName(name))
    return "用户名不能只由点组成,也不能含有\\ / : * ? \" < > |或控制字符";
  // The length is counted in GBK bytes, not in the bytes of the string held here: 12 common
  // Chinese characters take 24 bytes in GBK but 36 in UTF-8. No value means that the name cannot
  // be expressed in GBK at all.
  const std::optional<std::size_t> bytes = GbkLength(name);
  if (!bytes) return "用户名含有无法保存的字符";
  if (*bytes > kMaxUserNameBytes) return "用户名不能超过24个字节(12个汉字)";
  return std::nullopt;
}

bool CAccountManager::CheckRegistration(IPrompt& prompt, const std::vector<UserRecord>& users,
                                        const std::string& name, const std::string& password,
                                        const std::string& confirmation) {
  auto refuse = [&](const std::string& text) {
    prompt.MessageBox(text, kHint, MB_OK | MB_ICONWARNING);
    return false;
  };
  // The first failing check ends the sequence, so one message is shown per attempt. The name is
  // checked before it is compared with the existing users.
  if (auto refusal = CheckUserName(name)) return refuse(*refusal);
  if (std::any_of(users.begin(), users.end(),
                  [&](const UserRecord& r) { return r.UserName == name; }))
    return refuse("该用户名已被注册");
  if (password == name) return refuse("用户名与密码内容不能相同");
  // An empty password could never log in nor delete the account.
  if (password.empty()) return refuse("密码不能为空");
  if (confirmation != password) return refuse("两次输入的密码不一致");
  return true;
}

// Tests the selection, then for an empty password, then the credential, and shows one message for
// the first that fails. The returned pointer refers into m_users, so callers copy the name before
// going on.
const UserRecord* CAccountManager::CheckPassword(const std::optional<std::string>& selectedName,
                                                 const std::string& typedPassword) {
  if (!selectedName) {
    m_prompt.MessageBox("请选择用户名", kHint, MB_OK | MB_ICONINFORMATION);
    return nullptr;
  }
  const UserRecord* record = FindUser(*selectedName);
  if (typedPassword.empty()) {
    m_prompt.MessageBox("密码为空", kHint, MB_OK | MB_ICONWARNING);
    return nullptr;
  }
  // A name without a record counts as Refused and gets the same message as a wrong password.
  // Unusable can therefore only come from an existing record, which the next branch relies on when
  // it reads record->UserName.
  const CredentialCheck check = record == nullptr
                                    ? CredentialCheck::Refused
                                    : CheckPasswordCredential(typedPassword, record->Password);
  if (check == CredentialCheck::Unusable) {
    m_prompt.MessageBox(Fill("用户%s的密码记录已损坏,无法验证密码", record->UserName), kHint,
                        MB_OK | MB_ICONWARNING);
    return nullptr;
  }
  if (check != CredentialCheck::Accepted) {
    m_prompt.MessageBox("用户名与密码不一致", kHint, MB_OK | MB_ICONWARNING);
    return nullptr;
  }
  return record;
}

bool CAccountManager::LogIn(const std::optional<std::string>& selectedName,
                            const std::string& typedPassword) {
  const UserRecord* record = CheckPassword(selectedName, typedPassword);
  if (record == nullptr) return false;
  const std::string name = record->UserName;
  // A name stored before the checks existed may not name a folder of its own.
  if (OnlyDots(name) || !IsValidPathName(name)) {
    m_prompt.MessageBox(Fill("用户名%s不能用作目录名,无法登录", name), kHint,
                        MB_OK | MB_ICONWARNING);
    return false;
  }
  const fs::path database = GetUserDatabasePath(name);
  std::error_code ec;
  // The error_code overload turns a failed lookup into false instead of an exception, so an
  // unreachable path is reported like a missing file.
  if (!fs::is_regular_file(database, ec)) {
    // Opening it would not make an empty one either; say so here.
    m_prompt.MessageBox(Fill("用户数据库%s不存在,无法登录", database.string()), kHint,
                        MB_OK | MB_ICONWARNING);
    return false;
  }
  // The database keeps its journal beside itself, and recordings and
  // experiment files go into the folder too: it must take new files.
  for (const fs::path& folder : {GetUserFolder(name), GetUserFolder(name) / kVideoFolder}) {
    // Only folders that exist are tested; a missing Video folder does not stop the log-in.
    if (fs::is_directory(folder, ec) && !m_folderCheck(folder)) {
      m_prompt.MessageBox(
          Fill("当前用户对目录%s没有读写权限,无法登录。请为当前用户开放该目录的读写权限后再登录",
               PrintablePath(folder)),
          kHint, MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  // Opened here, so a database that cannot be used stops the log-in (the
  // connection has said why) and no main window opens over it.
  auto connection = std::make_unique<CAdoConnection>(m_prompt, database, m_databasePassword);
  // The members are set only after the database has opened, so a refused log-in leaves the
  // previous connection, name and path as they were.
  if (!connection->IsOpen()) return false;
  m_connection = std::move(connection);
  m_userName = name;
  m_path = database;
  const std::uintmax_t size = fs::file_size(database, ec);
  // Advice only: the log-in is already accepted, and a size that cannot be read just skips the
  // message. The limit of 524,288,000 bytes is 500 x 1024 x 1024, and a file of exactly that size
  // does not trigger it.
  if (!ec && size > kLargeDatabaseBytes)
    m_prompt.MessageBox("该用户数据库过大,为了提高效率,建议新建一个新的用户名继续实验",
                        kLogInCaption, MB_OK | MB_ICONINFORMATION);
  return true;
}

bool CAccountManager::CreateUserFolders(const std::string& name) {
  std::error_code ec;
  // Tested before anything is created, so a data root without the program database gains no user
  // folders.
  if (!fs::exists(m_dataRoot / kProgramDatabaseName, ec)) {
    m_prompt.MessageBox("Kestrova.mdb不存在!", kAppCaption, MB_OK);
    return false;
  }
  if (auto refusal = CheckUserName(name)) {
    m_prompt.MessageBox(*refusal, kHint, MB_OK | MB_ICONWARNING);
    return false;
  }
  const fs::path folder = GetUserFolder(name);
  // The user's folder comes before Video inside it. Folders that already exist are accepted, so
  // the call can be repeated for the same user.
  for (const fs::path& dir : {folder, folder / kVideoFolder}) {
    if (!IsDirectory(dir) && !CreateDirectoryPath(dir)) {
      m_prompt.MessageBox(Fill("无法创建目录%s", dir.string()), kAppCaption, MB_OK | MB_ICONERROR);
      return false;
    }
  }
  const fs::path database = GetUserDatabasePath(name);
  // Registering a name whose folder still holds a database therefore takes up that database with
  // its contents.
  if (fs::is_regular_file(database, ec)) return true;  // never overwritten
  // Anything else in its place is refused by the creation, never replaced.
  return CAdoConnection::CreateDatabase(m_prompt, database, m_databasePassword, DatabaseKind::User);
}

bool CAccountManager::Register(const std::string& name, const std::string& password) {
  const fs::path folder = GetUserFolder(name);
  const fs::path database = GetUserDatabasePath(name);
  std::error_code ec;
  // Both states are recorded before anything is created, because the rollback below needs to know
  // what was there beforehand. symlink_status does not follow links, so even a link with no target
  // counts as existing.
  const bool folderExisted = fs::exists(fs::symlink_status(folder, ec));
  const bool databaseExisted = fs::exists(fs::symlink_status(database, ec));
  // Folders first: a failure here leaves no account row behind.
  if (!CreateUserFolders(name)) {
    if (!folderExisted) RemoveUserFolder(name, nullptr);
    return false;
  }
  std::string credential;
  if (!m_table->AddUser(name, password, &credential)) {
    // A folder that was new is removed whole. In a folder that was already there, only a database
    // made by this call is removed, and an older database stays.
    if (!folderExisted) {
      RemoveUserFolder(name, nullptr);
    } else if (!databaseExisted) {
      fs::remove(database, ec);
    }
    return false;
  }
  // Keeps the credential that AddUser handed back, not the typed password, so the new user can log
  // in without the table being read again.
  m_users.push_back(UserRecord{name, credential});
  return true;
}

// Shows no message itself: the cause goes into reason when the caller passes one, and Register
// passes null. A folder that does not exist counts as success.
bool CAccountManager::RemoveUserFolder(const std::string& name, std::string* reason) {
  auto fail = [&](const std::string& why) {
    if (reason != nullptr) *reason = why;
    return false;
  };
  const fs::path folder = GetUserFolder(name);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(folder, ec))) return true;
  if (OnlyDots(name) || !IsValidPathName(name)) return fail("用户名不是单一的目录名");
  // The folder must be a real folder directly below Database/ of the data root
  // and carry the user's name; a link or a stray path is never followed.
  const fs::path root = fs::canonical(m_dataRoot, ec);
  if (ec) return fail(ec.message());
  const fs::path base = fs::canonical(m_dataRoot / kDatabaseFolder, ec);
  if (ec) return fail(ec.message());
  const fs::path target = fs::canonical(folder, ec);
  if (ec) return fail(ec.message());
  // canonical has resolved every link, so the comparison is between real locations. If
  // Database/ann were a link to Database/bob, target would end in bob and fail the name test; a
  // link to a place outside would fail the parent test. A Database folder that is itself a link
  // elsewhere fails the first test.
  if (base != root / kDatabaseFolder || target.parent_path() != base ||
      target.filename() != fs::path(name) || fs::is_symlink(folder, ec) ||
      !fs::is_directory(target, ec))
    return fail("目录不在用户目录之下");
  // remove_all removes links themselves and never what they point at.
  fs::remove_all(target, ec);
  if (ec) return fail(ec.message());
  // Looks again after remove_all, so success rests on the folder being gone and not only on the
  // absence of an error.
  if (fs::exists(fs::symlink_status(target, ec))) return fail("目录仍然存在");
  // Gone only once the folder that held it says so on disk.
  std::string cause;
  if (!SyncFolder(base, &cause)) return fail(cause);
  return true;
}

bool CAccountManager::DeleteUser(const std::optional<std::string>& selectedName,
                                 const std::string& typedPassword) {
  const UserRecord* record = CheckPassword(selectedName, typedPassword);
  if (record == nullptr) return false;
  // A copy, because the record is erased from m_users further down while the name is still needed
  // for the messages.
  const std::string name = record->UserName;
  m_userName = name;
  m_path = GetUserFolder(name);
  if (m_prompt.MessageBox(
          Fill("注销用户,目录%s将被删除,请提前做好备份工作,确认是否立即删除?", m_path.string()),
          kDeleteCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  // The row goes first: if that fails, the folder is left untouched. Once the row is gone the
  // deletion counts as done, and a folder that remains is only reported.
  if (!m_table->DeleteUser(name)) return false;
  std::string reason;
  const bool removed = RemoveUserFolder(name, &reason);
  // Erases the first entry of that name, the same one FindUser picked. CLogUpDlg::OnDeleteUser
  // removes its list row by the same rule.
  auto it = std::find_if(m_users.begin(), m_users.end(),
                         [&](const UserRecord& r) { return r.UserName == name; });
  if (it != m_users.end()) m_users.erase(it);
  if (removed) {
    m_prompt.MessageBox(Fill("用户名:%s 注销成功", name), kDeleteCaption,
                        MB_OK | MB_ICONINFORMATION);
  } else {
    m_prompt.MessageBox(
        "用户名:" + name + " 已注销,但目录" + m_path.string() + "未能删除(" + reason + ")",
        kDeleteCaption, MB_OK | MB_ICONWARNING);
  }
  return true;
}

}  // namespace kestrova
