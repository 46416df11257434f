/*
 * Finds the program's database, takes its password from the settings file and makes the database
 * when it is absent. Path and password are worked out anew for each call, so nothing is kept
 * between them.
 */
#include "pages/accounts/program_database.h"

#include <system_error>

#include "core/platform/data_root.h"
#include "core/platform/durable_sync.h"
#include "core/platform/prompt.h"
#include "core/storage/ado_connection.h"
#include "core/storage/settings_file.h"
#include "core/storage/tiepai_table.h"

namespace kestrova {

std::filesystem::path GetProgramDatabasePath() { return GetDataRoot() / kProgramDatabaseName; }

std::string GetDatabasePassword(std::string* error) {
  CSettingsFile settings;
  settings.Load(error);
  return settings.GetDatabasePassword();
}

bool EnsureProgramDatabase(IPrompt& prompt) {
  std::string error;
  const std::string password = GetDatabasePassword(&error);
  // A settings error only warns; the start goes on with the password the load left in place.
  if (!error.empty())
    prompt.MessageBox("无法读取设置文件: " + error, kAppCaption, MB_OK | MB_ICONWARNING);
  const std::filesystem::path path = GetProgramDatabasePath();
  std::error_code ec;
  // With ec, exists() returns false on an error instead of throwing, so an unreadable path also
  // leads to the attempt to create.
  if (!std::filesystem::exists(path, ec)) {
    CreateFoldersDurably(path.parent_path());  // a failure shows when the database is made
    if (!CAdoConnection::CreateDatabase(prompt, path, password, DatabaseKind::Program))
      return false;
  }
  CAdoConnection connection(prompt, path, password, DatabaseKind::Program);
  return connection.IsOpen();
}

std::string ReadOwnerName(IPrompt& prompt) {
  CTiepaiTable table(prompt, GetProgramDatabasePath(), GetDatabasePassword());
  return table.GetOwnerName();
}

}  // namespace kestrova
