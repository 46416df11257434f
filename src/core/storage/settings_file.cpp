#include "core/storage/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/model/ini_file.h"
#include "core/platform/data_root.h"
#include "core/platform/durable_sync.h"
#include "core/platform/replace_file.h"

namespace kestrova {

namespace {

constexpr const char* kDatabaseSection = "Database";
constexpr const char* kPasswordKey = "Password";

std::string Reason(const std::filesystem::path& path) {
  return std::generic_category().message(errno) + ": " + path.string();
}

}  // namespace

// The one place the default lives: the databases already in use carry it.
std::string CSettingsFile::DefaultDatabasePassword() { return "quaverdimple"; }

bool CSettingsFile::Load(std::string* error) { return Load(GetDataRoot(), error); }

bool CSettingsFile::Load(const std::filesystem::path& folder, std::string* error) {
  m_path = folder / kFileName;
  m_databasePassword = DefaultDatabasePassword();
  auto failed = [&](std::string reason) {
    if (error != nullptr) *error = std::move(reason);
    return false;
  };

  std::string reason;
  if (!CreateFoldersDurably(folder, &reason)) return failed(reason);

  struct stat st {};
  if (::stat(m_path.c_str(), &st) != 0) {
    if (errno != ENOENT) return failed(Reason(m_path));
    // Written whole under a temporary name, then linked into place, so a
    // half-written file never appears and an existing one is never replaced.
    CIniFile defaults;
    defaults.WriteString(kDatabaseSection, kPasswordKey, m_databasePassword);
    if (!CreateFileOnce(m_path, defaults.GetText(), std::nullopt, &reason)) return failed(reason);
  } else if ((st.st_mode & 077) != 0) {
    if (::chmod(m_path.c_str(), st.st_mode & 0700) != 0) return failed(Reason(m_path));
  }

  CIniFile ini;
  if (!ini.Open(m_path)) return failed(Reason(m_path));
  m_databasePassword = ini.GetString(kDatabaseSection, kPasswordKey, DefaultDatabasePassword());
  return true;
}

}  // namespace kestrova
