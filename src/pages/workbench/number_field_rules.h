// CNumberFieldRules: the values the workbench's number fields take, in one
// place. A value outside its range gives no meaningful result (an area
// threshold above 100 % finds no entry while the time in the zone is still
// credited, a minimum width above the maximum finds no animal, a test of 0 s
// measures nothing), so it is refused with a message that names the range,
// and the field keeps its old value.
#pragma once

#include <array>
#include <string>

namespace kestrova {

class CNumberFieldRules {
 public:
  enum class Field {
    AreaThreshold,    // 面积阈值, percent
    ImmobilitySpeed,  // 静止速度, mm/s
    StartDelay,       // 延迟开始, s
    TestDuration,     // 测试时长, s
    MouseSize,        // each of the four size limits, pixels
    SegmentStart,     // a time segment's start, s
  };
  struct Range {
    long long min;
    long long max;
  };

  static Range RangeOf(Field field);
  // "" when the value lies in its field's range, else the message naming it.
  static std::string Check(Field field, long long value);
  // The four size limits (width min, max, height min, max): each in its range
  // and no minimum above its maximum.
  static std::string CheckMouseSize(const std::array<int, 4>& size);
  // A time segment: its start in range and its end after its start.
  static std::string CheckTimeSegment(long long start, long long end);
};

}  // namespace kestrova
