/*
 * Builds metric records and turns them into and out of a fixed 128-byte image. The zone start
 * state is laid over the arena's. The two byte functions mirror each other: the name goes across
 * as raw bytes and everything after it as 32-bit words, floats and integers alike.
 */
#include "core/model/zone_metrics.h"

#include <bit>
#include <cstring>

#include "core/model/fixed_text.h"

namespace kestrova {

namespace {

// (128 - 52) / 4 = 19 words; every field after the name must stay four bytes wide.
constexpr std::size_t kWordsAfterName = (ZoneMetrics::kBytes - ZoneMetrics::kNameSize) / 4;

}  // namespace

ZoneMetrics ZoneMetrics::Arena(std::string_view name) {
  ZoneMetrics m;
  // Must come before SetName, as it would wipe the name.
  std::memset(&m, 0, sizeof m);
  m.SetName(name);
  return m;
}

ZoneMetrics ZoneMetrics::Zone(std::string_view name) {
  ZoneMetrics m = Arena(name);
  m.Latency = -1.0f;
  m.InZone = -1;
  // Extremes this far out let a plain comparison take the first ordinary duration for both.
  m.MaxVisitDuration = -10000.0f;
  m.MinVisitDuration = 10000.0f;
  m.FirstLeaveTime = -1.0f;
  m.LatencyDistance = -1.0f;
  m.Reserved2 = -1.0f;
  return m;
}

void ZoneMetrics::SetName(std::string_view name) { CopyToFixedField(ZoneName, kNameSize, name); }

std::string ZoneMetrics::GetName() const { return ReadFixedField(ZoneName, kNameSize); }

bool ZoneMetrics::HasSameName(const ZoneMetrics& other) const {
  return std::strncmp(ZoneName, other.ZoneName, kNameSize) == 0;
}

void ZoneMetrics::WriteBytes(std::uint8_t* out) const {
  std::memcpy(out, ZoneName, kNameSize);
  const auto* raw = reinterpret_cast<const std::uint8_t*>(this) + kNameSize;
  for (std::size_t i = 0; i < kWordsAfterName; ++i) {
    std::uint32_t w;
    std::memcpy(&w, raw + 4 * i, 4);
    // Shifting fixes the byte order on any host: 0x11223344 is stored as 44 33 22 11.
    for (int b = 0; b < 4; ++b)
      out[kNameSize + 4 * i + static_cast<std::size_t>(b)] =
          static_cast<std::uint8_t>(w >> (8 * b));
  }
}

ZoneMetrics ZoneMetrics::ReadBytes(const std::uint8_t* in) {
  ZoneMetrics m;
  std::memcpy(m.ZoneName, in, kNameSize);
  // An image may fill all 52 bytes without a NUL, so the last one is overwritten.
  m.ZoneName[kNameSize - 1] = '\0';
  auto* raw = reinterpret_cast<std::uint8_t*>(&m) + kNameSize;
  for (std::size_t i = 0; i < kWordsAfterName; ++i) {
    std::uint32_t w = 0;
    for (int b = 0; b < 4; ++b)
      w |= static_cast<std::uint32_t>(in[kNameSize + 4 * i + static_cast<std::size_t>(b)])
           << (8 * b);
    std::memcpy(raw + 4 * i, &w, 4);
  }
  return m;
}

}  // namespace kestrova
