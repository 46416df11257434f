/*
 * Holds the allowed ranges of the numeric settings and turns a value outside them into a message;
 * an empty string means the value is accepted. RangeOf and TextOf are parallel switches over
 * Field, so a new field needs a case in both.
 */
#include "pages/workbench/number_field_rules.h"

#include "core/platform/number_text.h"

namespace kestrova {
namespace {

struct FieldText {
  const char* name;
  const char* unit;
};

FieldText TextOf(CNumberFieldRules::Field field) {
  using Field = CNumberFieldRules::Field;
  switch (field) {
    case Field::AreaThreshold:
      return {"面积阈值", "%"};
    case Field::ImmobilitySpeed:
      return {"静止速度", "mm/s"};
    case Field::StartDelay:
      return {"延迟开始", "秒"};
    case Field::TestDuration:
      return {"测试时长", "秒"};
    case Field::MouseSize:
      return {"动物尺寸", "像素"};
    case Field::SegmentStart:
      return {"开始时间", "秒"};
  }
  return {"", ""};
}

std::string OutOfRange(const char* name, CNumberFieldRules::Range range, const char* unit) {
  return std::string(name) + "应在" + FormatInt(range.min) + "到" + FormatInt(range.max) + unit +
         "之间";
}

}  // namespace

CNumberFieldRules::Range CNumberFieldRules::RangeOf(Field field) {
  switch (field) {
    case Field::AreaThreshold:
      return {1, 100};  // a share of the animal's box: more than all of it is never inside
    case Field::ImmobilitySpeed:
      return {0, 1000};  // faster than any rodent walks makes the whole test immobile
    case Field::StartDelay:
      return {0, 3600};
    case Field::TestDuration:
      return {1, 86400};
    case Field::MouseSize:
      return {0, 10000};
    case Field::SegmentStart:
      return {0, 86400};
  }
  return {0, 0};
}

// Both bounds are allowed: for AreaThreshold 100 passes and 101 gives 面积阈值应在1到100%之间.
std::string CNumberFieldRules::Check(Field field, long long value) {
  const Range range = RangeOf(field);
  if (value >= range.min && value <= range.max) return {};
  const FieldText text = TextOf(field);
  return OutOfRange(text.name, range, text.unit);
}

// Reports the first problem found: ranges, then the order within each pair, then the maxima. Four
// zeros pass the first two and fail the last with 最大宽度应在1到10000像素之间.
std::string CNumberFieldRules::CheckMouseSize(const std::array<int, 4>& size) {
  const char* names[4] = {"最小宽度", "最大宽度", "最小高度", "最大高度"};
  const Range range = RangeOf(Field::MouseSize);
  for (int i = 0; i < 4; ++i)
    if (size[i] < range.min || size[i] > range.max) return OutOfRange(names[i], range, "像素");
  // Steps over minimum and maximum pairs: i = 0 compares the widths, i = 2 the heights. Equal
  // values pass.
  for (int i = 0; i < 4; i += 2) {
    if (size[i] > size[i + 1])
      return std::string(names[i]) + "(" + FormatInt(size[i]) + ")不能大于" + names[i + 1] + "(" +
             FormatInt(size[i + 1]) + ")";
  }
  // A maximum of 0 lets no animal through.
  for (int i = 1; i < 4; i += 2)
    if (size[i] < 1) return OutOfRange(names[i], {1, range.max}, "像素");
  return {};
}

// The start is checked first, so a bad start is what gets reported. An end equal to the start is
// refused: start 10 needs an end of at least 11.
std::string CNumberFieldRules::CheckTimeSegment(long long start, long long end) {
  if (std::string message = Check(Field::SegmentStart, start); !message.empty()) return message;
  if (end <= start) return "结束时间应大于开始时间(" + FormatInt(start) + "秒)";
  return {};
}

}  // namespace kestrova
