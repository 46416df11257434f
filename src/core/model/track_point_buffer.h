// CTrackPointBuffer: the samples of the one track being recorded, replayed,
// drawn or analysed. Room for 45000 samples is made once; a full buffer doubles
// and never shrinks, so appending costs no allocation until it is full.
//
// No lock: one thread at a time.
//
// The stored image of a track's samples (TrackSet) is a signed 32-bit
// little-endian count N followed by N 40-byte samples, 4 + 40 N bytes in all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/model/track_point.h"

namespace kestrova {

class CTrackPointBuffer {
 public:
  static constexpr int kInitialCapacity = 45000;

  CTrackPointBuffer();
  ~CTrackPointBuffer();
  CTrackPointBuffer(const CTrackPointBuffer&) = delete;
  CTrackPointBuffer& operator=(const CTrackPointBuffer&) = delete;

  // The sample's index, or -1 when the buffer cannot grow any further.
  int Add(const TrackPoint::Words& words);
  int Add(const TrackPoint& point);
  // Doubles the capacity, keeping every sample. False (nothing changed) when
  // twice the capacity would not fit an int.
  bool Grow();

  // Null when i is not in 0..count-1.
  const TrackPoint* GetAt(int i) const;
  int GetCount() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  // Valid until the next Add.
  const TrackPoint* GetData() const { return m_samples.get(); }
  // Count 0; capacity and array kept.
  void Clear() { m_count = 0; }
  // Index of the first sample whose time is greater than t, or -1.
  int FindFirstAfter(float t) const;

  // The TrackSet image of the samples in use.
  std::vector<std::uint8_t> ToTrackSet() const;
  // Replaces the samples by those of a TrackSet image. A damaged image (shorter
  // than 4 bytes, a negative count, or a length that disagrees with the count)
  // is refused with a reason, and the buffer keeps what it held.
  bool FromTrackSet(const std::uint8_t* data, std::size_t length, std::string* error = nullptr);
  // The refusals of FromTrackSet that the image alone decides (all but a
  // count too large for any buffer), without decoding it.
  static bool CheckTrackSet(const std::uint8_t* data, std::size_t length,
                            std::string* error = nullptr);

 private:
  int m_capacity = kInitialCapacity;
  std::unique_ptr<TrackPoint[]> m_samples;
  int m_count = 0;
};

}  // namespace kestrova
