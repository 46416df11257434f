/*
 * Checks the track picture in stages: which samples are kept, how kept points become a smooth
 * curve, and which pixels Draw paints. Small cases pin exact points and colours. The last test
 * sends a long random walk through Draw and through Reference, a slower drawing made from
 * BuildPath, and demands identical images.
 */
#include <gtest/gtest.h>

#include <random>

#include <opencv2/imgproc.hpp>

#include "core/model/track_painter.h"
#include "core/model/track_point_buffer.h"

using namespace kestrova;

namespace {

// Centre, head and tail share one point and the box reaches 3 pixels to each side, so x and y
// alone place a sample.
void AddAt(CTrackPointBuffer& buffer, float t, int x, int y) {
  buffer.Add(TrackPoint::Make(t, 0, x, y, 0, x, y, x, y, 0, x - 3, y - 3, x + 3, y + 3, 36, 0));
}

// The picture drawn the plain way: every piece with cv::line, every point
// tested on its own.
cv::Mat Reference(const CTrackPointBuffer& buffer, const CTrackPainter::ExclusionTest& excluded,
                  cv::Size size) {
  // The path must hold at least one point, since front() and back() of an empty vector are
  // undefined. Drawing order decides what shows: start dot first, then the pieces, then the end
  // dot over both.
  cv::Mat image(size, CV_8UC3, cv::Scalar::all(255));
  const std::vector<cv::Point> path = CTrackPainter::BuildPath(buffer);
  cv::circle(image, path.front(), 4, cv::Scalar(0, 0, 255), -1, cv::LINE_8);
  for (std::size_t i = 1; i < path.size(); ++i) {
    const cv::Point& a = path[i - 1];
    const cv::Point& b = path[i];
    // One excluded end is enough to drop the whole piece; the two dots are drawn without asking.
    if (excluded && (excluded(a.x, a.y) || excluded(b.x, b.y))) continue;
    cv::line(image, a, b, cv::Scalar(0, 255, 0), 1, cv::LINE_8);
  }
  cv::circle(image, path.back(), 4, cv::Scalar(255, 0, 0), -1, cv::LINE_8);
  return image;
}

int CountNotWhite(const cv::Mat& image) {
  int n = 0;
  for (int y = 0; y < image.rows; ++y) {
    for (int x = 0; x < image.cols; ++x) {
      if (image.at<cv::Vec3b>(y, x) != cv::Vec3b(255, 255, 255)) ++n;
    }
  }
  return n;
}

}  // namespace

TEST(TrackPictureTest, KeepsEverySecondSampleThatMovedAndTheLast) {
  CTrackPointBuffer buffer;
  const int xs[] = {0, 3, 10, 11, 20, 21};
  for (int i = 0; i < 6; ++i) AddAt(buffer, static_cast<float>(i), xs[i], 50);
  const std::vector<cv::Point> kept = CTrackPainter::KeptPoints(buffer);
  // The one sample at x = 21 is expected twice: the last sample is appended even when it was
  // already kept.
  const std::vector<cv::Point> expected = {{0, 50}, {11, 50}, {21, 50}, {21, 50}};
  EXPECT_EQ(kept, expected);
}

TEST(TrackPictureTest, SmoothingRunsFromEachPointToTheNextInAbout200Steps) {
  const cv::Point line[] = {{0, 0}, {10, 0}};
  std::vector<cv::Point> out;
  SmoothPath(line, 2, out);
  ASSERT_GE(out.size(), 200u);
  ASSERT_LE(out.size(), 202u);
  EXPECT_EQ(out.front(), cv::Point(0, 0));
  for (const cv::Point& p : out) {
    EXPECT_EQ(p.y, 0);
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x, 10);
  }
  out.clear();
  SmoothPath(line, 1, out);
  EXPECT_TRUE(out.empty());
}

TEST(TrackPictureTest, NoSampleDrawsNothing) {
  CTrackPointBuffer buffer;
  // The fill value 7 shows that a Draw which returns false leaves the image as it was.
  cv::Mat image(48, 64, CV_8UC3, cv::Scalar::all(7));
  EXPECT_FALSE(CTrackPainter::Draw(image, buffer, CTrackPainter::ExclusionTest()));
  EXPECT_EQ(image.at<cv::Vec3b>(0, 0), cv::Vec3b(7, 7, 7));
}

TEST(TrackPictureTest, AnAnimalThatNeverMovedShowsTheTwoDots) {
  CTrackPointBuffer buffer;
  for (int i = 0; i < 30; ++i) AddAt(buffer, static_cast<float>(i) / 15.0f, 30, 20);
  // Starting from black proves that Draw paints the white background itself.
  cv::Mat image(48, 64, CV_8UC3, cv::Scalar::all(0));
  ASSERT_TRUE(CTrackPainter::Draw(image, buffer, CTrackPainter::ExclusionTest()));
  EXPECT_EQ(image.at<cv::Vec3b>(20, 30), cv::Vec3b(255, 0, 0));  // the end dot on top
  // Single-precision rounding may put a few curve points one pixel off, all
  // under the dots.
  for (int y = 0; y < image.rows; ++y) {
    for (int x = 0; x < image.cols; ++x) {
      if (image.at<cv::Vec3b>(y, x) == cv::Vec3b(255, 255, 255)) continue;
      // The dots have radius 4; the bound of 26 allows one pixel more, for example the offset (5,
      // 1).
      EXPECT_LE((x - 30) * (x - 30) + (y - 20) * (y - 20), 5 * 5 + 1) << x << "," << y;
    }
  }
  EXPECT_GE(CountNotWhite(image), 49);
}

TEST(TrackPictureTest, MatchesThePlainDrawingWithExclusions) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> stepDist(-12, 12);
  CTrackPointBuffer buffer;
  int x = 320, y = 240;
  for (int i = 0; i < 600; ++i) {
    x = std::clamp(x + stepDist(random), -20, 660);  // also beyond the frame
    y = std::clamp(y + stepDist(random), -20, 500);
    AddAt(buffer, static_cast<float>(i) / 15.0f, x, y);
  }
  int asked = 0;
  // Excludes columns 200 to 259 and a disc of radius 30 (30 * 30 = 900) around (400, 300), and
  // counts every question.
  const CTrackPainter::ExclusionTest excluded = [&asked](int px, int py) {
    ++asked;
    return (px >= 200 && px < 260) || (py - 300) * (py - 300) + (px - 400) * (px - 400) < 900;
  };
  cv::Mat image(480, 640, CV_8UC3);
  ASSERT_TRUE(CTrackPainter::Draw(image, buffer, excluded));
  // Must be saved before Reference runs, because that raises the same counter; the difference is
  // then Reference's own count.
  const int askedByPicture = asked;
  const cv::Mat reference = Reference(buffer, excluded, image.size());
  EXPECT_EQ(cv::norm(image, reference, cv::NORM_INF), 0.0);
  // Each pixel of the frame is asked at most once.
  EXPECT_LT(askedByPicture, asked - askedByPicture);
}
