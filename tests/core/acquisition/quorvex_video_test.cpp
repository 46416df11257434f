// The detector on real video: generated clips written as XVID, read back through
// the reader, detected frame by frame and compared with the known path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <opencv2/imgproc.hpp>

#include "core/acquisition/quorvex.h"
#include "core/acquisition/quorvex_score.h"
#include "core/acquisition/synthetic_video.h"
#include "support/test_env.h"

namespace kestrova {

using kestrova::test::AnimalPose;
using kestrova::test::DetectScore;
using kestrova::test::Dist;
using kestrova::test::SceneSpec;

namespace {

// Writes the scene as a clip at file and reads it back: its frames, and in
// truth the pose the animal had in each.
void WriteAndReadClip(const std::filesystem::path& file, const SceneSpec& spec,
                      std::vector<AnimalPose>& truth, std::vector<cv::Mat>& frames) {
  // A fatal assertion here only returns from this helper, so the callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well.
  ASSERT_TRUE(kestrova::test::WriteClip(file.string(), spec, &truth));
  frames = kestrova::test::ReadClip(file.string());
  // Scoring pairs frame i with pose i, so one dropped or repeated frame would shift every later
  // comparison.
  ASSERT_EQ(frames.size(), truth.size());
}

DetectScore Detect(CQuorvex& q, const std::vector<cv::Mat>& frames,
                   const std::vector<AnimalPose>& truth) {
  return kestrova::test::DetectAndScore(q, frames, kestrova::test::BodiesOf(truth));
}

// lo and hi bound the grey level itself under method 0, and the difference from the background
// under the other methods. contrast is passed on only when method is not 0.
struct Case {
  const char* name;
  int width, height;
  bool light;
  int method, contrast, lo, hi;
};

void Configure(CQuorvex& q, const SceneSpec& spec, const Case& c, const cv::Mat& background) {
  // The size has to be set before the background is taken, because a new size drops a stored
  // background.
  q.SetVideoSize(spec.width, spec.height);
  q.SetDetectMethod(c.method);
  if (c.method != 0) {
    // The length is in bytes: total() counts pixels and each has three channels, so 320 x 240
    // gives 230400. A background of any other length is refused.
    ASSERT_TRUE(q.ResampleBackground(reinterpret_cast<const char*>(background.data),
                                     static_cast<int>(background.total() * 3)));
    q.SetMouseContrast(c.contrast);
  }
  q.SetBinaryMinThresh(c.lo);
  q.SetBinaryMaxThresh(c.hi);
  q.SetDetectPosition(1);
  q.SetMouseSize(10, 300, 10, 300);
  q.SetDilateErosionParam(1, 2, 2);
  // The radius stays just under half the height, 115.2 px for a 240-row frame, so the circle fits
  // inside the picture.
  q.SetDetectContour(kestrova::test::CircleMask(spec.width / 2.0, spec.height / 2.0,
                                                spec.height * 0.48, spec.height));
}

SceneSpec SpecFor(const Case& c) {
  SceneSpec spec;
  spec.width = c.width;
  spec.height = c.height;
  spec.lightAnimal = c.light;
  spec.frames = 100;
  // The seed is fixed for each case, so a failure can be repeated, and it differs between the
  // cases: 640, 330, 321 and 341.
  spec.seed = static_cast<unsigned>(c.width + c.method * 10 + c.light);
  spec.noise = c.light ? 10 : 6;
  spec.drift = c.light ? 15 : 10;
  // The animal keeps its proportion to the frame: at width 640 the scale is 2 and the half-length
  // 26 px, at 320 it is 13 px.
  const double scale = c.width / 320.0;
  spec.semiMajor = 13 * scale;
  spec.semiMinor = 7 * scale;
  // The first frames show the empty arena: the background is taken from them.
  spec.path = [spec](int frame) {
    // The lambda holds its own copy of spec, since the local one is gone once this function
    // returns. The copy is made at the assignment, so the fields the path depends on must be set
    // before it.
    AnimalPose p = kestrova::test::LoopPath(spec, frame, 0.22);
    p.visible = frame >= 5;
    return p;
  };
  return spec;
}

}  // namespace

TEST(QuorvexVideo, FindsTheAnimalOnItsPath) {
  const Case cases[] = {
      {"dark animal, grey level", 640, 480, false, 0, 0, 0, 100},
      {"dark animal, static background", 320, 240, false, 1, 1, 50, 255},
      {"light animal, grey level", 320, 240, true, 0, 0, 130, 255},
      {"light animal, dynamic background", 320, 240, true, 2, 2, 50, 255},
  };
  kestrova::test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SceneSpec spec = SpecFor(c);
    const std::filesystem::path path = dir.path() / "clip.avi";
    // The cases share one file name; removing the old clip keeps a case from reading its
    // predecessor's. On the first round there is nothing to remove, which is not an error.
    std::filesystem::remove(path);
    std::vector<AnimalPose> truth;
    std::vector<cv::Mat> frames;
    ASSERT_NO_FATAL_FAILURE(WriteAndReadClip(path, spec, truth, frames));
    CQuorvex q;
    Configure(q, spec, c, frames[0]);
    const DetectScore s = Detect(q, frames, truth);
    kestrova::test::PrintScore(c.name, s);
    // With 95 of the 100 frames showing the animal, a single miss already fails: 94/95 is 0.989.
    // The head may be wrong once (94/95), but not twice (93/95 is 0.979).
    EXPECT_GE(s.foundShare(), 0.99);
    EXPECT_LE(s.meanErr(), 1.0);
    EXPECT_LE(s.maxErr, 3.0);
    EXPECT_GE(s.headShare(), 0.98);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_LE(s.codes[i], 0) << "empty arena, frame " << i;

    // Worked out whole and without vector instructions, every record is the same.
    CQuorvex plain;
    plain.EnableFastPaths(false);
    Configure(plain, spec, c, frames[0]);
    const DetectScore p = Detect(plain, frames, truth);
    // Equal codes also mean equally many frames, which the byte comparison below relies on. That
    // comparison is exact, so even a last-bit difference in a float fails.
    ASSERT_EQ(p.codes, s.codes);
    EXPECT_EQ(
        std::memcmp(p.results.data(), s.results.data(), s.results.size() * sizeof(QV_MouseTarget)),
        0);
  }
}

// Under the dynamic background an animal that keeps still for 20 s must not fade
// into the background; the background starts from the first (empty) frame.
TEST(QuorvexVideo, StillAnimalIsStillFoundAfterTwentySeconds) {
  SceneSpec spec;
  spec.width = 200;
  spec.height = 150;
  spec.fps = 15;
  spec.frames = 15 * 22;
  spec.semiMajor = 10;
  spec.semiMinor = 6;
  const double restX = 110, restY = 80;
  spec.path = [&](int frame) {
    AnimalPose p;
    p.semiMajor = spec.semiMajor;
    p.visible = frame >= 3;
    // k reaches 1 at frame 15, taking x from 40 to 110. The other 315 frames are spent at rest, 21
    // s at 15 fps.
    const double k = std::min(1.0, frame / 15.0);  // walks in during the first second
    p.x = 40 + (restX - 40) * k;
    p.y = restY;
    return p;
  };
  kestrova::test::TempDir dir;
  std::vector<AnimalPose> truth;
  std::vector<cv::Mat> frames;
  ASSERT_NO_FATAL_FAILURE(WriteAndReadClip(dir.path() / "still.avi", spec, truth, frames));

  CQuorvex q;
  q.SetVideoSize(spec.width, spec.height);
  q.SetDetectMethod(2);
  q.SetMouseContrast(1);
  // At this weight a background blended under the animal too would close half the gap in about 23
  // frames, so after 20 s nothing would be left to detect.
  q.SetCurrentImageWeight(0.03f);
  q.SetBinaryMinThresh(40);
  q.SetBinaryMaxThresh(255);
  q.SetMouseSize(5, 300, 5, 300);
  const DetectScore s = Detect(q, frames, truth);
  EXPECT_LE(s.codes[0], 0);  // the first frame only becomes the background
  int lastSecond = 0;
  // The window starts at frame 315, exactly 300 frames or 20 s after the animal came to rest.
  for (std::size_t i = frames.size() - 15; i < frames.size(); ++i) {
    // A miss has no position to check; it shows up in the count instead, which must reach 15.
    if (s.codes[i] <= 0) continue;
    ++lastSecond;
    EXPECT_LE(Dist(s.results[i].nCenterX, s.results[i].nCenterY, restX, restY), 3.0) << i;
  }
  std::cout << "[ metrics ] still animal: found in " << lastSecond
            << " of the last 15 frames after 20 s still; overall " << 100.0 * s.foundShare()
            << "%\n";
  EXPECT_EQ(lastSecond, 15);
  EXPECT_GE(s.foundShare(), 0.99);
}

// A larger dark patch outside the outline and another in a hidden zone are never
// taken for the animal.
TEST(QuorvexVideo, DistractorsOutsideTheOutlineOrHiddenAreNeverChosen) {
  SceneSpec spec;
  spec.frames = 100;
  spec.semiMajor = 13;
  spec.semiMinor = 7;
  spec.seed = 11;
  // Both patches are larger than the animal's 13 x 7, so choosing by area alone would pick them.
  spec.blots = {{{22, 22}, {17, 11}}, {{160, 120}, {16, 10}}};
  spec.path = [&](int frame) { return kestrova::test::LoopPath(spec, frame, 0.22); };
  kestrova::test::TempDir dir;
  std::vector<AnimalPose> truth;
  std::vector<cv::Mat> frames;
  ASSERT_NO_FATAL_FAILURE(WriteAndReadClip(dir.path() / "blots.avi", spec, truth, frames));

  CQuorvex q;
  q.SetVideoSize(spec.width, spec.height);
  q.SetDetectMethod(0);
  q.SetBinaryMinThresh(0);
  q.SetBinaryMaxThresh(100);
  // The first patch's centre lies about 169 px from the circle's, well beyond the radius of 115.
  // The second is inside the circle, so only the hidden rectangle can keep it out.
  q.SetDetectContour(kestrova::test::CircleMask(160, 120, 115, spec.height));
  const ScanLineMap hidden = kestrova::test::RectMask(138, 104, 182, 136);
  const ScanLineMap* masks[] = {&hidden};
  q.SetHiddenZone(masks, 1);
  const DetectScore s = Detect(q, frames, truth);
  int nearBlot = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (s.codes[i] <= 0) continue;
    const QV_MouseTarget& t = s.results[i];
    // A centre within 20 px of a patch counts as choosing it, so the animal's path has to stay
    // clear of both.
    if (Dist(t.nCenterX, t.nCenterY, 22, 22) < 20 || Dist(t.nCenterX, t.nCenterY, 160, 120) < 20)
      ++nearBlot;
  }
  std::cout << "[ metrics ] distractors: chosen " << nearBlot << " times; animal found "
            << 100.0 * s.foundShare() << "%, max error " << s.maxErr << " px\n";
  EXPECT_EQ(nearBlot, 0);
  EXPECT_GE(s.foundShare(), 0.99);
  EXPECT_LE(s.maxErr, 3.0);

  // Without the masks the larger patch wins: the masks are what keep it out.
  CQuorvex bare;
  bare.SetVideoSize(spec.width, spec.height);
  bare.SetBinaryMinThresh(0);
  bare.SetBinaryMaxThresh(100);
  QV_MouseTarget t{};
  ASSERT_GT(
      bare.Quorvex(reinterpret_cast<const char*>(frames[50].data), spec.width, spec.height, &t), 0);
  EXPECT_LT(Dist(t.nCenterX, t.nCenterY, 22, 22), 4.0);
}

// Activity, summed over quarter-second windows as the analysis does, separates a
// thrashing animal from a swimming one at the default struggle threshold 0.2.
TEST(QuorvexVideo, ActivitySeparatesStrugglingFromSwimming) {
  kestrova::test::TempDir dir;
  // Both start at the far end of their range, so the first window measured replaces them.
  double swimMax = 0, struggleMin = 1e9;
  for (bool struggle : {false, true}) {
    SceneSpec spec;
    spec.fps = 24;
    spec.frames = 96;
    spec.semiMajor = 13;
    spec.semiMinor = 7;
    spec.struggle = struggle;
    spec.seed = struggle ? 5 : 6;
    std::vector<AnimalPose> truth;
    std::vector<cv::Mat> frames;
    ASSERT_NO_FATAL_FAILURE(WriteAndReadClip(dir.path() / (struggle ? "struggle.avi" : "swim.avi"),
                                             spec, truth, frames));
    CQuorvex q;
    q.SetVideoSize(spec.width, spec.height);
    q.SetBinaryMinThresh(0);
    q.SetBinaryMaxThresh(100);
    q.SetDetectContour(kestrova::test::CircleMask(160, 120, 115, spec.height));
    const DetectScore s = Detect(q, frames, truth);
    ASSERT_GE(s.foundShare(), 0.95);
    EXPECT_EQ(s.results[0].fActivity, 0.0f);  // a first detection
    const int window = spec.fps / 4;
    // A window is 6 frames. The first is left out because it holds the first detection, whose
    // activity is 0 and would pull the sum down; 15 windows remain, starting at frames 6 to 90.
    for (int w0 = window; w0 + window <= spec.frames; w0 += window) {
      float sum = 0;
      for (int i = w0; i < w0 + window; ++i)
        sum += s.results[static_cast<std::size_t>(i)].fActivity;
      if (struggle)
        struggleMin = std::min(struggleMin, static_cast<double>(sum));
      else
        swimMax = std::max(swimMax, static_cast<double>(sum));
    }
  }
  std::cout << "[ metrics ] activity per window: swimming at most " << swimMax
            << ", struggling at least " << struggleMin << "\n";
  // The extremes are compared, not averages, so one window on the wrong side of 0.2 fails the
  // test.
  EXPECT_LT(swimMax, 0.2);
  EXPECT_GT(struggleMin, 0.2);
}

// The same frames give the same results, and the frames are never written.
TEST(QuorvexVideo, DeterministicAndLeavesTheFrameAlone) {
  SceneSpec spec;
  spec.frames = 30;
  std::vector<cv::Mat> frames;
  for (int i = 0; i < spec.frames; ++i)
    frames.push_back(kestrova::test::RenderFrame(spec, i, nullptr));
  std::vector<cv::Mat> copies;
  // Copying a cv::Mat shares its pixels, so only clone() gives a reference that a write to the
  // frame could not change too.
  for (const cv::Mat& f : frames) copies.push_back(f.clone());
  std::vector<QV_MouseTarget> first, second;
  for (int run = 0; run < 2; ++run) {
    // Each run needs a new detector, as the background and last position left by the first would
    // alter the second.
    CQuorvex q;
    q.SetVideoSize(spec.width, spec.height);
    q.SetDetectMethod(2);
    q.SetMouseContrast(2);
    q.SetBinaryMinThresh(40);
    q.SetDetectPosition(1);
    for (const cv::Mat& f : frames) {
      QV_MouseTarget t;
      // The same filler goes in before each call, so bytes the detector leaves unwritten, padding
      // included, match in the memcmp below.
      std::memset(&t, 0xAB, sizeof t);
      q.Quorvex(reinterpret_cast<const char*>(f.data), f.cols, f.rows, &t);
      (run == 0 ? first : second).push_back(t);
    }
  }
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(QV_MouseTarget)), 0);
  // NORM_INF is the largest difference in any channel, so 0 means the frame is unchanged after
  // both runs.
  for (std::size_t i = 0; i < frames.size(); ++i)
    EXPECT_EQ(cv::norm(frames[i], copies[i], cv::NORM_INF), 0.0) << i;
}

}  // namespace kestrova
