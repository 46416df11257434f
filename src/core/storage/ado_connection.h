// The connection to one database file, on SQLCipher (in the place of the ADO
// connection to a Jet file). Opening never creates a file: a missing database
// is an error; a new one is made only by CreateDatabase. Opening runs a probe
// query, so a wrong password fails here and never at a later statement.
//
// Every failure is shown through the prompt given at construction: an open
// failure in Chinese with the file and what to check (DescribeError), and
// "读取表%s失败" for a table that cannot be opened. The password is kept only to reopen and never
// appears in a message.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/storage/database_schema.h"
#include "core/storage/statement.h"

struct sqlite3;

namespace kestrova {

class IPrompt;

class CAdoConnection {
 public:
  // Stores the path and opens it; a failed open leaves the connection closed,
  // and every later table open on it answers false.
  CAdoConnection(IPrompt& prompt, std::filesystem::path path, std::string password,
                 DatabaseKind kind = DatabaseKind::User);
  ~CAdoConnection();
  CAdoConnection(const CAdoConnection&) = delete;
  CAdoConnection& operator=(const CAdoConnection&) = delete;

  // Makes a new database file with the schema of its kind. Refuses a path that
  // exists or that the file guard refuses (outside the data root, a name too
  // long, control characters), naming the cause. The file appears complete or
  // not at all (built under a temporary name, then linked into place). Shows a
  // message and answers false on failure.
  static bool CreateDatabase(IPrompt& prompt, const std::filesystem::path& path,
                             std::string_view password, DatabaseKind kind);

  bool Open();
  void Close();
  bool IsOpen() const { return m_db != nullptr; }
  const std::filesystem::path& GetPath() const { return m_path; }
  DatabaseKind GetKind() const { return m_kind; }
  IPrompt& GetPrompt() const { return m_prompt; }

  // Whether the table can be worked on: false without a message while the
  // connection is closed; "读取表%s失败" for a table its schema lacks.
  bool OpenTable(std::string_view table);
  // A statement on a table that OpenTable accepted; a statement that does not
  // compile shows "读取表%s失败" and comes back invalid.
  CStatement PrepareForTable(std::string_view table, std::string_view sql);
  // A statement without a message of its own; invalid on failure.
  CStatement Prepare(std::string_view sql);
  // Runs statements without parameters (schema, pragmas). False on failure.
  bool ExecuteScript(const std::string& sql);

  // Shows one of the operations' fixed texts (OK button, application caption).
  void ShowError(const std::string& text) const;
  // The engine's text of the last failure (for logs and tests).
  std::string LastError() const;
  // The last failure as the user reads it: DescribeError of its code.
  std::string DescribeLastError() const;
  // What an engine result code means to the user, in Chinese, naming the
  // file and, where the folder or a permission is the likely cause, that.
  static std::string DescribeError(int code, const std::filesystem::path& path);
  long long LastInsertId() const;
  sqlite3* Handle() const { return m_db; }

  // Tests: the n-th data write from now (1 = the next one) fails as a disk
  // error would, without reaching the database. 0 turns it off.
  void InjectWriteFault(int nthWrite) { m_faultCountdown = nthWrite; }

 private:
  friend class CStatement;
  friend class CTransaction;
  // Wraps a handle that is already open and keyed (used while creating).
  CAdoConnection(IPrompt& prompt, std::filesystem::path path, DatabaseKind kind, sqlite3* adopted);
  // Called by a writing statement before it runs; true: fail it.
  bool TakeInjectedFault();

  static bool ApplyKey(sqlite3* db, std::string_view password);

  IPrompt& m_prompt;
  std::filesystem::path m_path;
  std::string m_password;
  DatabaseKind m_kind;
  sqlite3* m_db = nullptr;
  int m_faultCountdown = 0;
  int m_savepointDepth = 0;
  std::string m_injectedError;
};

}  // namespace kestrova
