#include "core/acquisition/detected_point.h"

#include <gtest/gtest.h>

#include "core/model/track_point_buffer.h"

namespace kestrova {
namespace {

// Every field of the detection lands in its own field of the sample: a value
// that differs from all the others shows any two swapped.
TEST(DetectedPointTest, EveryFieldOfTheDetectionReachesItsFieldOfTheSample) {
  QV_MouseTarget t{};
  t.fActivity = 0.25f;
  t.nLeft = 1;
  t.nTop = 2;
  t.nCenterX = 3;
  t.nCenterY = 4;
  t.nRight = 5;
  t.nBottom = 6;
  t.nReserved1 = 7;
  t.nHeadX = 8;
  t.nHeadY = 9;
  t.nTailX = 10;
  t.nTailY = 11;
  t.nReserved2 = 12;
  t.nArea = 70000;
  t.nReserved3 = 14;
  CTrackPointBuffer samples;
  ASSERT_EQ(AddDetectedPoint(samples, 1.5f, t), 0);
  const TrackPoint& p = *samples.GetAt(0);
  EXPECT_FLOAT_EQ(p.time, 1.5f);
  EXPECT_FLOAT_EQ(p.activity, 0.25f);
  EXPECT_EQ(p.left, 1);
  EXPECT_EQ(p.top, 2);
  EXPECT_EQ(p.centreX, 3);
  EXPECT_EQ(p.centreY, 4);
  EXPECT_EQ(p.right, 5);
  EXPECT_EQ(p.bottom, 6);
  EXPECT_EQ(p.value1, 7);
  EXPECT_EQ(p.headX, 8);
  EXPECT_EQ(p.headY, 9);
  EXPECT_EQ(p.tailX, 10);
  EXPECT_EQ(p.tailY, 11);
  EXPECT_EQ(p.value2, 12);
  EXPECT_EQ(p.area, 70000);  // the area is not cut to 16 bits
  EXPECT_EQ(p.value3, 14);
}

}  // namespace
}  // namespace kestrova
