// The recorder: XVID files read back through the reader, the per-second padding
// rule, and files that must not be written.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <opencv2/core.hpp>

#include "core/acquisition/stramel.h"
#include "core/acquisition/video_recorder.h"
#include "core/platform/sync_recorder.h"
#include "support/hostile_paths.h"
#include "support/test_env.h"

namespace kestrova {

namespace {

// Asks ffprobe for one property of the first video stream and returns the bare value without its
// line end. Error output is discarded, so a file that cannot be read, or a missing ffprobe, gives
// an empty string and the caller's comparison fails.
std::string Probe(const std::string& path, const std::string& entry) {
  const std::string cmd = "ffprobe -v error -select_streams v:0 -show_entries stream=" + entry +
                          " -of default=noprint_wrappers=1:nokey=1 '" + path + "' 2>/dev/null";
  // The deleter runs pclose only on a non-null pipe, so a failed popen needs no cleanup.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(cmd.c_str(), "r"), ::pclose);
  if (!pipe) return {};
  std::string out;
  std::array<char, 256> buf{};
  while (std::fgets(buf.data(), static_cast<int>(buf.size()), pipe.get())) out += buf.data();
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// OpenCV takes rows before columns, so this is the 64 wide, 48 high frame that the recorders below
// are built for.
cv::Mat Level(int level) { return cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(level)); }

}  // namespace

// The writer leaves its bytes to the system; the track that names the
// recording is stored after Close, so Close puts them on disk.
TEST(VideoRecorder, CloseSyncsTheRecordingAndThenItsFolder) {
  kestrova::test::TempDir dir;
  const std::filesystem::path path = dir.path() / "rec.avi";
  CVideoRecorder rec(path.string(), 64, 48, 5);
  ASSERT_TRUE(rec.Open()) << rec.GetErrorText();
  const cv::Mat frame = Level(90);
  // Ten frames at 5 per second fill seconds 0 and 1 exactly, so no padding is involved.
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(rec.WriteFrame(reinterpret_cast<const char*>(frame.data), i / 5.0f));
  kestrova::test::SyncRecorder recorder;
  EXPECT_TRUE(rec.Close()) << rec.GetErrorText();
  const int synced = recorder.Find("sync", path);
  ASSERT_GE(synced, 0) << recorder.Dump();
  // The search starts behind the file's own entry, so the folder must be synced later. The other
  // order could leave a name on disk whose content is not there yet.
  EXPECT_GT(recorder.Find("sync", dir.path(), synced + 1), synced) << recorder.Dump();
  EXPECT_TRUE(rec.Close()) << "nothing open is nothing to lose";
}

TEST(VideoRecorder, WritesXvidThatReadsBack) {
  kestrova::test::TempDir dir;
  const std::string path = (dir.path() / "rec.avi").string();
  {
    CVideoRecorder rec(path, 320, 240, 15);
    ASSERT_TRUE(rec.Open()) << rec.GetErrorText();
    cv::Mat frame(240, 320, CV_8UC3);
    for (int i = 0; i < 150; ++i) {
      frame.setTo(cv::Scalar(i % 200, 80, 160));
      // At i / 15 each second receives its full 15 frames, so nothing is padded and the 150 inputs
      // stay 150 frames.
      ASSERT_TRUE(rec.WriteFrame(reinterpret_cast<const char*>(frame.data), i / 15.0f));
    }
    EXPECT_EQ(rec.GetFramesWritten(), 150);
    rec.Close();
    EXPECT_FALSE(rec.WriteFrame(reinterpret_cast<const char*>(frame.data), 11.0f));
  }
  CStramel reader(path, true);
  ASSERT_TRUE(reader.StratCapture());
  EXPECT_EQ(reader.GetVideoWidth(), 320);
  EXPECT_EQ(reader.GetVideoHeight(), 240);
  EXPECT_EQ(reader.GetFrameRate(), 15);
  char* data = nullptr;
  int count = 0;
  while (reader.GrabFrame(&data)) ++count;
  EXPECT_EQ(count, 150);
  // The codec and its tag are separate properties: the stream is MPEG-4 video, and the container
  // marks it with the four letters XVID.
  EXPECT_EQ(Probe(path, "codec_name"), "mpeg4");
  EXPECT_EQ(Probe(path, "codec_tag_string"), "XVID");
}

// 12 frames arrive in second 3 at 15 frames per second: the second is filled up to
// 15 with copies of the frame that opens second 4. Gaps stay gaps.
TEST(VideoRecorder, PadsAShortSecondWithTheNextFrame) {
  kestrova::test::TempDir dir;
  const std::string path = (dir.path() / "pad.avi").string();
  // Neighbouring inputs differ by 3 levels, and the tolerance of 1.4 below is under half of that,
  // so a frame cannot pass for the one next to it. The last input, 72, gives 226 and stays within
  // a byte.
  auto levelOf = [](int input) { return 10 + 3 * input; };  // input k has its own level
  {
    CVideoRecorder rec(path, 64, 48, 15);
    ASSERT_TRUE(rec.Open());
    int input = 0;
    auto put = [&](float t) {
      const cv::Mat f = Level(levelOf(input++));
      ASSERT_TRUE(rec.WriteFrame(reinterpret_cast<const char*>(f.data), t));
    };
    for (int s = 0; s < 5; ++s) {
      // Second 3 takes inputs 45 to 56, so input 57 opens second 4 and is the one that gets
      // copied.
      const int n = s == 3 ? 12 : 15;
      for (int i = 0; i < n; ++i) put(s + i / static_cast<float>(n));
    }
    put(7.0f);  // seconds 5 and 6 had nothing: they are not filled
    // 73 inputs and 3 copies make 76. Second 4 was full, so the jump to 7.0 adds only the frame
    // itself.
    EXPECT_EQ(rec.GetFramesWritten(), 5 * 15 + 1);
  }
  // Inputs 0..56 as they came, then input 57 (the first of second 4) four times:
  // three copies that fill second 3, and itself.
  std::vector<int> expected;
  for (int k = 0; k <= 56; ++k) expected.push_back(levelOf(k));
  for (int k = 0; k < 3; ++k) expected.push_back(levelOf(57));
  for (int k = 57; k <= 72; ++k) expected.push_back(levelOf(k));
  ASSERT_EQ(expected.size(), 76u);

  CStramel reader(path, true);
  ASSERT_TRUE(reader.StratCapture());
  char* data = nullptr;
  std::size_t i = 0;
  double offset = 0;  // the codec's colour conversion shifts every level alike
  for (; reader.GrabFrame(&data); ++i) {
    ASSERT_LT(i, expected.size());
    const double level = cv::mean(cv::Mat(48, 64, CV_8UC3, data))[0];
    // The shift is measured on the first frame, which therefore matches by definition; from then
    // on the steps between levels are what is tested.
    if (i == 0) offset = level - expected[0];
    EXPECT_NEAR(level - offset, expected[i], 1.4) << "frame " << i;
  }
  // The loop also ends when the reader stops early, so the count must be checked to notice missing
  // frames at the end.
  EXPECT_EQ(i, expected.size());
}

TEST(VideoRecorder, NeverOverwritesAndReportsAWriterThatCannotOpen) {
  kestrova::test::TempDir dir;
  const std::string existing = (dir.path() / "old.avi").string();
  { std::ofstream(existing) << "an earlier recording"; }
  CVideoRecorder rec(existing, 64, 48, 15);
  EXPECT_FALSE(rec.Open());
  EXPECT_FALSE(rec.GetErrorText().empty());
  const cv::Mat f = Level(50);
  EXPECT_FALSE(rec.WriteFrame(reinterpret_cast<const char*>(f.data), 0.0f));
  std::ifstream in(existing);
  std::string text;
  std::getline(in, text);
  // Besides refusing, Open must not have emptied or replaced the file, and neither may the refused
  // write that follows.
  EXPECT_EQ(text, "an earlier recording");

  CVideoRecorder nowhere((dir.path() / "no" / "such" / "folder.avi").string(), 64, 48, 15);
  EXPECT_FALSE(nowhere.Open());
  EXPECT_FALSE(nowhere.GetErrorText().empty());
  CVideoRecorder zero((dir.path() / "zero.avi").string(), 0, 48, 15);
  EXPECT_FALSE(zero.Open());
}

TEST(VideoRecorder, ClockThatGoesWrongAddsNoPadding) {
  kestrova::test::TempDir dir;
  CVideoRecorder rec((dir.path() / "nan.avi").string(), 64, 48, 15);
  ASSERT_TRUE(rec.Open());
  const cv::Mat f = Level(80);
  const char* p = reinterpret_cast<const char*>(f.data);
  ASSERT_TRUE(rec.WriteFrame(p, 0.0f));
  ASSERT_TRUE(rec.WriteFrame(p, std::numeric_limits<float>::quiet_NaN()));
  ASSERT_TRUE(rec.WriteFrame(p, std::numeric_limits<float>::infinity()));
  // Three writes give three frames. With a sound clock, going from second 0 with its single frame
  // to second 1 would have added 14 copies; NaN and infinity name no second that could be filled.
  EXPECT_EQ(rec.GetFramesWritten(), 3);
}

TEST(VideoRecorder, RefusesHostileTargetsAndNamesTheRealCause) {
  kestrova::test::HostileTargets targets;
  for (const kestrova::test::HostilePath& h : targets.Paths(".avi")) {
    CVideoRecorder rec(h.path.string(), 64, 48, 15);
    EXPECT_FALSE(rec.Open()) << h.what;
    EXPECT_FALSE(rec.GetErrorText().empty()) << h.what;
  }
  // Refusing is not enough: whatever the hostile paths lead to must also be unchanged after all
  // the attempts.
  EXPECT_TRUE(targets.Untouched());

  // The name has 304 characters, more than the 255 bytes that common Linux file systems allow. The
  // error must give that cause and must not claim that the file already exists.
  CVideoRecorder tooLong((targets.folder() / (std::string(300, 'n') + ".avi")).string(), 64, 48,
                         15);
  EXPECT_FALSE(tooLong.Open());
  EXPECT_NE(tooLong.GetErrorText().find("文件名太长"), std::string::npos);
  EXPECT_EQ(tooLong.GetErrorText().find("已存在"), std::string::npos);
}

}  // namespace kestrova
