// The owner (company) name of table tiepai in the program's own database,
// read once at start-up over a connection of its own.
#pragma once

#include <filesystem>
#include <string>

namespace kestrova {

class IPrompt;

class CTiepaiTable {
 public:
  static constexpr const char* kTableName = "tiepai";
  static constexpr const char* kDefaultOwnerName = "Corvantis";

  // Reads at once. Only a database that cannot be opened is reported (by the
  // connection); any later failure keeps the default silently.
  CTiepaiTable(IPrompt& prompt, std::filesystem::path databasePath, std::string databasePassword);

  // The first non-NULL name; false (default kept) when none was read.
  bool ReadOwnerName();
  std::string GetOwnerName() const { return m_ownerName; }

 private:
  IPrompt& m_prompt;
  std::filesystem::path m_path;
  std::string m_password;
  std::string m_ownerName = kDefaultOwnerName;
};

}  // namespace kestrova
