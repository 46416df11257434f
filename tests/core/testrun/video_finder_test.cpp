// The batch folder search: recursive, subfolders first, names in order, any
// case of ".avi", and paths kept as they are.
#include "core/testrun/video_finder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_env.h"

namespace kestrova::test {
namespace {

TEST(FindVideos, SubfoldersFirstNamesInOrderPathsKept) {
  TempDir dir;
  const auto root = dir.path();
  std::filesystem::create_directories(root / "b日" / "深");
  std::filesystem::create_directories(root / "a");
  for (const auto& f : {root / "Z.avi", root / "m.AVI", root / "note.txt", root / "a" / "x.Avi",
                        root / "b日" / "y.avi", root / "b日" / "深" / "w.avi", root / "aviless"}) {
    std::ofstream(f) << "x";
  }
  const auto cwd = std::filesystem::current_path();
  const std::vector<std::string> found = FindVideos(root.string());
  const std::vector<std::string> expected = {
      (root / "a" / "x.Avi").string(), (root / "b日" / "深" / "w.avi").string(),
      (root / "b日" / "y.avi").string(), (root / "Z.avi").string(), (root / "m.AVI").string()};
  EXPECT_EQ(found, expected);
  EXPECT_TRUE(FindVideos((root / "missing").string()).empty());
  EXPECT_EQ(std::filesystem::current_path(), cwd) << "the process's folder stays";
}

}  // namespace
}  // namespace kestrova::test
