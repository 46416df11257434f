/*
 * Screens a path before something is created or deleted there, and tells a missing target from a
 * check that failed. The checks on the text run first and the data root test, which consults the
 * file system, last; the first refusal decides the message. Paths enter messages only through
 * PrintablePath.
 */
#include "core/platform/file_target.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/platform/data_root.h"

namespace kestrova {

namespace {

constexpr std::size_t kShownBytes = 160;

bool IsControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

std::string CauseText(int error) {
  // The same wording CheckFileTarget uses for its own length limits.
  if (error == ENAMETOOLONG) return "文件名太长";
  return std::strerror(error);
}

}  // namespace

std::string PrintablePath(const std::filesystem::path& path) {
  const std::string& text = path.native();
  std::string shown;
  for (char c : text) shown += IsControl(c) ? '?' : c;
  if (shown.size() <= kShownBytes) return shown;
  // Cut between UTF-8 characters.
  std::size_t cut = kShownBytes;
  while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
  // If a three-byte character starts at byte 159, the cut falls back from 160 to 159. The dots
  // come on top of the limit.
  shown.resize(cut);
  return shown + "...";
}

std::string CheckFileTarget(const std::filesystem::path& target) {
  const std::string& text = target.native();
  if (text.empty()) return "路径为空";
  for (char c : text) {
    if (IsControl(c)) return "路径含有控制字符: " + PrintablePath(target);
  }
  if (text.size() > kMaxPathBytes) return "文件名太长: " + PrintablePath(target);
  // The limit counts bytes: 86 three-byte characters make 258 and are refused.
  for (const auto& part : target) {
    if (part.native().size() > kMaxFileNameBytes) return "文件名太长: " + PrintablePath(target);
  }
  if (!IsInsideDataRoot(target)) return "路径不在数据文件夹内: " + PrintablePath(target);
  return std::string();
}

TargetState ProbeTarget(const std::filesystem::path& target, std::string& reason) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) return TargetState::Exists;
  // Only ENOENT means missing; a plain file in the middle of the path gives ENOTDIR and ends as
  // Failed.
  if (errno == ENOENT) return TargetState::Missing;
  reason = CauseText(errno) + ": " + PrintablePath(target);
  return TargetState::Failed;
}

}  // namespace kestrova
