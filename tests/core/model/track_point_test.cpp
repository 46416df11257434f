/*
 * Pins the stored form of a track sample and the buffer that holds samples. A sample goes to ten
 * 32-bit words or 40 little-endian bytes and back without loss, with coordinates cut to 16 bits.
 * The buffer hands out indexes from Add, answers out-of-range lookups with null, and writes or
 * reads all its samples as one byte image, which it takes over completely or not at all.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/model/track_point.h"
#include "core/model/track_point_buffer.h"

using namespace kestrova;

namespace {

// The positions derive from x and y with different offsets, so comparing whole samples also
// notices swapped fields.
TrackPoint Sample(float t, int x, int y) {
  return TrackPoint::Make(t, 0.5f, x, y, 7, x + 1, y + 1, x - 1, y - 1, 8, x - 5, y - 5, x + 5,
                          y + 5, 100, 9);
}

}  // namespace

TEST(TrackPointTest, WordsFollowTheStoredLayout) {
  const TrackPoint p =
      TrackPoint::Make(1.5f, 0.25f, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 1234, -5);
  const TrackPoint::Words w = p.ToWords();
  float t;
  // Copies the bit pattern, because word 0 holds the float's raw bits and not a converted number.
  std::memcpy(&t, &w[0], 4);
  EXPECT_EQ(t, 1.5f);
  EXPECT_EQ(w[2], 10u | (20u << 16));    // centre x low, centre y high
  EXPECT_EQ(w[3], 30u | (40u << 16));    // detector value, head x
  EXPECT_EQ(w[4], 50u | (60u << 16));    // head y, tail x
  EXPECT_EQ(w[5], 70u | (80u << 16));    // tail y, detector value
  EXPECT_EQ(w[6], 90u | (100u << 16));   // box left, top
  EXPECT_EQ(w[7], 110u | (120u << 16));  // box right, bottom
  EXPECT_EQ(w[8], 1234u);
  // -5 as a 32-bit two's complement word.
  EXPECT_EQ(w[9], 0xFFFFFFFBu);
  EXPECT_EQ(TrackPoint::FromWords(w), p);

  std::uint8_t bytes[40];
  p.WriteBytes(bytes);
  // Word 2 starts at byte 2 * 4 = 8, so the low half (centre x) is at 8 and the high half (centre
  // y) at 10.
  EXPECT_EQ(bytes[8], 10);  // little-endian whatever the host
  EXPECT_EQ(bytes[10], 20);
  // Word 8 starts at byte 32; 1234 is 0x04D2, so 0xD2 comes first and 0x04 next.
  EXPECT_EQ(bytes[32], 1234 & 0xFF);
  EXPECT_EQ(bytes[33], 1234 >> 8);
  EXPECT_EQ(TrackPoint::ReadBytes(bytes), p);
}

// Values beyond 16 bits keep their low 16 bits and are read as signed: 70000 becomes 4464, 32768
// becomes -32768 and -32769 becomes 32767. They are not clamped to the nearest limit.
TEST(TrackPointTest, CoordinatesWrapToSixteenBits) {
  const TrackPoint p =
      TrackPoint::Make(0, 0, 70000, -70000, 0, 32768, -32769, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(p.centreX, 70000 - 65536);
  EXPECT_EQ(p.centreY, -70000 + 65536);
  EXPECT_EQ(p.headX, -32768);
  EXPECT_EQ(p.headY, 32767);
  EXPECT_EQ(p.ToWords()[2] & 0xFFFFu, 70000u & 0xFFFFu);
}

TEST(TrackPointBufferTest, GrowsByDoublingAndKeepsSamples) {
  CTrackPointBuffer buffer;
  EXPECT_EQ(buffer.GetCapacity(), 45000);
  EXPECT_EQ(buffer.GetAt(0), nullptr);
  for (int i = 0; i < 45000; ++i)
    ASSERT_EQ(buffer.Add(Sample(static_cast<float>(i), i % 600, i % 400)), i);
  EXPECT_EQ(buffer.GetCapacity(), 45000);
  // A lookup is bounded by the number of samples: index 45000 is one past the last.
  EXPECT_EQ(buffer.GetAt(45000), nullptr);
  // The 45001st sample is the first that does not fit, so this Add doubles the capacity; the
  // samples stored before must survive it.
  EXPECT_EQ(buffer.Add(Sample(45000.0f, 1, 2)), 45000);
  EXPECT_EQ(buffer.GetCapacity(), 90000);
  ASSERT_NE(buffer.GetAt(44999), nullptr);
  EXPECT_EQ(*buffer.GetAt(44999), Sample(44999.0f, 44999 % 600, 44999 % 400));
  EXPECT_EQ(buffer.GetAt(45000)->centreY, 2);
  EXPECT_EQ(buffer.GetAt(-1), nullptr);
}

// Clear resets the count but not the storage: old samples become unreachable, and the next Add
// writes index 0 at the same address.
TEST(TrackPointBufferTest, ClearKeepsTheArray) {
  CTrackPointBuffer buffer;
  buffer.Add(Sample(0, 1, 1));
  buffer.Add(Sample(1, 2, 2));
  const TrackPoint* array = buffer.GetData();
  buffer.Clear();
  EXPECT_EQ(buffer.GetCount(), 0);
  EXPECT_EQ(buffer.GetAt(0), nullptr);
  EXPECT_EQ(buffer.Add(Sample(5, 3, 3)), 0);
  EXPECT_EQ(buffer.GetData(), array);
  EXPECT_EQ(buffer.GetAt(0)->centreX, 3);
}

TEST(TrackPointBufferTest, FindFirstAfter) {
  CTrackPointBuffer buffer;
  EXPECT_EQ(buffer.FindFirstAfter(0.0f), -1);
  for (int i = 0; i < 5; ++i) buffer.Add(Sample(static_cast<float>(i), 0, 0));
  EXPECT_EQ(buffer.FindFirstAfter(-1.0f), 0);
  EXPECT_EQ(buffer.FindFirstAfter(0.0f), 1);  // strictly greater
  // With times 0 to 4, the first one above 2.5 is 3, at index 3; nothing lies above 4, which gives
  // -1.
  EXPECT_EQ(buffer.FindFirstAfter(2.5f), 3);
  EXPECT_EQ(buffer.FindFirstAfter(4.0f), -1);
}

TEST(TrackPointBufferTest, TrackSetImageRoundTrips) {
  CTrackPointBuffer buffer;
  for (int i = 0; i < 3; ++i) buffer.Add(Sample(static_cast<float>(i) / 15.0f, 100 + i, 200 - i));
  const std::vector<std::uint8_t> image = buffer.ToTrackSet();
  // A 4-byte sample count, then 40 bytes for each sample: 124 bytes for three.
  ASSERT_EQ(image.size(), 4u + 40u * 3u);
  EXPECT_EQ(image[0], 3);
  EXPECT_EQ(image[1] | image[2] | image[3], 0);

  CTrackPointBuffer copy;
  ASSERT_TRUE(copy.FromTrackSet(image.data(), image.size()));
  ASSERT_EQ(copy.GetCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(*copy.GetAt(i), *buffer.GetAt(i));
}

TEST(TrackPointBufferTest, DamagedTrackSetIsRefusedAndKeepsTheSamples) {
  CTrackPointBuffer buffer;
  buffer.Add(Sample(0, 1, 1));
  std::vector<std::uint8_t> image = buffer.ToTrackSet();
  CTrackPointBuffer target;
  // Its centre x of 9 differs from the 1 in the images, so a partly applied load would show.
  target.Add(Sample(7, 9, 9));

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> longer = image;
  // Two samples would need 84 bytes; the image has 44.
  longer[0] = 2;  // claims two samples, holds one
  std::vector<std::uint8_t> negative = image;
  // Byte 3 is the top byte of the little-endian count, so 0x80 sets the sign bit.
  negative[3] = 0x80;
  std::vector<std::uint8_t> cut(image.begin(), image.end() - 1);
  const Case cases[] = {{"short header", {1, 0}},
                        {"count too large", longer},
                        {"negative count", negative},
                        {"truncated sample", cut}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(target.FromTrackSet(c.bytes.data(), c.bytes.size(), &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    ASSERT_EQ(target.GetCount(), 1) << c.what;
    EXPECT_EQ(target.GetAt(0)->centreX, 9) << c.what;
  }
}
