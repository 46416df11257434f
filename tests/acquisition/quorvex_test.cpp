// The detector's rules on small drawn frames: refusals, clean-up order, size
// limits, near ties, head and tail.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "acquisition/quorvex.h"
#include "acquisition/synthetic_video.h"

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
