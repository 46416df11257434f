/*
 * Checks an INI text that is parsed from a string, built by writes, or bound to a file. Reading
 * ignores the case of section and key names, trims blanks, removes one pair of quotes and falls
 * back to a default. Writing keeps the lines and the sequence already there, and quotes a value
 * when plain text would not read back the same. Most tests work in memory through FromText and
 * GetText; Open adds a file that is saved as values are written. Numbers go through text too, so
 * they are checked under a foreign locale as well.
 */
#include "core/model/ini_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>

#include "core/model/german_locale.h"
#include "support/test_env.h"

namespace kestrova {
namespace {

// One lookup in one text. The label appears in the failure message, and "dflt" as the expected
// value means the default came back.
struct ReadCase {
  const char* what;
  const char* text;
  const char* section;
  const char* key;
  const char* expected;
};

TEST(IniFileTest, ReadsValuesByThePrivateProfileRules) {
  const ReadCase cases[] = {
      {"section and key case", "[zone]\r\nname=A\r\n", "Zone", "NAME", "A"},
      {"blanks around key and value", "[S]\r\n  k  =  a b  \r\n", "S", "k", "a b"},
      {"tabs trimmed", "[S]\r\nk=\tv\t\r\n", "S", "k", "v"},
      {"double quotes", "[S]\r\nk=\"x y\"\r\n", "S", "k", "x y"},
      {"single quotes", "[S]\r\nk='x'\r\n", "S", "k", "x"},
      {"one pair only", "[S]\r\nk=\"\"x\"\"\r\n", "S", "k", "\"x\""},
      {"unmatched quote kept", "[S]\r\nk=\"x\r\n", "S", "k", "\"x"},
      {"LF line ends", "[S]\nk=v\n", "S", "k", "v"},
      {"blanks around section", "  [ S ]  \r\nk=v\r\n", "S", "k", "v"},
      {"first section wins", "[S]\r\nk=1\r\n[s]\r\nk=2\r\n", "S", "k", "1"},
      {"first key wins", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", "1"},
      {"value with =", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
      {"key before any section ignored", "k=v\r\n[S]\r\n", "S", "k", "dflt"},
      {"missing section", "[S]\r\nk=v\r\n", "T", "k", "dflt"},
      {"empty value gives default", "[S]\r\nk=\r\n", "S", "k", "dflt"},
      {"quoted empty gives default", "[S]\r\nk=\"\"\r\n", "S", "k", "dflt"},
  };
  // "dflt" occurs in none of the texts, so getting it proves that the lookup found no usable
  // value.
  for (const ReadCase& c : cases) {
    CIniFile ini = CIniFile::FromText(c.text);
    EXPECT_EQ(ini.GetString(c.section, c.key, "dflt"), c.expected) << c.what;
  }
}

TEST(IniFileTest, IntegerAndFloatDefaults) {
  CIniFile ini = CIniFile::FromText(
      "[S]\r\nempty=\r\nlead=12abc\r\nnone=abc\r\nneg=-5\r\nbig=99999999999\r\n"
      "f=1.237\r\nfx=2.5x\r\n");
  // The default applies to a missing key alone: an empty or non-numeric value gives 0, and a
  // number too large for an int is held at INT_MAX.
  EXPECT_EQ(ini.GetInt("S", "missing", 42), 42);
  EXPECT_EQ(ini.GetInt("S", "empty", 42), 0);  // present but empty: 0, not the default
  EXPECT_EQ(ini.GetInt("S", "lead", 0), 12);
  EXPECT_EQ(ini.GetInt("S", "none", 7), 0);
  EXPECT_EQ(ini.GetInt("S", "neg", 0), -5);
  EXPECT_EQ(ini.GetInt("S", "big", 0), INT_MAX);

  // The default takes a detour through two decimals, so 0.057 becomes 0.06, while the stored 1.237
  // is read in full. Unlike GetInt, an empty value gives the default.
  EXPECT_FLOAT_EQ(ini.GetFloat("S", "missing", 0.057f), 0.06f);  // default via "%.2f"
  EXPECT_FLOAT_EQ(ini.GetFloat("S", "empty", 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(ini.GetFloat("S", "f", 0.0f), 1.237f);
  EXPECT_FLOAT_EQ(ini.GetFloat("S", "fx", 0.0f), 2.5f);
}

TEST(IniFileTest, LongValuesAreCutTo259GbkBytesBetweenCharacters) {
  CIniFile ini;
  ASSERT_TRUE(ini.WriteString("S", "a", std::string(300, 'a')));
  std::string han;
  for (int i = 0; i < 200; ++i) han += "中";  // two GBK bytes, three UTF-8 bytes each
  ASSERT_TRUE(ini.WriteString("S", "h", han));
  EXPECT_EQ(ini.GetString("S", "a", ""), std::string(259, 'a'));
  // 259 bytes leave room for 129 characters of two bytes. The last byte stays unused because half
  // a character must not be returned, and in UTF-8 the rest is 129 * 3 bytes.
  EXPECT_EQ(ini.GetString("S", "h", ""), han.substr(0, 129 * 3));
}

TEST(IniFileTest, WritesInFirstWrittenOrderWithCrLf) {
  // The zone text of a rectangle, as the stored columns hold it.
  CIniFile ini;
  ini.WriteString("Zone", "Name", "A");
  ini.WriteInt("Zone", "Type", 0);
  ini.WriteInt("Zone", "Color", 255);
  ini.WriteInt("Zone", "Property", 1);
  ini.WriteInt("Zone", "PointNum", 2);
  ini.WriteInt("Zone", "Point0_X", 10);
  ini.WriteInt("Zone", "Point0_Y", 20);
  ini.WriteInt("Zone", "Point1_X", 110);
  ini.WriteInt("Zone", "Point1_Y", 220);
  EXPECT_EQ(ini.GetText(),
            "[Zone]\r\nName=A\r\nType=0\r\nColor=255\r\nProperty=1\r\nPointNum=2\r\n"
            "Point0_X=10\r\nPoint0_Y=20\r\nPoint1_X=110\r\nPoint1_Y=220\r\n");

  // A rewrite keeps the key's place; a new key of an earlier section joins it.
  CIniFile two;
  two.WriteInt("A", "x", 1);
  two.WriteInt("B", "y", 2);
  // Matches [A] and x without regard to case, so it replaces the value 1 and keeps the first
  // spelling and place.
  two.WriteInt("a", "X", 3);
  two.WriteFloat("A", "z", 1.237f);
  EXPECT_EQ(two.GetText(), "[A]\r\nx=3\r\nz=1.24\r\n[B]\r\ny=2\r\n");
  EXPECT_EQ(two.GetSectionCount(), 2);
}

TEST(IniFileTest, WritesIntoAParsedTextKeepItsOtherLinesInPlace) {
  CIniFile ini = CIniFile::FromText(
      "lead\r\n[S]\r\n;c\r\nk=1\r\n\r\nK=2\r\n\r\n[T]\r\n;only\r\n\r\n[s]\r\nk=3\r\n");
  // Case is ignored, so the line k=1 is changed and the later K=2 stays as it was.
  ASSERT_TRUE(ini.WriteInt("S", "K", 9));  // the first key of the name
  // Goes after the last key line of the first [S], ahead of the blank line that separates it from
  // [T].
  ASSERT_TRUE(ini.WriteInt("S", "new", 5));
  // With no key line to follow, the new key goes directly under the header, before the comment.
  ASSERT_TRUE(ini.WriteInt("T", "a", 1));
  EXPECT_EQ(ini.GetText(),
            "lead\r\n[S]\r\n;c\r\nk=9\r\n\r\nK=2\r\nnew=5\r\n\r\n[T]\r\na=1\r\n;only\r\n\r\n"
            "[s]\r\nk=3\r\n");
  // The first of two sections with the same name counts, so the 3 further down is not seen.
  EXPECT_EQ(ini.GetInt("s", "k", 0), 9);
  EXPECT_EQ(ini.GetKeyCount("S"), 2);  // k and K are one key
  EXPECT_EQ(ini.GetKeyCount("T"), 1);
  EXPECT_EQ(ini.GetKeyCount("none"), 0);
}

TEST(IniFileTest, ValuesWithOuterBlanksOrQuotesRoundTrip) {
  // Reading would trim or unquote these, so the writer has to add a quote pair of its own. For "q"
  // with quotes, reading strips the outer pair and the inner one remains.
  const char* values[] = {" a ", "\"q\"", "'", "\"", "x\"", "'y", "  ", "a \"b\" c", "中 文 "};
  for (const char* v : values) {
    CIniFile ini;
    ASSERT_TRUE(ini.WriteString("S", "k", v)) << v;
    CIniFile back = CIniFile::FromText(ini.GetText());
    EXPECT_EQ(back.GetString("S", "k", "<default>"), v) << "[" << v << "]";
  }
  CIniFile plain;
  plain.WriteString("S", "k", "plain");
  EXPECT_EQ(plain.GetText(), "[S]\r\nk=plain\r\n");  // nothing quoted that needs none
}

TEST(IniFileTest, RefusesLineBreaksAndMalformedNames) {
  CIniFile ini;
  // A value is there beforehand, so the final comparison shows that refused writes neither changed
  // nor removed it.
  ini.WriteString("S", "k", "v");
  std::string before = ini.GetText();
  EXPECT_FALSE(ini.WriteString("S", "k", "a\r\nb"));
  EXPECT_FALSE(ini.WriteString("S", "k", "a\nb"));
  EXPECT_FALSE(ini.WriteString("S", "k", "a\rb"));
  // The line would be k=2=v, which reads back as key k with the value 2=v.
  EXPECT_FALSE(ini.WriteString("S", "k=2", "v"));
  EXPECT_FALSE(ini.WriteString("S", "", "v"));
  EXPECT_FALSE(ini.WriteString("S]", "k", "v"));
  EXPECT_FALSE(ini.WriteString("", "k", "v"));
  EXPECT_FALSE(ini.WriteString("S", "[k", "v"));
  EXPECT_EQ(ini.GetText(), before);
}

TEST(IniFileTest, BoundFileIsCreatedSavedAndKeepsOtherContent) {
  test::TempDir dir;
  std::filesystem::path path = dir.path() / "e.kestrova";
  EXPECT_FALSE(CIniFile().Open(""));
  {
    // The block ends the first binding before the file is rewritten from outside.
    CIniFile ini;
    ASSERT_TRUE(ini.Open(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(ini.IsEmpty());
  }
  {
    // Binary mode keeps the CR LF pairs exactly as given, here and when the file is read back.
    std::ofstream out(path, std::ios::binary);
    out << "; a note\r\n[Experiment]\r\nKey=1\r\nOther=x\r\n";
  }
  CIniFile ini;
  ASSERT_TRUE(ini.Open(path));
  // The write itself saves: the file is read below while the object is still alive and without a
  // separate call to save.
  ASSERT_TRUE(ini.WriteInt("Experiment", "Key", 7));
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "; a note\r\n[Experiment]\r\nKey=7\r\nOther=x\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left behind

  // Open creates a missing file, as shown above, but not a missing folder.
  EXPECT_FALSE(CIniFile().Open(dir.path() / "missing-folder" / "x.ini"));
  EXPECT_FALSE(CIniFile().Open(dir.path()));  // a folder opens but cannot be read
}

TEST(IniFileTest, NumbersRoundTripUnderGermanLocale) {
  // Set before the first number is written, so that writing and reading both run under a decimal
  // comma.
  test::GermanLocale de;
  ASSERT_TRUE(de.ok()) << "de_DE.UTF-8 is not installed";
  CIniFile ini;
  ini.WriteFloat("S", "f", 1.5f);
  ini.WriteFloat("S", "n", -0.25f);
  ini.WriteInt("S", "i", -1234567);
  EXPECT_EQ(ini.GetText(), "[S]\r\nf=1.50\r\nn=-0.25\r\ni=-1234567\r\n");
  CIniFile back = CIniFile::FromText(ini.GetText());
  EXPECT_FLOAT_EQ(back.GetFloat("S", "f", 0.0f), 1.5f);
  EXPECT_FLOAT_EQ(back.GetFloat("S", "n", 0.0f), -0.25f);
  // A default is also turned into text and back, so it depends on the decimal point just like a
  // stored value.
  EXPECT_FLOAT_EQ(back.GetFloat("S", "missing", 0.75f), 0.75f);
  EXPECT_EQ(back.GetInt("S", "i", 0), -1234567);
}

}  // namespace
}  // namespace kestrova
