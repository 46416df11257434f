// ZoneMetrics: the 128-byte metric record of the whole arena or of one zone,
// also the layout one TrackAnalyze row is written from and read into. Times
// are seconds; distances are pixels while the sums run and millimetres once
// finalised; speeds mm/s; rates percent. -1 marks a latency or first leave
// time that has not happened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

struct ZoneMetrics {
  static constexpr std::size_t kNameSize = 52;  // at most 51 bytes and a NUL
  static constexpr std::size_t kBytes = 128;

  char ZoneName[kNameSize];
  float Duration;
  float Distance;
  std::int32_t Visits;
  float Latency;
  float Speed;
  float Immobility;
  std::int32_t InZone;  // -1 outside, 0 inside but not validly entered, 1 entered; not stored
  std::int32_t Reserved1;
  float MaxSpeed;  // arena record only
  float DistanceRate;
  float DurationRate;
  float StillDurationRate;
  float MaxVisitDuration;  // -10000 while no visit was closed
  float MinVisitDuration;  // 10000 while no visit was closed
  float FirstLeaveTime;
  float LatencyDistance;
  float Reserved2;  // -1 in zone records, 0 in the arena record; not stored
  float StruggleDuration;
  float SwimmingDuration;

  // All zero with the name: the arena's start state.
  static ZoneMetrics Arena(std::string_view name);
  // All zero with the name and the start values of a zone.
  static ZoneMetrics Zone(std::string_view name);

  // The name is cut between characters to 51 GBK bytes.
  void SetName(std::string_view name);
  std::string GetName() const;
  // Whether both records carry the same name, compared as stored.
  bool HasSameName(const ZoneMetrics& other) const;

  // Explicit little-endian image of the 128 bytes.
  void WriteBytes(std::uint8_t* out) const;
  static ZoneMetrics ReadBytes(const std::uint8_t* in);
};

static_assert(sizeof(ZoneMetrics) == ZoneMetrics::kBytes);
static_assert(offsetof(ZoneMetrics, Duration) == 52);
static_assert(offsetof(ZoneMetrics, InZone) == 76);
static_assert(offsetof(ZoneMetrics, MaxSpeed) == 84);
static_assert(offsetof(ZoneMetrics, MaxVisitDuration) == 100);
static_assert(offsetof(ZoneMetrics, Reserved2) == 116);
static_assert(offsetof(ZoneMetrics, SwimmingDuration) == 124);

}  // namespace kestrova
