/*
 * Loads the database password from the settings file, first creating that file with the default
 * when it is missing. Load sees to the folder, then to the file and its owner-only mode, and reads
 * the file last, even if it was just written, so both cases end on the same path.
 */
#include "storage/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "model/ini_file.h"
#include "platform/data_root.h"

namespace kestrova {

namespace {

constexpr const char* kDatabaseSection = "Database";
constexpr const char* kPasswordKey = "Password";

// write() may take fewer bytes than asked: if it takes 60 of 100, the loop goes on with the other
// 40. A call interrupted by a signal is retried.
bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string Reason(const std::filesystem::path& path) {
  return std::generic_category().message(errno) + ": " + path.string();
}

}  // namespace

// The one place the default lives: the databases already in use carry it.
std::string CSettingsFile::DefaultDatabasePassword() { return "quaverdimple"; }

bool CSettingsFile::Load(std::string* error) { return Load(GetDataRoot(), error); }

bool CSettingsFile::Load(const std::filesystem::path& folder, std::string* error) {
  m_path = folder / kFileName;
  // Set first, so a failed load leaves the default and not the value of an earlier load.
  m_databasePassword = DefaultDatabasePassword();
  auto failed = [&](std::string reason) {
    if (error != nullptr) *error = std::move(reason);
    return false;
  };

  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return failed(ec.message() + ": " + folder.string());

  struct stat st {};
  if (::stat(m_path.c_str(), &st) != 0) {
    if (errno != ENOENT) return failed(Reason(m_path));
    // Written whole under a temporary name, then linked into place, so a
    // half-written file never appears and an existing one is never replaced.
    CIniFile defaults;
    defaults.WriteString(kDatabaseSection, kPasswordKey, m_databasePassword);
    std::string pattern = (folder / (std::string(kFileName) + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());  // mode 0600
    if (fd < 0) return failed(Reason(m_path));
    bool ok = WriteAll(fd, defaults.GetText()) && ::fsync(fd) == 0;
    // close() stands on the left so that it runs even when writing failed.
    ok = ::close(fd) == 0 && ok;
    // EEXIST means the file appeared after the stat() above; it is kept and read below.
    ok = ok && (::link(name.data(), m_path.c_str()) == 0 || errno == EEXIST);
    // Taken before unlink(), which may change errno.
    std::string reason = ok ? std::string() : Reason(m_path);
    ::unlink(name.data());
    if (!ok) return failed(reason);
  } else if ((st.st_mode & 077) != 0) {
    // Drops all group and other bits: 0644 becomes 0600.
    if (::chmod(m_path.c_str(), st.st_mode & 0700) != 0) return failed(Reason(m_path));
  }

  CIniFile ini;
  if (!ini.Open(m_path)) return failed(Reason(m_path));
  m_databasePassword = ini.GetString(kDatabaseSection, kPasswordKey, DefaultDatabasePassword());
  return true;
}

}  // namespace kestrova
