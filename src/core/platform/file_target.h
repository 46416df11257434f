// The guard every function that creates or deletes files or folders runs on
// its own target first, whatever checked the names in front of it: a path
// that holds a NUL or control character, has a name longer than the file
// system allows, or (after resolving ".." and symbolic links) lies outside the
// data root is refused, and nothing is touched.
//
// ProbeTarget tells a missing target from an existing one and from a check
// that failed, so a caller that refuses existing files names the real cause.
#pragma once

#include <filesystem>
#include <string>

namespace kestrova {

// Bytes of one name and of a whole path the file system accepts.
inline constexpr std::size_t kMaxFileNameBytes = 255;
inline constexpr std::size_t kMaxPathBytes = 4095;

// Empty when the target may be created or deleted; else the message that
// says why not (the path shown with control characters as '?', cut short).
std::string CheckFileTarget(const std::filesystem::path& target);

enum class TargetState { Missing, Exists, Failed };

// Whether something (a dangling link included) is at the path. Failed: the
// system could not tell; reason then holds the cause and the path.
TargetState ProbeTarget(const std::filesystem::path& target, std::string& reason);

// The path as a message may show it.
std::string PrintablePath(const std::filesystem::path& path);

}  // namespace kestrova
