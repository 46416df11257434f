// Helpers shared by the tests.
#pragma once

#include <filesystem>
#include <string>

namespace kestrova::test {

// A new empty folder under parent (the system's temporary folder when empty).
std::filesystem::path MakeTempDir(const std::string& prefix,
                                  const std::filesystem::path& parent = {});

// A folder inside the process's data root (the file functions refuse paths
// outside it), removed with everything in it when the object goes.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "kestrova-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace kestrova::test
