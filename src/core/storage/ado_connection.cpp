#include "core/storage/ado_connection.h"

#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "core/platform/durable_sync.h"
#include "core/platform/file_target.h"
#include "core/platform/number_text.h"
#include "core/platform/prompt.h"

namespace kestrova {

namespace {

constexpr const char* kTableOpenFailed = "读取表%s失败";

// Part of the file format: every open must use the same value. Large pages keep
// the per-page cost of encryption (an IV and an HMAC each) small for the blobs
// that dominate the data (a track's samples, 1.8 MB; a background, 0.9 MB).
constexpr const char* kCipherPageSize = "PRAGMA cipher_page_size = 65536";

std::string FormatTableMessage(std::string_view table) {
  std::string text = kTableOpenFailed;
  text.replace(text.find("%s"), 2, table);
  return text;
}

// One integer pragma of the open database; nullopt when it cannot be read.
std::optional<long long> ReadPragma(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return std::nullopt;
  std::optional<long long> value;
  if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return value;
}

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Settings every connection runs with. WAL keeps readers off the writer's
// way and makes a commit one append; FULL syncs it, so a stored track survives
// a power cut. Foreign keys delete the side-table blobs with their owner row.
bool Configure(sqlite3* db) {
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &stmt, nullptr) != SQLITE_OK) {
    return false;
  }
  bool wal =
      sqlite3_step(stmt) == SQLITE_ROW &&
      sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal") == 0;
  sqlite3_finalize(stmt);
  return wal && Exec(db, "PRAGMA synchronous = FULL") && Exec(db, "PRAGMA foreign_keys = ON") &&
         Exec(db, "PRAGMA cache_size = -16384");
}

}  // namespace

CAdoConnection::CAdoConnection(IPrompt& prompt, std::filesystem::path path, std::string password,
                               DatabaseKind kind)
    : m_prompt(prompt), m_path(std::move(path)), m_password(std::move(password)), m_kind(kind) {
  Open();
}

CAdoConnection::~CAdoConnection() { Close(); }

void CAdoConnection::Close() {
  if (m_db != nullptr) {
    sqlite3_close_v2(m_db);
    m_db = nullptr;
  }
  m_savepointDepth = 0;
}

bool CAdoConnection::ApplyKey(sqlite3* db, std::string_view password) {
  if (sqlite3_key_v2(db, "main", password.data(), static_cast<int>(password.size())) != SQLITE_OK) {
    return false;
  }
  return Exec(db, kCipherPageSize);
}

bool CAdoConnection::Open() {
  Close();
  sqlite3* db = nullptr;
  // No SQLITE_OPEN_CREATE: a missing database must never become an empty one.
  int rc =
      sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  auto fail = [&](const std::string& text) {
    sqlite3_close_v2(db);
    m_prompt.MessageBox(text, kAppCaption, MB_OK);
    return false;
  };
  auto failed = [&](int code) {
    if (db != nullptr && sqlite3_errcode(db) != SQLITE_OK) code = sqlite3_extended_errcode(db);
    return fail(DescribeError(code, m_path));
  };
  if (rc != SQLITE_OK) return failed(rc);
  if (!ApplyKey(db, m_password)) return failed(SQLITE_ERROR);
  // A wrong key only shows at the first read of the file; a folder the
  // journal cannot be made in shows here too.
  if (!Exec(db, "SELECT count(*) FROM sqlite_master")) return failed(SQLITE_ERROR);
  if (!Configure(db)) return failed(SQLITE_ERROR);

  auto appId = ReadPragma(db, "PRAGMA application_id");
  auto version = ReadPragma(db, "PRAGMA user_version");
  if (!appId || !version || *appId != CDatabaseSchema::ApplicationId(m_kind)) {
    return fail("数据库文件不是本程序的数据库: " + m_path.string());
  }
  if (*version != CDatabaseSchema::Version(m_kind)) {
    // Version 1 is the first: there is nothing older to upgrade yet.
    return fail("数据库文件的版本" + FormatInt(*version) + "不受本程序支持: " + m_path.string());
  }
  m_db = db;
  return true;
}

bool CAdoConnection::CreateDatabase(IPrompt& prompt, const std::filesystem::path& path,
                                    std::string_view password, DatabaseKind kind) {
  auto fail = [&](const std::string& text) {
    prompt.MessageBox(text, kAppCaption, MB_OK);
    return false;
  };
  if (std::string refused = CheckFileTarget(path); !refused.empty()) return fail(refused);
  std::string cause;
  switch (ProbeTarget(path, cause)) {
    case TargetState::Exists:
      return fail("数据库文件已存在: " + path.string());
    case TargetState::Failed:
      return fail("无法创建数据库文件: " + cause);
    case TargetState::Missing:
      break;
  }

  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  std::string pattern = (dir / (path.filename().string() + ".new-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());  // owner-only, like every database file
  if (fd < 0) return fail("无法创建数据库文件: " + path.string());
  ::close(fd);
  std::string temp(name.data());
  auto removeTemp = [&] {
    ::unlink(temp.c_str());
    ::unlink((temp + "-wal").c_str());
    ::unlink((temp + "-shm").c_str());
  };

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
          SQLITE_OK ||
      !ApplyKey(db, password) || !Configure(db)) {
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    sqlite3_close_v2(db);
    removeTemp();
    return fail(DescribeError(code, path));
  }
  std::string error;
  {
    CAdoConnection connection(prompt, temp, kind, db);
    if (!CDatabaseSchema::Create(connection, kind)) {
      const int code = sqlite3_extended_errcode(db);
      error = DescribeError(code == SQLITE_OK ? SQLITE_IOERR : code, path);  // an injected fault
    }
  }  // closing checkpoints the WAL into the file and removes it
  if (!error.empty()) {
    removeTemp();
    return fail(error);
  }
  // The file is on disk before its name is, and the name before success is told.
  std::string reason;
  if (!SyncFileAt(temp, &reason)) {
    removeTemp();
    return fail(reason);
  }
  // link() refuses an existing target, so a file made meanwhile is never replaced.
  if (::link(temp.c_str(), path.c_str()) != 0) {
    reason = std::generic_category().message(errno);
    removeTemp();
    return fail(reason + ": " + path.string());
  }
  removeTemp();
  if (!SyncParentFolder(path, &reason)) {
    // Nobody knows the new file yet: a failed creation leaves nothing behind.
    ::unlink(path.c_str());
    return fail(reason);
  }
  return true;
}

CAdoConnection::CAdoConnection(IPrompt& prompt, std::filesystem::path path, DatabaseKind kind,
                               sqlite3* adopted)
    : m_prompt(prompt), m_path(std::move(path)), m_kind(kind), m_db(adopted) {}

bool CAdoConnection::OpenTable(std::string_view table) {
  if (m_db == nullptr) return false;
  if (CDatabaseSchema::FindTable(m_kind, table) == nullptr) {
    ShowError(FormatTableMessage(table));
    return false;
  }
  return true;
}

CStatement CAdoConnection::PrepareForTable(std::string_view table, std::string_view sql) {
  if (!OpenTable(table)) return CStatement();
  CStatement statement = Prepare(sql);
  if (!statement.IsValid()) ShowError(FormatTableMessage(table));
  return statement;
}

CStatement CAdoConnection::Prepare(std::string_view sql) {
  if (m_db == nullptr) return CStatement();
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(stmt);
    return CStatement();
  }
  return CStatement(*this, stmt);
}

bool CAdoConnection::ExecuteScript(const std::string& sql) {
  if (m_db == nullptr) return false;
  if (TakeInjectedFault()) return false;
  return Exec(m_db, sql.c_str());
}

void CAdoConnection::ShowError(const std::string& text) const {
  m_prompt.MessageBox(text, kAppCaption, MB_OK);
}

std::string CAdoConnection::DescribeError(int code, const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  const std::string file = PrintablePath(path);
  const std::string dir = PrintablePath(folder);
  switch (code & 0xFF) {
    case SQLITE_CANTOPEN:
      return "无法打开数据库文件" + file + "。请确认该文件和目录" + dir +
             "存在, 并且当前用户对它们有读写权限(数据库需要在该目录中创建日志文件)";
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
      return "数据库文件" + file + "不能写入。请为当前用户开放该文件和目录" + dir + "的写权限";
    case SQLITE_NOTADB:
      return "数据库文件" + file + "已损坏, 或不是用本程序的密码加密的数据库";
    case SQLITE_CORRUPT:
      return "数据库文件" + file + "已损坏";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "数据库文件" + file + "正被另一个程序使用, 请稍后再试";
    case SQLITE_FULL:
      return "磁盘已满, 无法写入数据库文件" + file;
    case SQLITE_IOERR:
      return "读写数据库文件" + file + "时发生磁盘错误";
    case SQLITE_NOMEM:
      return "内存不足, 无法使用数据库文件" + file;
    case SQLITE_CONSTRAINT:
      return "数据库文件" + file + "拒绝了这次写入(数据重复或不完整)";
    default:
      return "数据库文件" + file + "操作失败(错误码" + FormatInt(code) + ")";
  }
}

std::string CAdoConnection::DescribeLastError() const {
  if (!m_injectedError.empty()) return DescribeError(SQLITE_IOERR, m_path);
  if (m_db == nullptr) return DescribeError(SQLITE_CANTOPEN, m_path);
  return DescribeError(sqlite3_extended_errcode(m_db), m_path);
}

std::string CAdoConnection::LastError() const {
  if (!m_injectedError.empty()) return m_injectedError;
  return m_db ? sqlite3_errmsg(m_db) : "database not open";
}

long long CAdoConnection::LastInsertId() const {
  return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

bool CAdoConnection::TakeInjectedFault() {
  m_injectedError.clear();
  if (m_faultCountdown <= 0) return false;
  if (--m_faultCountdown > 0) return false;
  m_injectedError = "disk I/O error (injected)";
  return true;
}

}  // namespace kestrova
