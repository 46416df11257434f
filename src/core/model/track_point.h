// TrackPoint: one detected sample of a track, 40 bytes. The same 40 bytes, as
// ten little-endian 32-bit words, are the unit of a stored track's samples, so
// the field order and widths below are a file format and must not change.
//
// Coordinates are 16-bit: a value from the detector is cut to its low 16 bits
// when the sample is made (70000 becomes 4464).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kestrova {

struct TrackPoint {
  static constexpr std::size_t kWords = 10;
  static constexpr std::size_t kBytes = 40;
  using Words = std::array<std::uint32_t, kWords>;

  float time = 0.0f;      // seconds since the test started
  float activity = 0.0f;  // the detector's activity value
  std::int16_t centreX = 0;
  std::int16_t centreY = 0;
  std::int16_t value1 = 0;  // stored only
  std::int16_t headX = 0;
  std::int16_t headY = 0;
  std::int16_t tailX = 0;   // stored only
  std::int16_t tailY = 0;   // stored only
  std::int16_t value2 = 0;  // stored only
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
  std::int32_t area = 0;
  std::int32_t value3 = 0;  // stored only

  // The ten words in stored order: each pair of 16-bit fields shares a word,
  // the first of the pair in the low half.
  Words ToWords() const;
  static TrackPoint FromWords(const Words& words);

  // Explicit little-endian image, whatever the host's byte order.
  void WriteBytes(std::uint8_t* out) const;
  static TrackPoint ReadBytes(const std::uint8_t* in);

  // Packs the detector's twelve ints as stored (each cut to 16 bits).
  static TrackPoint Make(float time, float activity, int centreX, int centreY, int value1,
                         int headX, int headY, int tailX, int tailY, int value2, int left, int top,
                         int right, int bottom, int area, int value3);

  friend bool operator==(const TrackPoint&, const TrackPoint&) = default;
};

static_assert(sizeof(TrackPoint) == TrackPoint::kBytes, "TrackPoint is a stored 40-byte record");

// Low 16 bits of an int, as a signed 16-bit value (two's complement wrap).
inline std::int16_t Low16(int value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

}  // namespace kestrova
