// The two folder helpers used when user and recording folders are made.
#pragma once

#include <filesystem>

namespace kestrova {

// True when the path exists and is a folder.
bool IsDirectory(const std::filesystem::path& path);

// Creates every missing folder of the path. False when it already was a
// folder (nothing done) or could not be made; true when it now is one.
bool CreateDirectoryPath(const std::filesystem::path& path);

}  // namespace kestrova
