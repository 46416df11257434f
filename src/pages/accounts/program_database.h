// The program's own database, Kestrova.mdb in the data root: the accounts and
// the owner name. It is made with its schema on first start; the password of
// every database comes from kestrova.conf.
#pragma once

#include <filesystem>
#include <string>

namespace kestrova {

class IPrompt;

inline constexpr const char* kProgramDatabaseName = "Kestrova.mdb";

std::filesystem::path GetProgramDatabasePath();

// The database password of the settings file in the data root (created with
// its defaults when missing). A file that can be neither read nor made keeps
// the default; error then says why.
std::string GetDatabasePassword(std::string* error = nullptr);

// Makes Kestrova.mdb when missing; true when it exists and opens. Failures are
// shown through the prompt.
bool EnsureProgramDatabase(IPrompt& prompt);

// The owner name for the tool bar and the about box ("Corvantis" by default).
std::string ReadOwnerName(IPrompt& prompt);

}  // namespace kestrova
