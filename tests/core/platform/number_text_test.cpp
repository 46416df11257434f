/*
 * Verifies that numbers are formatted and parsed with a decimal point even while the C locale uses
 * a comma. The fixture puts a German locale in force and proves it with snprintf before each test,
 * then restores the former one. Formatting is compared with printf's results, and parsing covers
 * strict functions, lenient ones and the check for typed input.
 */
#include "core/platform/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace kestrova {
namespace {

// Everything here must give the same texts whatever the C locale says.
class NumberTextUnderGermanLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string because a later setlocale call may overwrite the returned text. It is
    // set before the first assertion, as TearDown also runs when SetUp fails.
    old_ = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "de_DE.UTF-8 is not generated on this machine (test.sh does it)";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", 1.25);
    ASSERT_STREQ(buf, "1,25") << "the locale is not in force";
  }
  void TearDown() override { std::setlocale(LC_ALL, old_.c_str()); }
  std::string old_;
};

TEST_F(NumberTextUnderGermanLocale, Formats) {
  EXPECT_EQ(FormatInt(-42), "-42");
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatFloat2(1.245), "1.25");  // binary 1.245 lies above: printf rounds the same way
  // The sign survives although the value rounds to zero.
  EXPECT_EQ(FormatFloat2(-0.004), "-0.00");
  EXPECT_EQ(FormatFloat2(1234567.0), "1234567.00");
  EXPECT_EQ(FormatFloat6(0.1), "0.100000");
  EXPECT_EQ(FormatGeneral(0.5), "0.5");
  EXPECT_EQ(FormatGeneral(100000.0), "100000");
  // Six significant digits are kept: 100000 still fits, while 1000000 needs seven and turns to
  // exponent form.
  EXPECT_EQ(FormatGeneral(1e6), "1e+06");
  EXPECT_EQ(FormatGeneral(1.0 / 3.0), "0.333333");
}

TEST_F(NumberTextUnderGermanLocale, MatchesPrintfInTheCLocale) {
  // snprintf needs the C locale here to write a point; TearDown restores the former locale.
  std::setlocale(LC_ALL, "C");
  // 1.005 and 2.675 have binary values just below the written ones, so two decimals give 1.00 and
  // 2.67.
  const double values[] = {0.0, 1.005, 2.675, -3.14159, 12345.678, 1e-7, 6.02e23};
  for (double v : values) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    EXPECT_EQ(FormatFloat2(v), buf) << v;
    std::snprintf(buf, sizeof buf, "%f", v);
    EXPECT_EQ(FormatFloat6(v), buf) << v;
    std::snprintf(buf, sizeof buf, "%g", v);
    EXPECT_EQ(FormatGeneral(v), buf) << v;
  }
}

TEST_F(NumberTextUnderGermanLocale, Parses) {
  EXPECT_EQ(ParseDouble("1.25").value(), 1.25);
  EXPECT_EQ(ParseDouble(" -0.5 ").value(), -0.5);
  EXPECT_EQ(ParseDouble("+3").value(), 3.0);
  EXPECT_FALSE(ParseDouble("1,25").has_value());
  EXPECT_FALSE(ParseDouble("").has_value());
  EXPECT_FALSE(ParseDouble("1.5x").has_value());
  EXPECT_EQ(ParseInt("17").value(), 17);
  EXPECT_FALSE(ParseInt("1.5").has_value());
  // A number too large for the result type gives no value instead of a clipped one.
  EXPECT_FALSE(ParseInt("99999999999999999999").has_value());
  // AtoF and AtoI skip leading blanks, take the longest numeric start and give 0 when there is
  // none, where the Parse functions refuse the whole text.
  EXPECT_EQ(AtoF("  2.5abc"), 2.5);
  EXPECT_EQ(AtoF("-.5"), -0.5);
  EXPECT_EQ(AtoF("abc"), 0.0);
  EXPECT_EQ(AtoI(" 12px"), 12);
  EXPECT_EQ(AtoI("-7"), -7);
  EXPECT_EQ(AtoI(""), 0);
  // What a numeric field takes, whole and while it is typed.
  struct Typed {
    const char* text;
    // whole means a finished number; partial means a text that typing could still complete. "-" is
    // only partial, and " 7 " only whole, since blanks are not accepted while typing.
    bool whole, partial;
  } typed[] = {{"25.3", true, true},  {"-0.5", true, true},  {".5", true, true},
               {" 7 ", true, false},  {"12.", true, true},   {"", false, true},
               {"-", false, true},    {"-.", false, true},   {"25.3.1", false, false},
               {"1e5", false, false}, {"inf", false, false}, {"1,5", false, false},
               {"--1", false, false}, {"+1", false, false}};
  for (const Typed& t : typed) {
    EXPECT_EQ(IsPlainDecimal(t.text), t.whole) << t.text;
    EXPECT_EQ(IsPlainDecimal(t.text, true), t.partial) << t.text;
  }
  // A formatted value reads back exactly enough.
  EXPECT_EQ(ParseDouble(FormatFloat2(1.25)).value(), 1.25);
}

}  // namespace
}  // namespace kestrova
