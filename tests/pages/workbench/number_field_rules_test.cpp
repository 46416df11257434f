// The ranges of the workbench's number fields: each bound on both sides, and
// the message that names the range.
#include "pages/workbench/number_field_rules.h"

#include <gtest/gtest.h>

namespace kestrova::test {
namespace {

using Field = CNumberFieldRules::Field;

// Bounds are inclusive: 1 and 100 pass for the area threshold while 0 and 150 do not. An empty
// string means the value is taken, so callers test the message rather than a flag.
TEST(NumberFieldRules, EachFieldTakesItsRangeAndNamesItWhenRefusing) {
  struct Case {
    Field field;
    long long value;
    std::string message;  // "" when taken
  } cases[] = {
      {Field::AreaThreshold, 1, ""},
      {Field::AreaThreshold, 100, ""},
      {Field::AreaThreshold, 0, "面积阈值应在1到100%之间"},
      {Field::AreaThreshold, 150, "面积阈值应在1到100%之间"},
      {Field::AreaThreshold, 100000, "面积阈值应在1到100%之间"},
      {Field::ImmobilitySpeed, 0, ""},
      {Field::ImmobilitySpeed, 1000, ""},
      {Field::ImmobilitySpeed, 1001, "静止速度应在0到1000mm/s之间"},
      {Field::ImmobilitySpeed, 999999999, "静止速度应在0到1000mm/s之间"},
      {Field::StartDelay, 0, ""},
      {Field::StartDelay, 3600, ""},
      {Field::StartDelay, 3601, "延迟开始应在0到3600秒之间"},
      {Field::TestDuration, 0, "测试时长应在1到86400秒之间"},
      {Field::TestDuration, 1, ""},
      {Field::TestDuration, 86400, ""},
      {Field::TestDuration, 86401, "测试时长应在1到86400秒之间"},
      {Field::SegmentStart, -1, "开始时间应在0到86400秒之间"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CNumberFieldRules::Check(c.field, c.value), c.message)
        << static_cast<int>(c.field) << " " << c.value;
}

TEST(NumberFieldRules, SizeLimitsNeedEachMinimumAtMostItsMaximum) {
  // The array order is minimum width, maximum width, minimum height, maximum height, as 350 before
  // 300 and 40 before 30 show in their messages. A minimum equal to its maximum passes, and a
  // minimum may be 0. With widths 0 and 0 the order holds, but a maximum width must be at least 1.
  struct Case {
    std::array<int, 4> size;
    std::string message;
  } cases[] = {
      {{10, 300, 10, 300}, ""},
      {{0, 1, 0, 1}, ""},
      {{20, 20, 5, 5}, ""},
      {{350, 300, 10, 300}, "最小宽度(350)不能大于最大宽度(300)"},
      {{10, 300, 40, 30}, "最小高度(40)不能大于最大高度(30)"},
      {{0, 0, 10, 300}, "最大宽度应在1到10000像素之间"},
      {{10, 300, 10, 10001}, "最大高度应在0到10000像素之间"},
  };
  for (const Case& c : cases) EXPECT_EQ(CNumberFieldRules::CheckMouseSize(c.size), c.message);
}

// The end must be strictly later: 30 to 31 passes, 0 to 0 does not. A start of -5 is refused for
// its range although the end follows it.
TEST(NumberFieldRules, ATimeSegmentEndsAfterItStarts) {
  EXPECT_EQ(CNumberFieldRules::CheckTimeSegment(0, 60), "");
  EXPECT_EQ(CNumberFieldRules::CheckTimeSegment(30, 31), "");
  EXPECT_EQ(CNumberFieldRules::CheckTimeSegment(90, 30), "结束时间应大于开始时间(90秒)");
  EXPECT_EQ(CNumberFieldRules::CheckTimeSegment(0, 0), "结束时间应大于开始时间(0秒)");
  EXPECT_EQ(CNumberFieldRules::CheckTimeSegment(-5, 10), "开始时间应在0到86400秒之间");
}

}  // namespace
}  // namespace kestrova::test
