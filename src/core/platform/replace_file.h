// Replacing a file's contents so that it is never seen half written and
// survives a power cut once the call returns true: the bytes go to a temporary
// name in the same folder and are synced, the temporary file is renamed over
// the target, and the folder is synced.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// A target the file guard refuses (file_target.h) is left alone. The new file keeps the permission
// bits of the file it replaces; when there is none it gets newFileMode, or without one stays
// readable by its owner only. On failure the temporary file is removed and reason (when given)
// holds the system's text and the target's path; the target is untouched, unless only the last
// sync of the folder failed, when the new file is in place but may not outlive a power cut.
bool ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                 std::optional<unsigned> newFileMode, std::string* reason = nullptr);

// As ReplaceFile, but a file already at the target is kept as it is and true returned: the new
// file is linked into place, which never replaces an existing name.
bool CreateFileOnce(const std::filesystem::path& target, std::string_view bytes,
                    std::optional<unsigned> newFileMode, std::string* reason = nullptr);

}  // namespace kestrova
