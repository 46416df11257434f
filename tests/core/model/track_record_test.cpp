/*
 * Covers a track record, the sample and event buffers it works on, and the zone questions asked of
 * a platform. The record does not own those buffers: they are passed to AddPoint and ResetData,
 * and several records can use the same ones. The last test joins both halves by drawing a track
 * whose pieces inside an interest zone must be missing from the picture.
 */
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "core/model/event_log.h"
#include "core/model/platform_point_tests.h"
#include "core/model/platform_setting.h"
#include "core/model/rect_shape.h"
#include "core/model/track_painter.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"

using namespace kestrova;

namespace {

CShapeRef Rect(int l, int t, int r, int b) {
  return CShapeRef(new CRectShape(RGB(255, 255, 0), l, t, r, b));
}

}  // namespace

TEST(TrackRecordTest, NewRecordIsUntested) {
  const CTrackRecord record("组1-动物 1");
  EXPECT_EQ(record.GetMouseName(), "组1-动物 1");
  EXPECT_EQ(record.VideoSourceType, 0);
  EXPECT_EQ(record.VideoRecord, 0);
  EXPECT_EQ(record.TrackDuration, 0.0f);
  EXPECT_FALSE(record.HasData);
  EXPECT_EQ(record.FrameRate, 0);
  // -1 stands for a record without an id; ResetData goes back to the same value.
  EXPECT_EQ(record.TrackRecordID, -1);
  EXPECT_TRUE(record.GetTrackDate().empty());
}

// ResetData empties both buffers it is given and drops the id and the data flag, while name and
// date stay, so the record can be tested again under the same texts.
TEST(TrackRecordTest, ResetDataEmptiesTheSharedBuffersAndKeepsTheTexts) {
  CTrackPointBuffer samples;
  CEventLog events;
  CTrackRecord record("组1-动物 1");
  record.SetTrackName("组1-动物 1-1");
  record.SetTrackDate("2024-05-01 10:00:00");
  record.HasData = true;
  record.TrackRecordID = 12;
  CTrackRecord::AddPoint(samples, 0.0f, 0.1f, 70000, 5, 0, 1, 2, 3, 4, 0, 0, 0, 10, 10, 100, 0);
  events.Add(CEventLog::kPointEvent, "理毛", 1.0f, 0.0f);
  // 70000 does not fit 16 bits and is stored as 70000 - 65536 = 4464.
  EXPECT_EQ(samples.GetAt(0)->centreX, static_cast<std::int16_t>(70000 & 0xFFFF));

  record.ResetData(samples, events);
  EXPECT_EQ(samples.GetCount(), 0);
  EXPECT_EQ(events.GetCount(), 0);
  EXPECT_EQ(record.TrackRecordID, -1);
  EXPECT_FALSE(record.HasData);
  EXPECT_EQ(record.GetTrackName(), "组1-动物 1-1");
  EXPECT_EQ(record.GetTrackDate(), "2024-05-01 10:00:00");
}

// Destroying a record must not wipe the track that is in the shared buffers.
TEST(TrackRecordTest, DestroyingARecordLeavesTheSharedBuffersAlone) {
  CTrackPointBuffer samples;
  CEventLog events;
  CTrackRecord::AddPoint(samples, 0.0f, 0.0f, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 2, 2, 4, 0);
  events.Add(CEventLog::kPointEvent, "理毛", 1.0f, 0.0f);
  { const CTrackRecord other("组2-动物 3"); }
  // The inner block has ended, so the other record is already destroyed here.
  EXPECT_EQ(samples.GetCount(), 1);
  EXPECT_EQ(events.GetCount(), 1);
}

TEST(PlatformPointTest, AnswerFromTheZonesOfThePlatform) {
  // Without a platform each of the three questions is answered with false, so nothing is excluded.
  EXPECT_FALSE(IsInInterestZone(nullptr, 1, 1));
  EXPECT_FALSE(IsInHiddenZone(nullptr, 1, 1));
  EXPECT_FALSE(IsOutsideOutline(nullptr, 1, 1));

  CPlatformSetting platform;
  EXPECT_FALSE(IsOutsideOutline(&platform, 1000, 1000));  // no outline
  platform.SetOutline(Rect(0, 0, 100, 100));
  platform.AddInterestZone(Rect(10, 10, 20, 20));
  platform.AddInterestZone(Rect(30, 30, 40, 40));
  platform.AddHiddenZone(Rect(50, 50, 60, 60));
  EXPECT_TRUE(IsInInterestZone(&platform, 35, 35));
  EXPECT_FALSE(IsInInterestZone(&platform, 55, 55));
  EXPECT_TRUE(IsInHiddenZone(&platform, 55, 55));
  EXPECT_FALSE(IsInHiddenZone(&platform, 15, 15));
  // The right edge belongs to the outline: x = 100 is still inside, 101 is out.
  EXPECT_TRUE(IsOutsideOutline(&platform, 101, 50));
  EXPECT_FALSE(IsOutsideOutline(&platform, 100, 50));
}

TEST(PlatformPointTest, TrackPictureLeavesOutExcludedPieces) {
  CPlatformSetting platform;
  platform.SetOutline(Rect(0, 0, 200, 100));
  platform.AddInterestZone(Rect(80, 0, 120, 100));
  CTrackPointBuffer samples;
  for (int i = 0; i <= 40; ++i) {
    // The 41 samples run from x = 10 to 10 + 4 * 40 = 170 along y = 50, straight through the zone
    // at 80 to 120.
    const int x = 10 + 4 * i;
    CTrackRecord::AddPoint(samples, static_cast<float>(i) / 15.0f, 0, x, 50, 0, x, 50, 0, 0, 0,
                           x - 2, 48, x + 2, 52, 16, 0);
  }
  cv::Mat image(100, 200, CV_8UC3);
  ASSERT_TRUE(CTrackRecord::DrawTrack(image, samples, &platform));
  // at() takes row before column, so this is the pixel x = 40, y = 50.
  EXPECT_EQ(image.at<cv::Vec3b>(50, 40), cv::Vec3b(0, 255, 0));       // drawn
  EXPECT_EQ(image.at<cv::Vec3b>(50, 100), cv::Vec3b(255, 255, 255));  // in the interest zone
  EXPECT_EQ(image.at<cv::Vec3b>(50, 150), cv::Vec3b(0, 255, 0));
  EXPECT_EQ(image.at<cv::Vec3b>(47, 10), cv::Vec3b(0, 0, 255));   // start dot, under the line
  EXPECT_EQ(image.at<cv::Vec3b>(50, 170), cv::Vec3b(255, 0, 0));  // end dot
}
