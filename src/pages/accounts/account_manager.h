// The rules of the log-in dialog: who may log in, registration, deletion of a
// user with their folder, and the user folders. The dialogs only forward to it.
//
// Layout below the data root: Database/<user>/ holds <user>.mdb (made from the
// user schema, never a copy of Kestrova.mdb) and Video/ for recordings. A user
// name is a single path component, so a user's folder is always a direct child
// of Database/, and deletion checks exactly that before it removes anything.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/user_info_table.h"

namespace kestrova {

class CAdoConnection;
class IPrompt;

class CAccountManager {
 public:
  static constexpr std::uintmax_t kLargeDatabaseBytes = 524'288'000;
  static constexpr std::size_t kMaxUserNameBytes = UserRecord::kUserNameField - 1;

  // Opens the user table of Kestrova.mdb in dataRoot and reads every user.
  CAccountManager(IPrompt& prompt, std::filesystem::path dataRoot, std::string databasePassword);
  // The data root of the running program and the password of its settings file.
  explicit CAccountManager(IPrompt& prompt);
  ~CAccountManager();

  const std::vector<UserRecord>& GetUsers() const { return m_users; }

  // The name shown in the visible current row, nullopt when no row is current.
  // True: the log-in was accepted; GetUserName and GetDatabasePath are set and
  // the user's database is open (TakeConnection). A user folder the program
  // cannot write in, or a database that does not open, refuses the log-in
  // with a message that names the folder or the file.
  bool LogIn(const std::optional<std::string>& selectedName, const std::string& typedPassword);

  // The checks of the registration dialog, in order; shows the refusal and
  // answers false.
  static bool CheckRegistration(IPrompt& prompt, const std::vector<UserRecord>& users,
                                const std::string& name, const std::string& password,
                                const std::string& confirmation);

  // After an accepted registration dialog: makes the user's folders and
  // database, then the account row. True only when all of it exists; nothing
  // new is left behind on failure. The user is appended to GetUsers.
  bool Register(const std::string& name, const std::string& password);

  // Asks, deletes the account row and the user's folder. True when the row was
  // deleted (the user then left GetUsers), even if the folder was not removed
  // (that is reported instead of the success text).
  bool DeleteUser(const std::optional<std::string>& selectedName, const std::string& typedPassword);

  // The connection the accepted log-in opened; null before, and after it was taken.
  std::unique_ptr<CAdoConnection> TakeConnection();

  // Whether the program may make and change files in a folder; the default
  // asks the system for write and search permission. Tests replace it (the
  // superuser passes every permission check).
  using FolderCheck = std::function<bool(const std::filesystem::path&)>;
  void SetFolderCheck(FolderCheck check) { m_folderCheck = std::move(check); }

  const std::string& GetUserName() const { return m_userName; }
  const std::filesystem::path& GetDatabasePath() const { return m_path; }

  std::filesystem::path GetUserFolder(const std::string& name) const;
  std::filesystem::path GetUserDatabasePath(const std::string& name) const;
  // Makes Database/<name>/, its Video/ and <name>.mdb when missing; never
  // overwrites. False after a message.
  bool CreateUserFolders(const std::string& name);

  // Whether name may become a user folder; the refusal text otherwise.
  static std::optional<std::string> CheckUserName(const std::string& name);

 private:
  // The stored credential of the first user of that name, or nullptr.
  const UserRecord* FindUser(const std::string& name) const;
  // Steps shared by log-in and deletion; the record of the chosen user or null.
  const UserRecord* CheckPassword(const std::optional<std::string>& selectedName,
                                  const std::string& typedPassword);
  // Removes the user's folder after checking where it lies; false after a message.
  bool RemoveUserFolder(const std::string& name, std::string* reason);

  IPrompt& m_prompt;
  std::filesystem::path m_dataRoot;
  std::string m_databasePassword;
  std::unique_ptr<CUserInfoTable> m_table;
  std::unique_ptr<CAdoConnection> m_connection;
  FolderCheck m_folderCheck;
  std::vector<UserRecord> m_users;
  std::string m_userName;
  std::filesystem::path m_path;
};

}  // namespace kestrova
