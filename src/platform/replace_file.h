// Replacing a file's contents so that it is never seen half written: the
// bytes go to a temporary name in the same folder, are synced, and the
// temporary file is renamed over the target.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// A target the file guard refuses (file_target.h) is left alone. The new file keeps the permission
// bits of the file it replaces; when there is none it gets newFileMode, or without one stays
// readable by its owner only. On failure the target is untouched, the temporary file is removed and
// reason (when given) holds the system's text and the target's path.
bool ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                 std::optional<unsigned> newFileMode, std::string* reason = nullptr);

}  // namespace kestrova
