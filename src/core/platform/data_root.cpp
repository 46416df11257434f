/*
 * Finds the data folder from the environment, tests whether a path lies beneath it and screens
 * single names. The folder is worked out afresh at each call, so the containment test follows the
 * environment as it is then.
 */
#include "core/platform/data_root.h"

#include <cstdlib>

namespace kestrova {

std::filesystem::path GetDataRoot() {
  // A variable that is set but empty counts as unset.
  if (const char* home = std::getenv("KESTROVA_HOME"); home && *home)
    return std::filesystem::path(home);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "kestrova";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "kestrova";
}

bool IsInsideDataRoot(const std::filesystem::path& path) {
  std::error_code ec;
  auto root = std::filesystem::weakly_canonical(GetDataRoot(), ec);
  if (ec) return false;
  // The weak form accepts a target whose last parts do not exist yet.
  auto target = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  if (ec) return false;
  auto r = root.begin();
  auto t = target.begin();
  // Whole components are compared, so /data/kestrova2 is not taken to be inside /data/kestrova.
  for (; r != root.end(); ++r, ++t) {
    if (t == target.end() || *r != *t) return false;
  }
  return t != target.end();  // the root itself is not "inside"
}

bool IsValidPathName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // Where char is signed, UTF-8 bytes would be negative and pass for control characters.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
    switch (c) {
      case '\\':
      case '/':
      case ':':
      case '*':
      case '?':
      case '"':
      case '<':
      case '>':
      case '|':
        return false;
      default:
        break;
    }
  }
  return true;
}

}  // namespace kestrova
