/*
 * Tests conversion between UTF-8, GBK and UTF-16, and the fitting of text into fields measured in
 * GBK bytes. Unconvertible or damaged input gives no value, and shortening never splits a
 * character.
 */
#include "core/platform/text_codec.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(TextCodec, GbkLengthCountsTwoBytesPerHanCharacter) {
  struct Case {
    // "A组-动物 1" has four single-byte characters and three Han characters: 4 + 3 * 2 = 10.
    const char* text;
    std::size_t bytes;
  } cases[] = {{"", 0}, {"abc", 3}, {"静止", 4}, {"A组-动物 1", 10}, {"平台轮廓图", 10}};
  for (const auto& c : cases) {
    auto len = GbkLength(c.text);
    ASSERT_TRUE(len.has_value()) << c.text;
    EXPECT_EQ(*len, c.bytes) << c.text;
  }
}

TEST(TextCodec, RefusesWhatGbkCannotHold) {
  std::string error;
  // Valid UTF-8, but a character for which GBK has no code.
  EXPECT_FALSE(Utf8ToGbk("emoji \xF0\x9F\x90\x80", &error).has_value());
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(GbkLength("\xF0\x9F\x90\x80").has_value());
  EXPECT_FALSE(GbkLength("\xC3").has_value());  // truncated UTF-8
  // Refused although 52 bytes would be ample: text that cannot be converted fits no field.
  EXPECT_FALSE(FitsGbkField("\xF0\x9F\x90\x80", 52));
}

TEST(TextCodec, CutsBetweenCharacters) {
  EXPECT_EQ(CutToGbkBytes("静止abc", 3), "静");  // never half a character
  EXPECT_EQ(CutToGbkBytes("静止abc", 4), "静止");
  EXPECT_EQ(CutToGbkBytes("静止abc", 5), "静止a");
  EXPECT_EQ(CutToGbkBytes("abc", 0), "");
  EXPECT_EQ(CutToGbkBytes("abc", 99), "abc");
  // 51 bytes fit a 52-byte field.
  std::string name(25, 'x');
  name += "动物";  // 25 + 4 = 29
  EXPECT_TRUE(FitsGbkField(name, 30));
  // One byte of the field must stay free, so 29 bytes need a field of 30.
  EXPECT_FALSE(FitsGbkField(name, 29));
}

TEST(TextCodec, RoundTripsThroughGbkAndUtf16) {
  const std::string text = "第一象限 Ruler 兴趣区域";
  auto gbk = Utf8ToGbk(text);
  ASSERT_TRUE(gbk);
  EXPECT_EQ(GbkToUtf8(*gbk).value(), text);
  auto u16 = Utf8ToUtf16(text);
  ASSERT_TRUE(u16);
  // Four Han characters, a space, five letters, a space and four Han characters, each one UTF-16
  // unit.
  EXPECT_EQ(u16->size(), 15u);
  EXPECT_EQ((*u16)[0], u'\u7B2C');
  EXPECT_EQ(Utf16ToUtf8(*u16).value(), text);
  EXPECT_FALSE(GbkToUtf8("\x81").has_value());  // lone lead byte
}

TEST(TextCodec, ValidatesUtf8) {
  EXPECT_TRUE(IsValidUtf8("静止"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(IsValidUtf8("\xE9\x9D"));      // truncated
}

}  // namespace
}  // namespace kestrova
