#include "support/hostile_paths.h"

#include <system_error>

#include "core/platform/data_root.h"
#include "support/test_env.h"

namespace kestrova::test {

HostileTargets::HostileTargets() {
  std::filesystem::create_directories(GetDataRoot() / "Database");
  folder_ = MakeTempDir("hostile", GetDataRoot() / "Database");
  victim_ = MakeTempDir("kestrova-victim");
  std::filesystem::create_directory_symlink(victim_, folder_ / "link");
}

HostileTargets::~HostileTargets() {
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
  std::filesystem::remove_all(victim_, ec);
}

std::vector<HostilePath> HostileTargets::Paths(const std::string& suffix) const {
  // folder_ is <root>/Database/<name>: three steps up is beside the root.
  const std::string out = "../../../" + victim_.filename().string() + "/x" + suffix;
  std::vector<HostilePath> paths = {
      {"..", folder_ / "..", false},
      {"../..", folder_ / "../.."},
      {"../../..", folder_ / "../../.."},
      {"slashes out", folder_ / out},
      {"slash inside then out", folder_ / ("a/../" + out)},
      {"absolute", victim_ / ("x" + suffix)},
      {"absolute system", "/etc/kestrova-x" + suffix},
      {"link out", folder_ / "link" / ("x" + suffix)},
      {"NUL", folder_ / (std::string("x\0", 2) + out)},
      {"tab", folder_ / ("a\tb" + suffix)},
      {"line break", folder_ / ("a\nb" + suffix)},
      {"escape", folder_ / ("a\x1b"
                            "b" +
                            suffix)},
      {"300 bytes", folder_ / (std::string(300, 'n') + suffix)},
      {"5000 bytes", folder_ / (std::string(5000, 'n') + suffix)},
  };
  return paths;
}

bool HostileTargets::Untouched() const {
  std::error_code ec;
  if (!std::filesystem::is_empty(victim_, ec) || ec) return false;
  for (const auto& entry : std::filesystem::directory_iterator("/etc", ec)) {
    if (entry.path().filename().string().starts_with("kestrova-x")) return false;
  }
  return true;
}

}  // namespace kestrova::test
