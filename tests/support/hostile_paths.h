// Hostile targets for the functions that create or delete files: each is a
// path built from a name under a folder inside the data root, and a victim
// folder outside the root that none of them may touch.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrova::test {

struct HostilePath {
  std::string what;
  std::filesystem::path path;
  bool refused = true;  // false: it resolves inside the root ("..")
};

class HostileTargets {
 public:
  // Makes <data root>/Database/<prefix>-XXXXXX as the folder the names are
  // put under (with a link "link" inside it to the victim) and the victim
  // folder under the system's temporary folder.
  HostileTargets();
  ~HostileTargets();
  HostileTargets(const HostileTargets&) = delete;
  HostileTargets& operator=(const HostileTargets&) = delete;

  const std::filesystem::path& folder() const { return m_folder; }
  const std::filesystem::path& victim() const { return m_victim; }
  // "..", "../..", names with "/" leading out, absolute paths, a link out,
  // NUL and control characters, 300- and 5,000-byte names. All but ".." (the
  // folder's parent, still inside the root) must be refused. suffix is added
  // to each name (".mdb", ".avi").
  std::vector<HostilePath> Paths(const std::string& suffix = "") const;
  // Whether the victim folder is still empty and /etc got nothing.
  bool Untouched() const;

 private:
  std::filesystem::path m_folder;
  std::filesystem::path m_victim;
};

}  // namespace kestrova::test
