// The video reader on generated XVID files: sizes, rates, frames, rewinding, and
// files that are missing, damaged or too slow.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <opencv2/videoio.hpp>

#include "core/acquisition/stramel.h"
#include "core/acquisition/synthetic_video.h"
#include "support/test_env.h"

namespace kestrova {

namespace {

// Every frame is one flat colour whose first channel climbs by 8 and wraps at 256, so frame 32
// looks like frame 0 again. The writer closes the file in its destructor, so the clip is complete
// once this returns and a reader may open it. A true result says only that the writer opened;
// false means it could not.
bool WriteUniform(const std::string& path, double fps, int frames, cv::Size size) {
  cv::VideoWriter w(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('X', 'V', 'I', 'D'), fps, size,
                    true);
  if (!w.isOpened()) return false;
  for (int i = 0; i < frames; ++i)
    w.write(cv::Mat(size, CV_8UC3, cv::Scalar(i * 8 % 256, 100, 50)));
  return true;
}

}  // namespace

TEST(Stramel, ReadsEveryFrameAndRewinds) {
  kestrova::test::TempDir dir;
  const std::string path = (dir.path() / "clip.avi").string();
  kestrova::test::SceneSpec spec;
  spec.frames = 20;
  ASSERT_TRUE(kestrova::test::WriteClip(path, spec, nullptr));
  CStramel reader(path, true);
  ASSERT_TRUE(reader.StratCapture()) << reader.GetErrorText();
  EXPECT_EQ(reader.GetVideoWidth(), 320);
  EXPECT_EQ(reader.GetVideoHeight(), 240);
  EXPECT_EQ(reader.GetFrameRate(), 25);
  char* frame = nullptr;
  std::vector<unsigned char> first;
  int count = 0;
  while (reader.GrabFrame(&frame)) {
    ASSERT_NE(frame, nullptr);
    // The first frame is copied out because later grabs may reuse the memory behind the pointer.
    // Pixels are packed with no row padding, so one frame is 320 * 240 * 3 = 230400 bytes.
    if (count == 0) first.assign(frame, frame + 320 * 240 * 3);
    ++count;
  }
  EXPECT_EQ(count, 20);
  EXPECT_FALSE(reader.GrabFrame(&frame));  // stays at the end
  ASSERT_TRUE(reader.reStartCapture());
  ASSERT_TRUE(reader.GrabFrame(&frame));
  // Rewinding has to give the same picture byte for byte, not just some frame near the start.
  EXPECT_TRUE(std::equal(first.begin(), first.end(), reinterpret_cast<unsigned char*>(frame)));
  // A null destination is refused although 19 frames are still unread after the rewind.
  EXPECT_FALSE(reader.GrabFrame(nullptr));
}

TEST(Stramel, FrameRateIsRoundedAndSlowOrInvalidRatesAreRefused) {
  // Halves round up, so 24.5 gives 25. The lower limit of 4 is judged before rounding: 3.5 and
  // 3.99 would both round to 4, yet both give 0. At the top 1000.4 still passes as 1000.
  struct {
    double fps;
    int expected;
  } cases[] = {{29.97, 30},
               {25.0, 25},
               {24.5, 25},
               {4.0, 4},
               {3.99, 0},
               {3.5, 0},
               {0.0, 0},
               {-25.0, 0},
               {1000.0, 1000},
               {1000.4, 1000},
               {2000.0, 0},
               {std::numeric_limits<double>::quiet_NaN(), 0},
               {std::numeric_limits<double>::infinity(), 0}};
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_EQ(CStramel::RoundFrameRate(c.fps, &reason), c.expected) << c.fps;
    // A reason is given exactly when the rate is refused. The string is new for each case, so text
    // from an earlier refusal cannot satisfy the check.
    EXPECT_EQ(reason.empty(), c.expected != 0) << c.fps;
  }
  // The same through real files.
  kestrova::test::TempDir dir;
  const std::string ntsc = (dir.path() / "ntsc.avi").string();
  ASSERT_TRUE(WriteUniform(ntsc, 30000.0 / 1001.0, 5, {64, 48}));
  CStramel r1(ntsc, true);
  ASSERT_TRUE(r1.StratCapture()) << r1.GetErrorText();
  EXPECT_EQ(r1.GetFrameRate(), 30);
  const std::string slow = (dir.path() / "slow.avi").string();
  ASSERT_TRUE(WriteUniform(slow, 2.0, 5, {64, 48}));
  CStramel r2(slow, true);
  EXPECT_FALSE(r2.StratCapture());
  // The text must contain the word for "below", which ties the failure to the slow rate and not to
  // a file that could not be opened.
  EXPECT_NE(r2.GetErrorText().find("低于"), std::string::npos) << r2.GetErrorText();
  char* frame = nullptr;
  EXPECT_FALSE(r2.GrabFrame(&frame));
}

TEST(Stramel, MissingGarbageAndTruncatedFilesNeverCrash) {
  kestrova::test::TempDir dir;
  CStramel missing((dir.path() / "none.avi").string(), true);
  EXPECT_FALSE(missing.StratCapture());
  EXPECT_FALSE(missing.GetErrorText().empty());
  char* frame = nullptr;
  EXPECT_FALSE(missing.GrabFrame(&frame));
  EXPECT_FALSE(missing.reStartCapture());

  const std::string garbage = (dir.path() / "garbage.avi").string();
  {
    std::ofstream out(garbage, std::ios::binary);
    // The pattern repeats every 251 bytes and is the same on every run, so a failure here can be
    // reproduced.
    for (int i = 0; i < 20000; ++i) out.put(static_cast<char>((i * 7919) % 251));
  }
  CStramel g(garbage, true);
  // Either answer from StratCapture passes. The test fails only if the reader crashes or never
  // stops handing out frames.
  if (g.StratCapture()) {
    while (g.GrabFrame(&frame)) {
    }
  }

  // A file cut in the middle ends where its readable frames end.
  const std::string whole = (dir.path() / "whole.avi").string();
  kestrova::test::SceneSpec spec;
  spec.frames = 40;
  ASSERT_TRUE(kestrova::test::WriteClip(whole, spec, nullptr));
  const auto size = std::filesystem::file_size(whole);
  // Both rounds reuse the same file name. The reader lives inside the loop body, so it is gone
  // before the next copy overwrites the file.
  for (double keep : {0.6, 0.1}) {
    const std::string cut = (dir.path() / "cut.avi").string();
    std::filesystem::copy_file(whole, cut, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(cut, static_cast<std::uintmax_t>(size * keep));
    CStramel r(cut, true);
    if (!r.StratCapture()) continue;  // too little left to be a video at all
    int count = 0;
    while (r.GrabFrame(&frame)) {
      // Every frame handed out is whole: touch its last byte.
      volatile char last = frame[r.GetVideoWidth() * r.GetVideoHeight() * 3 - 1];
      (void)last;
      ++count;
    }
    EXPECT_LT(count, 40) << keep;
  }
}

}  // namespace kestrova
