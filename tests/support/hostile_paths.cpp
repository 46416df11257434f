/*
 * Makes a folder inside the data root and a victim folder in the system's temporary folder, then
 * lists paths built mainly from the first, many of them leading out of it. Untouched() is for
 * asking once those paths have been used, while the object still lives, since its destructor
 * deletes both folders.
 */
#include "support/hostile_paths.h"

#include <system_error>

#include "core/platform/data_root.h"
#include "support/test_env.h"

namespace kestrova::test {

HostileTargets::HostileTargets() {
  std::filesystem::create_directories(GetDataRoot() / "Database");
  m_folder = MakeTempDir("hostile", GetDataRoot() / "Database");
  m_victim = MakeTempDir("kestrova-victim");
  std::filesystem::create_directory_symlink(m_victim, m_folder / "link");
}

HostileTargets::~HostileTargets() {
  std::error_code ec;
  // remove_all deletes the link itself and does not follow it; ec keeps a failed removal from
  // throwing out of the destructor.
  std::filesystem::remove_all(m_folder, ec);
  std::filesystem::remove_all(m_victim, ec);
}

std::vector<HostilePath> HostileTargets::Paths(const std::string& suffix) const {
  // m_folder is <root>/Database/<name>: three steps up is beside the root.
  const std::string out = "../../../" + m_victim.filename().string() + "/x" + suffix;
  // The NUL name gives its length, 2, because a plain literal would end at the NUL. The escape
  // name is split so that \x1b does not take in the following b.
  std::vector<HostilePath> paths = {
      {"..", m_folder / "..", false},
      {"../..", m_folder / "../.."},
      {"../../..", m_folder / "../../.."},
      {"slashes out", m_folder / out},
      {"slash inside then out", m_folder / ("a/../" + out)},
      {"absolute", m_victim / ("x" + suffix)},
      {"absolute system", "/etc/kestrova-x" + suffix},
      {"link out", m_folder / "link" / ("x" + suffix)},
      {"NUL", m_folder / (std::string("x\0", 2) + out)},
      {"tab", m_folder / ("a\tb" + suffix)},
      {"line break", m_folder / ("a\nb" + suffix)},
      {"escape", m_folder / ("a\x1b"
                             "b" +
                             suffix)},
      {"300 bytes", m_folder / (std::string(300, 'n') + suffix)},
      {"5000 bytes", m_folder / (std::string(5000, 'n') + suffix)},
  };
  return paths;
}

bool HostileTargets::Untouched() const {
  std::error_code ec;
  // A victim folder that is gone or unreadable counts as touched.
  if (!std::filesystem::is_empty(m_victim, ec) || ec) return false;
  for (const auto& entry : std::filesystem::directory_iterator("/etc", ec)) {
    if (entry.path().filename().string().starts_with("kestrova-x")) return false;
  }
  return true;
}

}  // namespace kestrova::test
