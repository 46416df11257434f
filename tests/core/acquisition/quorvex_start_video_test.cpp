// The detector at the real start of a test: an open field under the dynamic
// background with no stored background, the animal already in the first frame
// (which becomes the background), walking off along its body axis and then
// keeping still. Head, centre and finding are scored from one second after the
// animal starts to move. Each clip is written as XVID AVI and read back through
// the reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "core/acquisition/quorvex.h"
#include "core/acquisition/quorvex_score.h"
#include "core/acquisition/synthetic_video.h"
#include "support/test_env.h"

namespace kestrova {

using kestrova::test::AnimalPose;
using kestrova::test::DetectScore;
using kestrova::test::SceneSpec;

namespace {

// A 320 x 240 arena; positions below are given for 200 x 150 and scaled. The
// animal is large enough that the first blob to come out of its ghost is a thin
// crescent across the body.
constexpr double kScale = 1.6;
constexpr double kSemiMajor = 12 * kScale, kBody = 2 * kSemiMajor;

// One leg of a walk: so many seconds at a signed speed in body lengths per
// second along the heading (negative: backwards), turning by `turn` radians
// spread over the leg.
struct Leg {
  double seconds, speed, turn = 0;
};

// The animal's pose at each frame along the legs; still after the last.
std::function<AnimalPose(int)> Walk(int fps, double x, double y, double heading,
                                    std::vector<Leg> legs) {
  std::vector<AnimalPose> poses;
  x *= kScale;
  y *= kScale;
  for (const Leg& leg : legs) {
    const int n = static_cast<int>(std::lround(leg.seconds * fps));
    for (int i = 0; i < n; ++i) {
      AnimalPose p;
      p.x = x, p.y = y, p.heading = heading;
      poses.push_back(p);
      heading += leg.turn / n;
      x += leg.speed * kBody / fps * std::cos(heading);
      y += leg.speed * kBody / fps * std::sin(heading);
    }
  }
  AnimalPose rest;
  rest.x = x, rest.y = y, rest.heading = heading;
  return [poses, rest](int frame) {
    AnimalPose p =
        frame < static_cast<int>(poses.size()) ? poses[static_cast<std::size_t>(frame)] : rest;
    p.semiMajor = kSemiMajor;
    return p;
  };
}

SceneSpec Scene(int fps, bool tail, double seconds, std::function<AnimalPose(int)> path) {
  SceneSpec spec;
  spec.width = static_cast<int>(200 * kScale);
  spec.height = static_cast<int>(150 * kScale);
  spec.fps = fps;
  spec.frames = static_cast<int>(seconds * fps);
  spec.semiMajor = kSemiMajor;
  spec.semiMinor = 6.5 * kScale;
  spec.tail = tail;
  spec.seed = static_cast<unsigned>(fps * 2 + tail);
  spec.path = std::move(path);
  return spec;
}

// As a new user would have it: method 2, no background stored; the animal
// darker (1) or the contrast left undecided (2), where the spot the animal has
// left shows as well.
void Configure(CQuorvex& q, const SceneSpec& spec, int contrast = 1) {
  q.SetVideoSize(spec.width, spec.height);
  q.SetDetectMethod(2);
  q.SetMouseContrast(contrast);
  q.SetCurrentImageWeight(0.03f);
  q.SetBinaryMinThresh(45);
  q.SetBinaryMaxThresh(255);
  q.SetDetectPosition(1);
  q.SetMouseSize(8, 200, 8, 200);
  q.SetDilateErosionParam(1, 2, 2);
  q.SetDetectContour(
      kestrova::test::CircleMask(100 * kScale, 75 * kScale, 72 * kScale, spec.height));
}

struct Clip {
  std::vector<AnimalPose> truth;
  std::vector<cv::Mat> frames;
};

void Make(const std::filesystem::path& file, const SceneSpec& spec, Clip& clip) {
  ASSERT_TRUE(kestrova::test::WriteClip(file.string(), spec, &clip.truth));
  clip.frames = kestrova::test::ReadClip(file.string());
  ASSERT_EQ(clip.frames.size(), clip.truth.size());
}

// Found in 99% of the frames scored, the centre within the figures the detector
// reaches on its other clips, the head right in 98%.
void Check(const std::string& name, const DetectScore& s) {
  kestrova::test::PrintScore(name.c_str(), s);
  EXPECT_GE(s.foundShare(), 0.99);
  EXPECT_LE(s.meanErr(), 1.0);
  EXPECT_LE(s.maxErr, 3.0);
  EXPECT_GE(s.headShare(), 0.98);
}

}  // namespace

// Walking off slowly (a third of a body length per second) or at a normal pace
// (one per second) for a few seconds, then 20 s still; at 15 and 25 fps, with
// and without a tail.
TEST(QuorvexStartVideo, AnimalInTheFirstFrameWalksOffThenKeepsStill) {
  struct Case {
    int fps;
    bool tail;
    double speed, seconds;
  } cases[] = {{25, true, 1.0 / 3, 4},  {25, false, 1.0 / 3, 4}, {15, true, 1.0 / 3, 4},
               {15, false, 1.0 / 3, 4}, {25, true, 1.0, 3},      {25, false, 1.0, 3},
               {15, true, 1.0, 3},      {15, false, 1.0, 3}};
  kestrova::test::TempDir dir;
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.fps) + " fps, " + (c.tail ? "tail" : "no tail") +
                             (c.speed < 0.5 ? ", slow" : ", normal pace");
    SCOPED_TRACE(name);
    const SceneSpec spec =
        Scene(c.fps, c.tail, c.seconds + 20, Walk(c.fps, 70, 90, -0.3, {{c.seconds, c.speed}}));
    Clip clip;
    ASSERT_NO_FATAL_FAILURE(Make(dir.path() / "start.avi", spec, clip));
    for (int contrast : {1, 2}) {
      const std::string run = name + (contrast == 1 ? ", darker" : ", undecided");
      SCOPED_TRACE(run);
      CQuorvex q;
      Configure(q, spec, contrast);
      const DetectScore s = kestrova::test::DetectAndScore(
          q, clip.frames, kestrova::test::BodiesOf(clip.truth), c.fps);
      Check(run, s);
      // Still at the end, and found whole where it stopped.
      const QV_MouseTarget& last = s.results.back();
      EXPECT_GT(s.codes.back(), 0);
      EXPECT_LE(kestrova::test::Dist(last.nCenterX, last.nCenterY, clip.truth.back().x,
                                     clip.truth.back().y),
                2.0);
    }
  }
}

// A turn round in four frames, and half a body length backwards before going on:
// neither changes which end is the head.
TEST(QuorvexStartVideo, TurnRoundAndShortBackwardWalk) {
  struct Case {
    const char* name;
    std::vector<Leg> legs;
  } cases[] = {
      {"turn round in four frames", {{2, 1.0}, {4 / 25.0, 0.2, M_PI}, {2, 1.0}}},
      {"half a body length backwards", {{2, 1.0}, {1, -0.5}, {2, 1.0}}},
  };
  kestrova::test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SceneSpec spec = Scene(25, true, 7, Walk(25, 60, 85, -0.2, c.legs));
    Clip clip;
    ASSERT_NO_FATAL_FAILURE(Make(dir.path() / "turn.avi", spec, clip));
    CQuorvex q;
    Configure(q, spec);
    const DetectScore s =
        kestrova::test::DetectAndScore(q, clip.frames, kestrova::test::BodiesOf(clip.truth), 25);
    Check(c.name, s);
  }
}

namespace {

// Frames from `from` on whose head is on the wrong end, and the last of them.
int WrongHeads(const DetectScore& s, const std::vector<AnimalPose>& truth, int from, int* last) {
  int wrong = 0;
  *last = -1;
  for (std::size_t i = static_cast<std::size_t>(from); i < truth.size(); ++i) {
    const QV_MouseTarget& t = s.results[i];
    if (s.codes[i] <= 0) continue;
    const AnimalPose& p = truth[i];
    const bool right = kestrova::test::Dist(t.nHeadX, t.nHeadY, p.headX(), p.headY()) <
                       kestrova::test::Dist(t.nHeadX, t.nHeadY, p.tailX(), p.tailY());
    if (!right) {
      ++wrong;
      *last = static_cast<int>(i);
    }
  }
  return wrong;
}

}  // namespace

// Settled on the wrong end (the animal first backs off most of a body length),
// the head comes right within about one body length of steady walking. The
// arena is empty in the first frame here, so the backing off is seen from the
// start.
TEST(QuorvexStartVideo, WrongHeadRecoversWithinABodyLength) {
  const int fps = 25;
  const auto walk = Walk(fps, 95, 80, -0.1, {{1, 0}, {1.6, -0.5}, {3, 1.0}});
  const SceneSpec spec = Scene(fps, true, 6, [walk](int frame) {
    AnimalPose p = walk(frame);
    p.visible = frame > 0;
    return p;
  });
  kestrova::test::TempDir dir;
  Clip clip;
  ASSERT_NO_FATAL_FAILURE(Make(dir.path() / "backs.avi", spec, clip));
  CQuorvex q;
  Configure(q, spec);
  const DetectScore s =
      kestrova::test::DetectAndScore(q, clip.frames, kestrova::test::BodiesOf(clip.truth));
  const int forward = static_cast<int>(2.6 * fps);
  int last = -1;
  ASSERT_GT(WrongHeads(s, clip.truth, forward - 5, &last), 0)
      << "backing off should have misled the head";
  WrongHeads(s, clip.truth, forward, &last);
  std::cout << "[ metrics ] wrong head recovered after "
            << static_cast<double>(last + 1 - forward) / fps << " s of forward walking\n";
  // One body length takes a second at this pace; a little more for the leak.
  EXPECT_LE(last + 1 - forward, fps * 3 / 2);
}

// The user's exchange holds while the animal walks on tail first, and gives way
// once it has turned round.
TEST(QuorvexStartVideo, UserExchangeHoldsUntilTheAnimalTurns) {
  const int fps = 25;
  const SceneSpec spec = Scene(
      fps, true, 8, Walk(fps, 45, 80, 0, {{2, 1.0}, {2, 1.0}, {4 / 25.0, 0.2, M_PI}, {3, 1.0}}));
  kestrova::test::TempDir dir;
  Clip clip;
  ASSERT_NO_FATAL_FAILURE(Make(dir.path() / "exchange.avi", spec, clip));
  CQuorvex q;
  Configure(q, spec);
  const int exchangeAt = 2 * fps, turnEnd = 4 * fps + 4;
  std::vector<bool> right;
  for (std::size_t i = 0; i < clip.frames.size(); ++i) {
    if (static_cast<int>(i) == exchangeAt) q.ExchangeMouseHeadTail();
    QV_MouseTarget t{};
    const int code =
        q.Quorvex(reinterpret_cast<const char*>(clip.frames[i].data), spec.width, spec.height, &t);
    if (static_cast<int>(i) >= fps) {
      ASSERT_GT(code, 0) << i;
    }
    const AnimalPose& p = clip.truth[i];
    right.push_back(kestrova::test::Dist(t.nHeadX, t.nHeadY, p.headX(), p.headY()) <
                    kestrova::test::Dist(t.nHeadX, t.nHeadY, p.tailX(), p.tailY()));
  }
  EXPECT_TRUE(right[static_cast<std::size_t>(exchangeAt - 1)]);
  // Two seconds (two body lengths) tail first: the user's word stands.
  for (int i = exchangeAt; i < turnEnd; ++i) EXPECT_FALSE(right[static_cast<std::size_t>(i)]) << i;
  // Turned round, motion judges again and puts the head right within a second and a half.
  for (int i = turnEnd + fps * 3 / 2; i < spec.frames; ++i)
    EXPECT_TRUE(right[static_cast<std::size_t>(i)]) << i;
}

// The ghost handling works out the same with and without the vector paths.
TEST(QuorvexStartVideo, SameWithAndWithoutVectorPaths) {
  const SceneSpec spec = Scene(15, false, 5, Walk(15, 70, 90, -0.3, {{3, 1.0 / 3}}));
  kestrova::test::TempDir dir;
  Clip clip;
  ASSERT_NO_FATAL_FAILURE(Make(dir.path() / "paths.avi", spec, clip));
  DetectScore runs[2];
  std::vector<float> backgrounds[2];
  for (int fast = 0; fast < 2; ++fast) {
    CQuorvex q;
    q.EnableFastPaths(fast == 1);
    Configure(q, spec);
    runs[fast] =
        kestrova::test::DetectAndScore(q, clip.frames, kestrova::test::BodiesOf(clip.truth));
    backgrounds[fast] = q.GetDynamicBackground();
  }
  ASSERT_EQ(runs[0].codes, runs[1].codes);
  EXPECT_EQ(std::memcmp(runs[0].results.data(), runs[1].results.data(),
                        runs[0].results.size() * sizeof(QV_MouseTarget)),
            0);
  EXPECT_EQ(std::memcmp(backgrounds[0].data(), backgrounds[1].data(),
                        backgrounds[0].size() * sizeof(float)),
            0);
}

}  // namespace kestrova
