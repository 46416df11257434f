// What makes a written file survive a power cut: its bytes are on disk only
// once the file is synced, and a name created, renamed or removed in a folder
// only once that folder is synced. Nothing may report a file saved before both.
#pragma once

#include <filesystem>
#include <string>

namespace kestrova {

// Each returns false when the system refuses; reason (when given) then holds
// the system's text and the path.

// Syncs an open file's bytes to disk.
bool SyncFile(int fd, const std::filesystem::path& path, std::string* reason = nullptr);

// Syncs a closed file that something else wrote (a recording, a database).
bool SyncFileAt(const std::filesystem::path& path, std::string* reason = nullptr);

// Syncs the names in a folder. A file system that cannot sync folders at
// all is accepted as it is.
bool SyncFolder(const std::filesystem::path& folder, std::string* reason = nullptr);

// Syncs the folder that holds path.
bool SyncParentFolder(const std::filesystem::path& path, std::string* reason = nullptr);

// Creates every missing folder of the path, each synced in its parent as soon
// as it is made. True when the path is a folder afterwards.
bool CreateFoldersDurably(const std::filesystem::path& folder, std::string* reason = nullptr);

}  // namespace kestrova
