/*
 * Converts a sample between its fields, ten 32-bit words and 40 bytes. ToWords and FromWords
 * mirror each other field by field, and the byte methods go through them, so the layout is decided
 * by that one pair. Changing one of the two without the other would misread stored tracks.
 */
#include "core/model/track_point.h"

#include <bit>
#include <cstring>

namespace kestrova {

namespace {

std::uint32_t Pair(std::int16_t low, std::int16_t high) {
  // Going through uint16_t stops a negative low value from sign-extending over the high half:
  // Pair(-1, 2) is 0x0002FFFF.
  return static_cast<std::uint32_t>(static_cast<std::uint16_t>(low)) |
         (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16);
}

std::int16_t LowHalf(std::uint32_t w) { return static_cast<std::int16_t>(w & 0xFFFFu); }
std::int16_t HighHalf(std::uint32_t w) { return static_cast<std::int16_t>(w >> 16); }

}  // namespace

TrackPoint::Words TrackPoint::ToWords() const {
  // The floats are stored as their exact bits, not converted to whole numbers.
  return {std::bit_cast<std::uint32_t>(time),
          std::bit_cast<std::uint32_t>(activity),
          Pair(centreX, centreY),
          Pair(value1, headX),
          Pair(headY, tailX),
          Pair(tailY, value2),
          Pair(left, top),
          Pair(right, bottom),
          static_cast<std::uint32_t>(area),
          static_cast<std::uint32_t>(value3)};
}

TrackPoint TrackPoint::FromWords(const Words& w) {
  TrackPoint p;
  p.time = std::bit_cast<float>(w[0]);
  p.activity = std::bit_cast<float>(w[1]);
  p.centreX = LowHalf(w[2]);
  p.centreY = HighHalf(w[2]);
  p.value1 = LowHalf(w[3]);
  p.headX = HighHalf(w[3]);
  p.headY = LowHalf(w[4]);
  p.tailX = HighHalf(w[4]);
  p.tailY = LowHalf(w[5]);
  p.value2 = HighHalf(w[5]);
  p.left = LowHalf(w[6]);
  p.top = HighHalf(w[6]);
  p.right = LowHalf(w[7]);
  p.bottom = HighHalf(w[7]);
  p.area = static_cast<std::int32_t>(w[8]);
  p.value3 = static_cast<std::int32_t>(w[9]);
  return p;
}

// The caller provides room for 40 bytes. The lowest byte goes first, so the word 0x0002FFFF is
// written as FF FF 02 00.
void TrackPoint::WriteBytes(std::uint8_t* out) const {
  Words w = ToWords();
  for (std::size_t i = 0; i < kWords; ++i) {
    out[4 * i] = static_cast<std::uint8_t>(w[i]);
    out[4 * i + 1] = static_cast<std::uint8_t>(w[i] >> 8);
    out[4 * i + 2] = static_cast<std::uint8_t>(w[i] >> 16);
    out[4 * i + 3] = static_cast<std::uint8_t>(w[i] >> 24);
  }
}

TrackPoint TrackPoint::ReadBytes(const std::uint8_t* in) {
  Words w{};
  for (std::size_t i = 0; i < kWords; ++i) {
    // Each byte is widened before the shift, since one promoted to int and shifted by 24 could
    // reach the sign bit.
    w[i] = static_cast<std::uint32_t>(in[4 * i]) |
           (static_cast<std::uint32_t>(in[4 * i + 1]) << 8) |
           (static_cast<std::uint32_t>(in[4 * i + 2]) << 16) |
           (static_cast<std::uint32_t>(in[4 * i + 3]) << 24);
  }
  return FromWords(w);
}

TrackPoint TrackPoint::Make(float time, float activity, int centreX, int centreY, int value1,
                            int headX, int headY, int tailX, int tailY, int value2, int left,
                            int top, int right, int bottom, int area, int value3) {
  TrackPoint p;
  p.time = time;
  p.activity = activity;
  p.centreX = Low16(centreX);
  p.centreY = Low16(centreY);
  p.value1 = Low16(value1);
  p.headX = Low16(headX);
  p.headY = Low16(headY);
  p.tailX = Low16(tailX);
  p.tailY = Low16(tailY);
  p.value2 = Low16(value2);
  p.left = Low16(left);
  p.top = Low16(top);
  p.right = Low16(right);
  p.bottom = Low16(bottom);
  // Area and value3 keep all 32 bits, unlike the fields above, where a centreX of 40000 is stored
  // as -25536.
  p.area = area;
  p.value3 = value3;
  return p;
}

}  // namespace kestrova
