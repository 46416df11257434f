// The program's settings file, kestrova.conf in the data root. It holds what
// the system keeps out of its code: the database password, used for every
// database the program opens. First start creates it with its defaults,
// readable by its owner only. Its values are never logged or shown.
#pragma once

#include <filesystem>
#include <string>

namespace kestrova {

class CSettingsFile {
 public:
  static constexpr const char* kFileName = "kestrova.conf";

  // Reads <folder>/kestrova.conf, creating the folder and the file with the
  // defaults when missing; a file others can read is made owner-only. False
  // with a reason (never a value) in error when it can be neither read nor
  // made; the defaults then stay in force.
  bool Load(const std::filesystem::path& folder, std::string* error = nullptr);
  // The same in the data root.
  bool Load(std::string* error = nullptr);

  const std::string& GetDatabasePassword() const { return m_databasePassword; }
  const std::filesystem::path& GetPath() const { return m_path; }

 private:
  std::filesystem::path m_path;
  std::string m_databasePassword = DefaultDatabasePassword();

  static std::string DefaultDatabasePassword();
};

}  // namespace kestrova
