// The two folder helpers used when user and recording folders are made.
#pragma once

#include <filesystem>
#include <string>

namespace kestrova {

// True when the path exists and is a folder.
bool IsDirectory(const std::filesystem::path& path);

// Creates every missing folder of the path, each synced in its parent. False when it already was a
// folder (nothing done) or could not be made; true when it now is one. A path
// the file guard refuses (outside the data root and the like) makes nothing;
// reason, when given, then says why, as it does when a folder cannot be made.
bool CreateDirectoryPath(const std::filesystem::path& path, std::string* reason = nullptr);

}  // namespace kestrova
