/*
 * Holds track samples in one growing array and converts them to and from the stored image. Both
 * Add overloads end in the same append, which grows the array when it is full. Loading checks the
 * whole image before it touches a sample and sets the count last, so a refused image leaves the
 * current samples in place.
 */
#include "core/model/track_point_buffer.h"

#include <algorithm>
#include <climits>

#include "core/platform/number_text.h"

namespace kestrova {

CTrackPointBuffer::CTrackPointBuffer()
    : m_samples(std::make_unique<TrackPoint[]>(static_cast<std::size_t>(kInitialCapacity))) {}

CTrackPointBuffer::~CTrackPointBuffer() = default;

bool CTrackPointBuffer::Grow() {
  // Tested before doubling, which could overflow an int. Starting from 45000, the doubling ends at
  // 1474560000.
  if (m_capacity > INT_MAX / 2) return false;
  const int capacity = m_capacity * 2;
  // The new array is made before anything changes, so a failed allocation leaves the buffer
  // intact. Once it replaces the old one, pointers from GetAt and GetData are stale.
  auto samples = std::make_unique<TrackPoint[]>(static_cast<std::size_t>(capacity));
  std::copy(m_samples.get(), m_samples.get() + m_count, samples.get());
  m_samples = std::move(samples);
  m_capacity = capacity;
  return true;
}

int CTrackPointBuffer::Add(const TrackPoint& point) {
  if (m_count == m_capacity && !Grow()) return -1;
  m_samples[static_cast<std::size_t>(m_count)] = point;
  return m_count++;
}

int CTrackPointBuffer::Add(const TrackPoint::Words& words) {
  return Add(TrackPoint::FromWords(words));
}

const TrackPoint* CTrackPointBuffer::GetAt(int i) const {
  if (i < 0 || i >= m_count) return nullptr;
  return &m_samples[static_cast<std::size_t>(i)];
}

// A plain scan, so the times need not be sorted. With times 1, 2, 2, 3 and t = 2 the result is
// index 3.
int CTrackPointBuffer::FindFirstAfter(float t) const {
  for (int i = 0; i < m_count; ++i) {
    if (m_samples[static_cast<std::size_t>(i)].time > t) return i;
  }
  return -1;
}

std::vector<std::uint8_t> CTrackPointBuffer::ToTrackSet() const {
  const std::size_t n = static_cast<std::size_t>(m_count);
  // Three samples take 124 bytes; an empty buffer still gives four zero bytes, which FromTrackSet
  // accepts as no samples.
  std::vector<std::uint8_t> image(4 + TrackPoint::kBytes * n);
  const auto count = static_cast<std::uint32_t>(m_count);
  for (int b = 0; b < 4; ++b)
    image[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(count >> (8 * b));
  for (std::size_t i = 0; i < n; ++i)
    m_samples[i].WriteBytes(image.data() + 4 + TrackPoint::kBytes * i);
  return image;
}

namespace {

// The signed little-endian count at the head of a TrackSet image.
std::int32_t StoredCount(const std::uint8_t* data) {
  const std::uint32_t raw =
      static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
      (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
  return static_cast<std::int32_t>(raw);
}

}  // namespace

bool CTrackPointBuffer::CheckTrackSet(const std::uint8_t* data, std::size_t length,
                                      std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (data == nullptr || length < 4) return fail("轨迹坐标数据不完整");
  const std::int32_t n = StoredCount(data);
  if (n < 0) return fail("轨迹坐标数目无效: " + FormatInt(n));
  // Dividing the length, instead of multiplying the count, cannot overflow. For 130 bytes, 126 /
  // 40 is 3 with 6 left over, so a count of 3 is refused.
  if ((length - 4) / TrackPoint::kBytes != static_cast<std::size_t>(n) ||
      (length - 4) % TrackPoint::kBytes != 0) {
    return fail("轨迹坐标数目 " + FormatInt(n) + " 与数据长度不符");
  }
  return true;
}

bool CTrackPointBuffer::FromTrackSet(const std::uint8_t* data, std::size_t length,
                                     std::string* error) {
  if (!CheckTrackSet(data, length, error)) return false;
  const std::int32_t n = StoredCount(data);
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // A count of 100000 takes two doublings, from 45000 to 180000. Grow keeps the old samples, so a
  // refusal here loses none.
  while (m_capacity < n) {
    if (!Grow()) return fail("轨迹坐标过多");
  }
  for (std::int32_t i = 0; i < n; ++i) {
    m_samples[static_cast<std::size_t>(i)] =
        TrackPoint::ReadBytes(data + 4 + TrackPoint::kBytes * static_cast<std::size_t>(i));
  }
  m_count = n;
  return true;
}

}  // namespace kestrova
