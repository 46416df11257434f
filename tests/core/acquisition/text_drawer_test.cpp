// Drawing "静止" into a frame in place.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "core/acquisition/text_drawer.h"

TEST(TextDrawer, DrawsIntoTheFrameNearThePointOnly) {
  cv::Mat frame(120, 200, CV_8UC3, cv::Scalar(180, 180, 180));
  const cv::Mat before = frame.clone();
  // The freshly allocated image has no gaps between rows, so its data can be handed over as a
  // plain 200 x 120 x 3 buffer and is changed in place.
  ASSERT_EQ(DrawFrameText(reinterpret_cast<char*>(frame.data), 200, 120, "静止", 60, 40, 2, 15.0f,
                          0.1f, 10.0f),
            1);
  cv::Mat diff;
  cv::absdiff(frame, before, diff);
  cv::Mat changed;
  // Channel 2 is red in OpenCV's order. On the grey of 180 a full red of 255 differs by 75, so the
  // threshold of 20 keeps the strokes and drops their faintest edges.
  cv::extractChannel(diff, changed, 2);
  std::vector<cv::Point> where;
  cv::findNonZero(changed > 20, where);
  ASSERT_GT(where.size(), 30u);
  const cv::Rect box = cv::boundingRect(where);
  EXPECT_GE(box.x, 55);
  EXPECT_GE(box.y, 35);
  EXPECT_LE(box.br().x, 60 + 45);
  EXPECT_LE(box.br().y, 40 + 25);
  // Red text: somewhere the red channel is high and blue low.
  bool red = false;
  for (const cv::Point& p : where) {
    const cv::Vec3b v = frame.at<cv::Vec3b>(p);
    red = red || (v[2] > 200 && v[0] < 100);
  }
  EXPECT_TRUE(red);
}

TEST(TextDrawer, ClipsAtTheEdgesAndRefusesBadArguments) {
  cv::Mat frame(30, 40, CV_8UC3, cv::Scalar::all(90));
  char* data = reinterpret_cast<char*>(frame.data);
  // The last two points lie far outside the 40 x 30 frame and still return 1. The result therefore
  // means that the arguments were accepted, not that any pixel changed.
  for (const cv::Point& p : {cv::Point(-5, -5), cv::Point(35, 25), cv::Point(-100000, 100000),
                             cv::Point(2000000000, -2000000000)})
    EXPECT_EQ(DrawFrameText(data, 40, 30, "静止", p.x, p.y, 2, 15.0f, 0.1f, 15.0f), 1);
  EXPECT_EQ(DrawFrameText(nullptr, 40, 30, "静止", 0, 0, 2, 15.0f, 0.1f, 15.0f), 0);
  EXPECT_EQ(DrawFrameText(data, 0, 30, "静止", 0, 0, 2, 15.0f, 0.1f, 15.0f), 0);
  EXPECT_EQ(DrawFrameText(data, 40, 30, nullptr, 0, 0, 2, 15.0f, 0.1f, 15.0f), 0);
  EXPECT_EQ(DrawFrameText(data, 40, 30, "", 0, 0, 2, 15.0f, 0.1f, 15.0f), 0);
  // Odd float arguments do not cause a refusal, unlike a null buffer, a zero width or an empty
  // text.
  EXPECT_EQ(DrawFrameText(data, 40, 30, "静止", 0, 0, 2, NAN, -1.0f, 1e30f), 1);
}
