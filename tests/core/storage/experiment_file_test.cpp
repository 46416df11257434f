#include "core/storage/experiment_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/platform/sync_recorder.h"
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

// The metrics chosen on the results page go with the experiment: into the
// temp file, over to the saved file (under a new name too), and back on open;
// a file from before holds none, and stored numbers out of range are cut back.
TEST(ExperimentFileTest, MetricChoiceTravelsWithTheExperimentFile) {
  TempDir dir;
  CExperimentFile file(dir.path());
  ASSERT_TRUE(file.WriteTemp(9));
  EXPECT_EQ(file.GetMetricChoice(), nullptr);
  MetricChoice choice;
  choice.arenaBits = 0x5;
  choice.zones = {{"中央 区", 0x41}, {" 边缘\"", 0x7F}};
  ASSERT_TRUE(file.WriteMetricChoice(choice)) << file.GetLastError();
  auto expectChoice = [&](const CExperimentFile& f) {
    const MetricChoice* read = f.GetMetricChoice();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->arenaBits, 0x5);
    EXPECT_EQ(read->zones, choice.zones);
  };
  CExperimentFile recovered(dir.path(), file.GetTempPath());
  ASSERT_TRUE(recovered.Read());
  EXPECT_EQ(recovered.GetKey(), 9);
  expectChoice(recovered);

  const fs::path saved = dir.path() / "a.kestrova";
  file.SetPath(saved);
  ASSERT_TRUE(file.WriteSaved(9)) << file.GetLastError();
  CExperimentFile opened(dir.path(), saved);
  ASSERT_TRUE(opened.Read());
  EXPECT_EQ(opened.GetKey(), 9);
  expectChoice(opened);
  // A later choice rewrites the saved file in place, keeping its key.
  choice.arenaBits = 0x2;
  choice.zones.pop_back();
  ASSERT_TRUE(opened.WriteMetricChoice(choice));
  opened.SetPath(dir.path() / "renamed.kestrova");  // a save after a rename
  ASSERT_TRUE(opened.WriteSaved(9));
  CExperimentFile again(dir.path(), dir.path() / "renamed.kestrova");
  ASSERT_TRUE(again.Read());
  EXPECT_EQ(again.GetKey(), 9);
  ASSERT_NE(again.GetMetricChoice(), nullptr);
  EXPECT_EQ(again.GetMetricChoice()->arenaBits, 0x2);
  EXPECT_EQ(again.GetMetricChoice()->zones, choice.zones);

  WriteText(dir.path() / "old.kestrova", "[Experiment]\r\nKey=3\r\n");
  CExperimentFile old(dir.path(), dir.path() / "old.kestrova");
  ASSERT_TRUE(old.Read());
  EXPECT_EQ(old.GetKey(), 3);
  EXPECT_EQ(old.GetMetricChoice(), nullptr);

  WriteText(dir.path() / "odd.kestrova",
            "[Experiment]\r\nKey=4\r\n[Metrics]\r\nArena=255\r\nZoneCount=2000000000\r\n"
            "Zone0=区\r\nBits0=-1\r\nZone1=\r\nBits1=3\r\n");
  CExperimentFile odd(dir.path(), dir.path() / "odd.kestrova");
  ASSERT_TRUE(odd.Read());
  ASSERT_NE(odd.GetMetricChoice(), nullptr);
  EXPECT_EQ(odd.GetMetricChoice()->arenaBits, 0x7);
  EXPECT_EQ(odd.GetMetricChoice()->zones, (std::vector<std::pair<std::string, int>>{{"区", 0x7F}}));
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
