// What the file writers ask of the disk, in the order they ask it: a power cut
// may keep only what was synced, and a name only once its folder was synced.
#include "core/platform/durable_sync.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/platform/replace_file.h"
#include "core/platform/sync_recorder.h"
#include "support/test_env.h"

namespace kestrova {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first save of a file and a second one over it.
TEST(DurableWrite, ReplaceFileSyncsTheBytesThenRenamesThenSyncsTheFolder) {
  test::TempDir dir;
  const std::filesystem::path target = dir.path() / "实验一.kxp";
  for (const char* text : {"[Experiment]\r\nKey=7\r\n", "[Experiment]\r\nKey=9\r\n"}) {
    test::SyncRecorder recorder;
    std::string reason;
    ASSERT_TRUE(ReplaceFile(target, text, 0644, &reason)) << reason;
    EXPECT_EQ(test::CheckDurableWrite(recorder, target), "") << text;
    EXPECT_EQ(ReadFile(target), text);
  }
}

TEST(DurableWrite, CreateFileOnceLinksASyncedFileAndKeepsAnExistingOne) {
  test::TempDir dir;
  const std::filesystem::path target = dir.path() / "kestrova.conf";
  {
    test::SyncRecorder recorder;
    std::string reason;
    ASSERT_TRUE(CreateFileOnce(target, "first", std::nullopt, &reason)) << reason;
    EXPECT_EQ(test::CheckDurableWrite(recorder, target), "");
  }
  EXPECT_TRUE(CreateFileOnce(target, "second", std::nullopt));
  EXPECT_EQ(ReadFile(target), "first");
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1) << "no temporary file stays";
}

TEST(DurableWrite, EveryFolderMadeIsSyncedInItsParent) {
  test::TempDir dir;
  const std::filesystem::path deep = dir.path() / "Database" / "小王" / "Video";
  test::SyncRecorder recorder;
  std::string reason;
  ASSERT_TRUE(CreateFoldersDurably(deep / "", &reason)) << reason;
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  for (const auto& level : {dir.path() / "Database", dir.path() / "Database" / "小王", deep})
    EXPECT_EQ(test::CheckDurableFolder(recorder, level), "") << level;
  EXPECT_TRUE(CreateFoldersDurably(deep)) << "already there";

  std::ofstream(dir.path() / "file") << "x";
  EXPECT_FALSE(CreateFoldersDurably(dir.path() / "file" / "sub", &reason));
  EXPECT_NE(reason.find("file"), std::string::npos) << reason;
}

}  // namespace
}  // namespace kestrova
