// The accessor of table UserInfo in the program's own database: the accounts
// the log-in dialog offers. It keeps a connection of its own for as long as the
// dialog lives. Every failure shows the engine's own text (OK button).
//
// Password holds a credential, never the password: a self-describing Argon2id
// text made by MakePasswordCredential. Rows written before hold the password in
// plain form and still verify by byte comparison.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

class CAdoConnection;
class IPrompt;

// One account as the log-in dialog keeps it. Registration admits names of at
// most 24 GBK bytes (the 25-byte field of the stored layout); the record keeps
// a name without a fixed width, so a longer one stored before stays whole.
struct UserRecord {
  static constexpr std::size_t kUserNameField = 25;
  std::string UserName;
  std::string Password;  // the stored credential
};

class CUserInfoTable {
 public:
  static constexpr const char* kTableName = "UserInfo";

  // Opens the database at databasePath (never creates it).
  CUserInfoTable(IPrompt& prompt, std::filesystem::path databasePath, std::string databasePassword);
  ~CUserInfoTable();
  CUserInfoTable(const CUserInfoTable&) = delete;
  CUserInfoTable& operator=(const CUserInfoTable&) = delete;

  // (Re)opens the connection and checks the table; false after showing the
  // engine's text.
  bool Connect();
  bool IsConnected() const;

  // A new row with the name and the credential made from the password; the
  // credential stored is handed back in *credential.
  bool AddUser(const std::string& userName, const std::string& password,
               std::string* credential = nullptr);
  // The first row whose UserName equals the name byte for byte. False without a
  // message when no row matches; a NULL UserName met on the way fails.
  bool DeleteUser(const std::string& userName);
  // Every row in table order; after a failure the rows read so far.
  std::vector<UserRecord> ReadAllUsers();

 private:
  void ShowEngineError();

  IPrompt& m_prompt;
  std::filesystem::path m_path;
  std::string m_password;
  std::unique_ptr<CAdoConnection> m_connection;
};

}  // namespace kestrova
