#include "storage/experiment_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sync_recorder.h"
#include "support/test_env.h"

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

int FileCount(const fs::path& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++n;
  return n;
}

TEST(ExperimentFileTest, TempFileHoldsOnlyTheIdAndReadsBack) {
  TempDir dir;
  CExperimentFile file(dir.path());
  EXPECT_EQ(file.GetTempPath(), dir.path() / "temp.kestrova");
  EXPECT_EQ(file.GetKey(), -1);
  WriteText(file.GetTempPath(), "[Old]\r\nx=1\r\n");
  ASSERT_TRUE(file.WriteTemp(42)) << file.GetLastError();
  EXPECT_EQ(ReadText(file.GetTempPath()), "[Experiment]\r\nKey=42\r\n");
  EXPECT_FALSE(file.IsSaved());

  // Read back it is still an experiment never saved: no path, not saved.
  CExperimentFile opened(dir.path(), file.GetTempPath());
  ASSERT_TRUE(opened.Read());
  EXPECT_EQ(opened.GetKey(), 42);
  EXPECT_FALSE(opened.IsSaved());
  EXPECT_TRUE(opened.GetPath().empty());
  EXPECT_EQ(FileCount(dir.path()), 1);  // no temporary name left behind

  // Left by a crash it wants the notice; marked after a normal end it does
  // not, and it still reads back; a new experiment's write clears the mark.
  EXPECT_TRUE(CExperimentFile::TempFileNeedsNotice(dir.path()));
  ASSERT_TRUE(opened.MarkTempReported(42)) << opened.GetLastError();
  EXPECT_FALSE(CExperimentFile::TempFileNeedsNotice(dir.path()));
  CExperimentFile again(dir.path(), file.GetTempPath());
  ASSERT_TRUE(again.Read());
  EXPECT_EQ(again.GetKey(), 42);
  ASSERT_TRUE(file.WriteTemp(43));
  EXPECT_TRUE(CExperimentFile::TempFileNeedsNotice(dir.path()));
  fs::remove(file.GetTempPath());
  EXPECT_FALSE(CExperimentFile::TempFileNeedsNotice(dir.path()));
}

TEST(ExperimentFileTest, ReadingAMissingFileFailsAndCreatesNothing) {
  TempDir dir;
  CExperimentFile file(dir.path(), dir.path() / "absent.kestrova");
  EXPECT_FALSE(file.Read());
  EXPECT_FALSE(file.GetLastError().empty());
  EXPECT_FALSE(fs::exists(dir.path() / "absent.kestrova"));
  EXPECT_EQ(file.GetKey(), -1);
  EXPECT_FALSE(file.IsSaved());

  // A file without the key reads as id 0, which names no experiment.
  WriteText(dir.path() / "empty.kestrova", "");
  CExperimentFile empty(dir.path(), dir.path() / "empty.kestrova");
  ASSERT_TRUE(empty.Read());
  EXPECT_EQ(empty.GetKey(), 0);
}

TEST(ExperimentFileTest, SavingRewritesOnlyTheKeyAndThenRemovesTheTempFile) {
  TempDir dir;
  CExperimentFile file(dir.path());
  ASSERT_TRUE(file.WriteTemp(7));
  const fs::path saved = dir.path() / CExperimentFile::SavedFileName("水迷宫", "20240301100000");
  EXPECT_EQ(saved.filename(), "水迷宫_20240301100000.kestrova");
  WriteText(saved, "[Note]\r\nby=hand\r\n[Experiment]\r\nKey=1\r\n");
  ::chmod(saved.c_str(), 0600);
  file.SetPath(saved);
  ASSERT_TRUE(file.WriteSaved(7)) << file.GetLastError();
  EXPECT_EQ(ReadText(saved), "[Note]\r\nby=hand\r\n[Experiment]\r\nKey=7\r\n");
  EXPECT_TRUE(file.IsSaved());
  EXPECT_FALSE(fs::exists(file.GetTempPath()));
  struct stat st {};
  ASSERT_EQ(::stat(saved.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // replacing keeps the file's mode

  ASSERT_TRUE(file.WriteSaved(7));  // a second save writes the same file
  EXPECT_EQ(ReadText(saved), "[Note]\r\nby=hand\r\n[Experiment]\r\nKey=7\r\n");
  EXPECT_EQ(FileCount(dir.path()), 1);
}

// A power cut after a save keeps what was saved: the first save's file, a
// second save's key, and the pointer file's removal once the saved file is in.
TEST(ExperimentFileTest, EverySaveIsOnDiskBeforeItReportsSuccess) {
  TempDir dir;
  CExperimentFile file(dir.path());
  {
    SyncRecorder recorder;
    ASSERT_TRUE(file.WriteTemp(7)) << file.GetLastError();
    EXPECT_EQ(CheckDurableWrite(recorder, file.GetTempPath()), "");
  }
  const fs::path saved = dir.path() / "实验一.kestrova";
  file.SetPath(saved);
  for (int key : {7, 9}) {
    SyncRecorder recorder;
    ASSERT_TRUE(file.WriteSaved(key)) << file.GetLastError();
    EXPECT_EQ(CheckDurableWrite(recorder, saved), "") << key;
    EXPECT_EQ(ReadText(saved), "[Experiment]\r\nKey=" + std::to_string(key) + "\r\n");
    if (key == 7) {
      const int removed = recorder.Find("unlink", file.GetTempPath());
      ASSERT_GE(removed, 0) << recorder.Dump();
      EXPECT_GT(recorder.Find("sync", dir.path(), removed + 1), removed) << recorder.Dump();
    }
  }
}

TEST(ExperimentFileTest, AFailedSaveKeepsTheTempFileAndReportsWhy) {
  TempDir dir;
  CExperimentFile file(dir.path());
  ASSERT_TRUE(file.WriteTemp(9));
  EXPECT_FALSE(file.WriteSaved(9));  // no path chosen yet
  file.SetPath(dir.path() / "no-such-folder" / "a.kestrova");
  EXPECT_FALSE(file.WriteSaved(9));
  EXPECT_FALSE(file.GetLastError().empty());
  EXPECT_FALSE(file.IsSaved());
  EXPECT_EQ(ReadText(file.GetTempPath()), "[Experiment]\r\nKey=9\r\n");

  // The temp file itself cannot be written: the earlier one stays.
  CExperimentFile elsewhere(dir.path() / "missing");
  EXPECT_FALSE(elsewhere.WriteTemp(3));
  EXPECT_TRUE(file.DeleteTempFile());
  EXPECT_TRUE(file.DeleteTempFile());  // nothing left to delete is no failure
  EXPECT_EQ(FileCount(dir.path()), 0);
}

}  // namespace
}  // namespace kestrova::test
