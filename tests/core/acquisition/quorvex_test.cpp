// The detector's rules on small drawn frames: refusals, clean-up order, size
// limits, near ties, head and tail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <opencv2/imgproc.hpp>

#include "core/acquisition/quorvex.h"
#include "core/acquisition/synthetic_video.h"

namespace kestrova {

namespace {

constexpr int kW = 160, kH = 120;

cv::Mat Light() { return cv::Mat(kH, kW, CV_8UC3, cv::Scalar(200, 200, 200)); }

int Detect1(CQuorvex& q, const cv::Mat& frame, QV_MouseTarget* t) {
  return q.Quorvex(reinterpret_cast<const char*>(frame.data), frame.cols, frame.rows, t);
}

// Dark animal on a light frame, found by grey level.
void DarkSetup(CQuorvex& q) {
  q.SetVideoSize(kW, kH);
  q.SetDetectMethod(0);
  q.SetBinaryMinThresh(0);
  q.SetBinaryMaxThresh(100);
  q.SetMouseSize(3, 300, 3, 300);
  q.SetDilateErosionParam(0, 0, 0);
}

}  // namespace

TEST(Quorvex, DefaultsMatchTheNewPlatform) {
  CQuorvex q;
  EXPECT_EQ(q.GetVideoWidth(), 640);
  EXPECT_EQ(q.GetVideoHeight(), 480);
  EXPECT_EQ(q.GetBinaryMinThresh(), 130);
  EXPECT_EQ(q.GetBinaryMaxThresh(), 255);
  EXPECT_FLOAT_EQ(q.GetCurrentImageWeight(), 0.03f);
  EXPECT_EQ(q.GetDilateErosionMode(), 1);
  EXPECT_EQ(q.GetDilatePixel(), 2);
  EXPECT_EQ(q.GetErosionPixel(), 2);
  EXPECT_EQ(q.GetMouseContrast(), 0);
  EXPECT_EQ(q.GetDetectPosition(), 0);
}

TEST(Quorvex, RefusesWrongSizesAndMissingBackground) {
  CQuorvex q;
  DarkSetup(q);
  cv::Mat frame = Light();
  cv::ellipse(frame, cv::Point(80, 60), cv::Size(12, 6), 0, 0, 360, cv::Scalar(30, 30, 30), -1);
  QV_MouseTarget t{};
  EXPECT_GT(Detect1(q, frame, &t), 0);
  EXPECT_LT(q.Quorvex(reinterpret_cast<const char*>(frame.data), kW + 1, kH, &t), 0);
  EXPECT_LT(q.Quorvex(reinterpret_cast<const char*>(frame.data), kW, kH - 1, &t), 0);
  EXPECT_LT(q.Quorvex(nullptr, kW, kH, &t), 0);
  EXPECT_LT(q.Quorvex(reinterpret_cast<const char*>(frame.data), kW, kH, nullptr), 0);

  // Static background: none yet, or one of the wrong length, finds nothing.
  q.SetDetectMethod(1);
  q.SetMouseContrast(1);
  q.SetBinaryMinThresh(50);
  q.SetBinaryMaxThresh(255);
  EXPECT_EQ(Detect1(q, frame, &t), 0);
  const cv::Mat empty = Light();
  EXPECT_FALSE(q.ResampleBackground(reinterpret_cast<const char*>(empty.data), kW * kH * 3 - 1));
  EXPECT_FALSE(q.HasBackground());
  EXPECT_EQ(Detect1(q, frame, &t), 0);
  ASSERT_TRUE(q.ResampleBackground(reinterpret_cast<const char*>(empty.data), kW * kH * 3));
  EXPECT_GT(Detect1(q, frame, &t), 0);
  // A new size drops the background, which no longer fits.
  q.SetVideoSize(kW * 2, kH);
  EXPECT_FALSE(q.HasBackground());
  q.SetVideoSize(0, kH);
  EXPECT_LT(Detect1(q, frame, &t), 0);
}

TEST(Quorvex, ForegroundByContrast) {
  // A bright and a dark patch on a mid-grey background of the same shape; the
  // contrast decides which one is the animal.
  cv::Mat background(kH, kW, CV_8UC3, cv::Scalar(120, 120, 120));
  cv::Mat frame = background.clone();
  cv::rectangle(frame, cv::Rect(20, 20, 20, 14), cv::Scalar(220, 220, 220), -1);  // brighter
  cv::rectangle(frame, cv::Rect(110, 70, 16, 12), cv::Scalar(20, 20, 20), -1);    // darker
  struct {
    int contrast;
    int expectX;
  } cases[] = {{0, 30}, {1, 118}, {2, 30}};  // undecided: both, the larger wins
  for (const auto& c : cases) {
    CQuorvex q;
    DarkSetup(q);
    q.SetDetectMethod(1);
    q.SetMouseContrast(c.contrast);
    q.SetBinaryMinThresh(50);
    q.SetBinaryMaxThresh(255);
    ASSERT_TRUE(q.ResampleBackground(reinterpret_cast<const char*>(background.data), kW * kH * 3));
    QV_MouseTarget t{};
    ASSERT_GT(Detect1(q, frame, &t), 0) << c.contrast;
    EXPECT_NEAR(t.nCenterX, c.expectX, 1) << c.contrast;
  }
}

TEST(Quorvex, ResultRecordOfARectangle) {
  CQuorvex q;
  DarkSetup(q);
  cv::Mat frame = Light();
  cv::rectangle(frame, cv::Rect(30, 40, 21, 11), cv::Scalar(10, 10, 10), -1);  // x 30..50, y 40..50
  QV_MouseTarget t{};
  ASSERT_EQ(Detect1(q, frame, &t), 1);
  EXPECT_EQ(t.nLeft, 30);
  EXPECT_EQ(t.nTop, 40);
  EXPECT_EQ(t.nRight, 51);  // exclusive
  EXPECT_EQ(t.nBottom, 51);
  EXPECT_EQ(t.nCenterX, 40);
  EXPECT_EQ(t.nCenterY, 45);
  EXPECT_EQ(t.nArea, 21 * 11);
  EXPECT_EQ(t.fActivity, 0.0f);
  // Centroid mode: head and tail sit on the centre.
  EXPECT_EQ(t.nHeadX, 40);
  EXPECT_EQ(t.nTailY, 45);
}

TEST(Quorvex, CleanUpOrderAndArgumentOrder) {
  // A body with a 3-pixel wide line and, apart, two halves split by a 2-pixel gap.
  cv::Mat frame = Light();
  cv::rectangle(frame, cv::Rect(20, 50, 20, 20), cv::Scalar(10, 10, 10), -1);
  cv::rectangle(frame, cv::Rect(40, 59, 60, 3), cv::Scalar(10, 10, 10), -1);
  QV_MouseTarget t{};
  {
    CQuorvex q;  // erode 2 first: the line goes, the box is the body's
    DarkSetup(q);
    q.SetDilateErosionParam(1, 2, 2);
    ASSERT_GT(Detect1(q, frame, &t), 0);
    EXPECT_LE(t.nRight, 41);
  }
  {
    CQuorvex q;  // mode 1 with dilation 2 and no erosion keeps the line
    DarkSetup(q);
    q.SetDilateErosionParam(1, 2, 0);
    ASSERT_GT(Detect1(q, frame, &t), 0);
    EXPECT_GE(t.nRight, 100);
  }
  cv::Mat halves = Light();
  cv::rectangle(halves, cv::Rect(60, 40, 12, 20), cv::Scalar(10, 10, 10), -1);
  cv::rectangle(halves, cv::Rect(74, 40, 12, 20), cv::Scalar(10, 10, 10), -1);
  {
    CQuorvex q;  // dilate then erode closes the gap: one blob of both halves
    DarkSetup(q);
    q.SetDilateErosionParam(2, 2, 2);
    ASSERT_GT(Detect1(q, halves, &t), 0);
    EXPECT_EQ(t.nLeft, 60);
    EXPECT_EQ(t.nRight, 86);
  }
  {
    CQuorvex q;  // no clean-up: two blobs, one half
    DarkSetup(q);
    ASSERT_GT(Detect1(q, halves, &t), 0);
    EXPECT_EQ(t.nRight - t.nLeft, 12);
  }
}

TEST(Quorvex, SizeLimitsAndNearTie) {
  cv::Mat frame = Light();
  cv::rectangle(frame, cv::Rect(10, 10, 40, 40), cv::Scalar(10, 10, 10), -1);   // too big
  cv::rectangle(frame, cv::Rect(100, 80, 16, 10), cv::Scalar(10, 10, 10), -1);  // the animal
  CQuorvex q;
  DarkSetup(q);
  q.SetMouseSize(5, 30, 5, 30);
  QV_MouseTarget t{};
  ASSERT_GT(Detect1(q, frame, &t), 0);
  EXPECT_EQ(t.nLeft, 100);
  q.SetMouseSize(5, 30, 12, 30);  // the animal's 10-pixel height is now too small
  EXPECT_EQ(Detect1(q, frame, &t), 0);

  // Two blobs of nearly the same area: the one nearest the last position wins,
  // wherever it lies in the frame.
  for (int lastX : {30, 120}) {
    CQuorvex tie;
    DarkSetup(tie);
    cv::Mat one = Light();
    cv::rectangle(one, cv::Rect(lastX - 8, 60, 16, 10), cv::Scalar(10, 10, 10), -1);
    ASSERT_GT(Detect1(tie, one, &t), 0);
    cv::Mat two = Light();
    cv::rectangle(two, cv::Rect(22, 62, 16, 10), cv::Scalar(10, 10, 10), -1);
    cv::rectangle(two, cv::Rect(112, 62, 16, 10), cv::Scalar(10, 10, 10), -1);
    cv::rectangle(two, cv::Rect(112, 72, 1, 1), cv::Scalar(10, 10, 10), -1);  // a pixel larger
    ASSERT_GT(Detect1(tie, two, &t), 0);
    EXPECT_NEAR(t.nCenterX, lastX, 1);
  }
}

TEST(Quorvex, HeadFollowsMotionAndExchangeSwapsFromTheNextFrame) {
  CQuorvex q;
  DarkSetup(q);
  q.SetDetectPosition(1);
  auto body = [](double x) {
    cv::Mat f = Light();
    cv::ellipse(f,
                cv::RotatedRect(cv::Point2f(static_cast<float>(x), 60.0f), cv::Size2f(30, 12), 0),
                cv::Scalar(10, 10, 10), -1, cv::LINE_AA);
    return f;
  };
  QV_MouseTarget t{};
  // Moving left: the head is the left end, whatever the first guess was.
  double x = 120;
  for (int i = 0; i < 6; ++i, x -= 4) ASSERT_GT(Detect1(q, body(x), &t), 0);
  EXPECT_LT(t.nHeadX, t.nCenterX);
  EXPECT_GT(t.nTailX, t.nCenterX);
  q.ExchangeMouseHeadTail();
  ASSERT_GT(Detect1(q, body(x), &t), 0);
  EXPECT_GT(t.nHeadX, t.nCenterX);  // swapped, and motion does not undo it
  for (int i = 0; i < 10; ++i, x -= 4) ASSERT_GT(Detect1(q, body(x), &t), 0);
  EXPECT_GT(t.nHeadX, t.nCenterX);
}

TEST(Quorvex, MasksAreClippedToTheFrameAndCopied) {
  CQuorvex q;
  DarkSetup(q);
  cv::Mat frame = Light();
  cv::rectangle(frame, cv::Rect(0, 0, 20, 12), cv::Scalar(10, 10, 10), -1);
  QV_MouseTarget t{};
  {
    // Rows and segments beyond the frame, and reversed segments, are harmless.
    ScanLineMap outline = kestrova::test::RectMask(-50, -50, kW + 50, kH + 50);
    outline[5].segments.push_back({30, 10});
    q.SetDetectContour(outline);
    const ScanLineMap hidden = kestrova::test::RectMask(-10, 6, 5, 6);
    const ScanLineMap* masks[] = {&hidden, nullptr};
    q.SetHiddenZone(masks, 2);
    q.SetInterestZone(masks, 2);
  }  // the masks are gone; the detector kept copies
  EXPECT_EQ(q.GetHiddenZoneCount(), 1);
  ASSERT_GT(Detect1(q, frame, &t), 0);
  EXPECT_EQ(t.nArea, 20 * 12 - 6);
  q.ClearDetectZone();
  q.SetDetectContour(kestrova::test::RectMask(100, 0, kW - 1, kH - 1));
  EXPECT_EQ(Detect1(q, frame, &t), 0);
}

// Method 2 works out each row in one pass, 32 pixels at a time with a short
// remainder; on a striped arena, widths that are no multiple of that, rows
// shorter than one step, a hidden zone inside the rows and every contrast give the same records and
// the same background with and without the vector path.
TEST(Quorvex, DynamicBackgroundSameWithAndWithoutVectorPaths) {
  const int sizes[][2] = {{203, 150}, {45, 40}};
  for (const auto& size : sizes) {
    for (int contrast = 0; contrast < 3; ++contrast) {
      SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1] << ", contrast " << contrast);
      kestrova::test::SceneSpec spec;
      spec.width = size[0];
      spec.height = size[1];
      spec.frames = 40;
      spec.lightAnimal = contrast == 0;
      spec.semiMajor = std::max(7.0, size[0] / 16.0);
      spec.semiMinor = std::max(4.5, size[0] / 30.0);
      spec.path = [spec](int frame) {  // the background starts from an empty frame
        kestrova::test::AnimalPose p = kestrova::test::LoopPath(spec, frame, 0.2);
        p.visible = frame > 0;
        return p;
      };
      spec.seed = static_cast<unsigned>(size[0] + contrast);
      // Sharp stripes on the arena: a background level taken from the wrong
      // pixel shows up as foreground.
      cv::Mat stripes(spec.height, spec.width, CV_8UC3, cv::Scalar::all(0));
      for (int x = 0; x < spec.width; x += 10)
        stripes.colRange(x, std::min(x + 5, spec.width)).setTo(cv::Scalar::all(60));
      std::vector<cv::Mat> frames;
      for (int i = 0; i < spec.frames; ++i) {
        cv::Mat f = kestrova::test::RenderFrame(spec, i, nullptr);
        if (contrast != 0)
          f -= stripes;
        else
          f += stripes;
        frames.push_back(f);
      }
      const ScanLineMap hidden =
          kestrova::test::RectMask(size[0] / 2 - 5, 0, size[0] / 2 + 5, size[1] / 3);
      const ScanLineMap* masks[] = {&hidden};
      std::vector<QV_MouseTarget> records[2];
      std::vector<int> codes[2];
      std::vector<float> backgrounds[2];
      for (int fast = 0; fast < 2; ++fast) {
        CQuorvex q;
        q.EnableFastPaths(fast == 1);
        q.SetVideoSize(spec.width, spec.height);
        q.SetDetectMethod(2);
        q.SetMouseContrast(contrast);
        q.SetCurrentImageWeight(0.2f);
        q.SetBinaryMinThresh(40);
        q.SetDetectPosition(1);
        q.SetMouseSize(3, 300, 3, 300);
        q.SetDetectContour(kestrova::test::CircleMask(spec.width / 2.0, spec.height / 2.0,
                                                      spec.height * 0.48, spec.height));
        q.SetHiddenZone(masks, 1);
        for (const cv::Mat& f : frames) {
          QV_MouseTarget t;
          std::memset(&t, 0, sizeof t);
          codes[fast].push_back(Detect1(q, f, &t));
          records[fast].push_back(t);
        }
        backgrounds[fast] = q.GetDynamicBackground();
      }
      EXPECT_GE(std::count(codes[1].begin(), codes[1].end(), 1), spec.frames * 3 / 4);
      ASSERT_EQ(codes[0], codes[1]);
      EXPECT_EQ(std::memcmp(records[0].data(), records[1].data(),
                            records[0].size() * sizeof(QV_MouseTarget)),
                0);
      ASSERT_EQ(backgrounds[0].size(), backgrounds[1].size());
      EXPECT_EQ(std::memcmp(backgrounds[0].data(), backgrounds[1].data(),
                            backgrounds[0].size() * sizeof(float)),
                0);
    }
  }
}

// The dynamic background is kept through outline changes and a new background
// taken midway: a pixel left outside the outline for a while keeps the level it
// had, not an older one.
TEST(Quorvex, DynamicBackgroundKeptThroughOutlineChanges) {
  const cv::Mat light = Light();
  cv::Mat stain = Light();  // darker than the background, too big to be the animal
  cv::rectangle(stain, cv::Rect(100, 40, 50, 50), cv::Scalar(40, 40, 40), -1);
  cv::Mat animal = Light();
  cv::rectangle(animal, cv::Rect(115, 55, 16, 10), cv::Scalar(40, 40, 40), -1);
  for (bool resample : {false, true}) {
    SCOPED_TRACE(resample ? "new background taken" : "started from the first frame");
    CQuorvex q;
    DarkSetup(q);
    q.SetMouseSize(5, 40, 5, 40);
    q.SetDetectMethod(2);
    q.SetMouseContrast(1);
    q.SetCurrentImageWeight(1.0f);  // the background becomes the last frame
    q.SetBinaryMinThresh(50);
    q.SetBinaryMaxThresh(255);
    QV_MouseTarget t{};
    if (resample) {
      ASSERT_TRUE(q.ResampleBackground(reinterpret_cast<const char*>(light.data), kW * kH * 3));
    } else {
      EXPECT_EQ(Detect1(q, light, &t), 0);  // becomes the background
    }
    EXPECT_EQ(Detect1(q, stain, &t), 0);  // refused by size; the background follows it
    EXPECT_EQ(Detect1(q, light, &t), 0);  // and follows back
    q.SetDetectContour(kestrova::test::RectMask(0, 0, kW / 2 - 1, kH - 1));
    EXPECT_EQ(Detect1(q, light, &t), 0);
    q.ClearDetectZone();
    ASSERT_GT(Detect1(q, animal, &t), 0);  // darker than the light background kept there
    EXPECT_NEAR(t.nCenterX, 123, 1);
  }
}

// A dynamic background started from a frame showing the animal: once it has
// moved, it is found whole although part of it still lies on its own ghost;
// a dark patch of the arena next to an animal that was never in the background
// is not taken for a ghost.
TEST(Quorvex, GhostOfTheFirstFrame) {
  auto setup = [](CQuorvex& q) {
    DarkSetup(q);
    q.SetMouseSize(5, 60, 5, 60);
    q.SetDilateErosionParam(1, 2, 2);
    q.SetDetectMethod(2);
    q.SetMouseContrast(1);
    q.SetBinaryMinThresh(50);
    q.SetBinaryMaxThresh(255);
  };
  auto body = [](int x) {
    cv::Mat f = Light();
    cv::rectangle(f, cv::Rect(x, 50, 30, 14), cv::Scalar(30, 30, 30), -1);
    return f;
  };
  QV_MouseTarget t{};
  {
    CQuorvex q;
    setup(q);
    EXPECT_EQ(Detect1(q, body(40), &t), 0);  // becomes the background
    ASSERT_GT(Detect1(q, body(48), &t), 0);  // 22 of its 30 columns on the ghost
    EXPECT_EQ(t.nLeft, 48);
    EXPECT_EQ(t.nRight, 78);
    EXPECT_EQ(t.nArea, 30 * 14);
    ASSERT_GT(Detect1(q, body(49), &t), 0);
    EXPECT_EQ(t.nLeft, 49);
    // Back over the spot it has left: that part of the background is the arena's.
    ASSERT_GT(Detect1(q, body(42), &t), 0);
    EXPECT_EQ(t.nLeft, 42);
    EXPECT_EQ(t.nArea, 30 * 14);
  }
  {
    CQuorvex q;
    setup(q);
    cv::Mat arena = Light();
    cv::rectangle(arena, cv::Rect(40, 50, 30, 14), cv::Scalar(30, 30, 30), -1);
    EXPECT_EQ(Detect1(q, arena, &t), 0);
    cv::Mat animal = arena.clone();
    cv::rectangle(animal, cv::Rect(70, 50, 22, 14), cv::Scalar(30, 30, 30), -1);
    ASSERT_GT(Detect1(q, animal, &t), 0);
    EXPECT_EQ(t.nLeft, 70);
    EXPECT_EQ(t.nArea, 22 * 14);
  }
}

}  // namespace kestrova
