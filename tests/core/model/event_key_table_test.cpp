/*
 * Checks a table of 26 letter slots, where a slot holds an enabled flag, a name and a description.
 * The tests fill slots through SetKey, read them back through IsKeyEnabled, GetKey and
 * GetEnabledNames, and carry whole tables through ToIniText and FromIniText. Tables are local to
 * their test, so the tests can run in any order. GetKey reports through reference arguments that
 * are reused from call to call, so a value seen after a call may be left over from an earlier one
 * if that call failed.
 */
#include "core/model/event_key_table.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

TEST(EventKeyTableTest, LettersOfEitherCaseShareASlot) {
  CEventKeyTable keys;
  EXPECT_FALSE(keys.IsKeyEnabled('Q'));
  EXPECT_TRUE(keys.SetKey(1, 'q', "groom", "face washing"));
  EXPECT_TRUE(keys.IsKeyEnabled('Q'));
  EXPECT_TRUE(keys.IsKeyEnabled('q'));

  int enabled = -1;
  std::string name, description;
  ASSERT_TRUE(keys.GetKey('Q', enabled, name, description));
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(name, "groom");
  EXPECT_EQ(description, "face washing");

  // Writing the same slot again replaces both texts: the empty description must wipe out "face
  // washing", not leave it standing.
  keys.SetKey(1, 'Q', "climbing", "");
  keys.SetKey(1, 'Q', "rear", "");
  keys.GetKey('q', enabled, name, description);
  EXPECT_EQ(name, "rear");
  EXPECT_EQ(description, "");
}

TEST(EventKeyTableTest, CharactersOutsideTheAlphabetHaveNoSlot) {
  CEventKeyTable keys;
  // '{' and '@' sit just past 'z' and before 'A': folding them must not reach
  // outside the 26 slots.
  for (char c : {'{', '@', '[', '`', '0', ' ', '\x7f', static_cast<char>(0xE4)}) {
    EXPECT_FALSE(keys.SetKey(1, c, "x", "y")) << int(c);
    EXPECT_FALSE(keys.IsKeyEnabled(c));
    // These start values come from no slot, so a failing GetKey that still wrote to its arguments
    // would be noticed.
    int enabled = 5;
    std::string name = "keep", description;
    EXPECT_FALSE(keys.GetKey(c, enabled, name, description));
    EXPECT_EQ(enabled, 5);
    EXPECT_EQ(name, "keep");
  }
  EXPECT_TRUE(keys.GetEnabledNames().empty());
}

TEST(EventKeyTableTest, LongTextsAreCutBetweenCharacters) {
  CEventKeyTable keys;
  std::string han;
  for (int i = 0; i < 30; ++i) han += "跑";  // 60 GBK bytes
  keys.SetKey(1, 'A', han, std::string(300, 'd'));
  int enabled = 0;
  std::string name, description;
  keys.GetKey('A', enabled, name, description);
  EXPECT_EQ(name, han.substr(0, 24 * 3));  // 48 bytes: a 25th character would need 50
  EXPECT_EQ(description, std::string(256, 'd'));
}

TEST(EventKeyTableTest, EnabledNamesInLetterOrder) {
  // The slots are filled out of order, and the disabled one has a name, so neither insertion order
  // nor a name alone decides the result.
  CEventKeyTable keys;
  keys.SetKey(1, 'z', "last", "");
  keys.SetKey(0, 'm', "off", "");
  keys.SetKey(1, 'B', "first", "");
  EXPECT_EQ(keys.GetEnabledNames(), (std::vector<std::string>{"first", "last"}));
}

TEST(EventKeyTableTest, IniTextRoundTrip) {
  CEventKeyTable keys;
  // The lower-case key is stored as 65, the code of 'A'. The outer blanks need the quotes, because
  // reading trims an unquoted value.
  keys.SetKey(1, 'a', "探索", " with blanks ");
  keys.SetKey(1, 'Z', "\"quoted\"", "");
  auto text = keys.ToIniText();
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->substr(0, text->find("[Event1]")),
            "[Event0]\r\nKey=65\r\nCheck=1\r\nName=探索\r\nDiscription=\" with blanks \"\r\n");

  CEventKeyTable back;
  back.FromIniText(*text);
  int enabled = 0;
  std::string name, description;
  back.GetKey('A', enabled, name, description);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(name, "探索");
  EXPECT_EQ(description, " with blanks ");
  back.GetKey('Z', enabled, name, description);
  EXPECT_EQ(name, "\"quoted\"");
  EXPECT_EQ(back.GetEnabledNames().size(), 2u);

  // A value takes one line, so a name with a line break has no valid form and the whole conversion
  // yields nothing.
  keys.SetKey(1, 'C', "line\nbreak", "");
  EXPECT_FALSE(keys.ToIniText().has_value());
}

TEST(EventKeyTableTest, SectionWithoutOrWithABadKeyFillsItsOwnLetter) {
  CEventKeyTable keys;
  keys.SetKey(1, 'A', "kept", "");
  // Section i falls back to letter 'A' + i when its Key is no letter. Key=321 must be checked
  // before narrowing, since 321 - 256 = 65.
  keys.FromIniText(
      "[Event2]\r\nCheck=1\r\nName=no key\r\n"            // no Key: slot C
      "[Event3]\r\nKey=123\r\nCheck=1\r\nName=brace\r\n"  // '{': slot D
      "[Event4]\r\nKey=321\r\nCheck=1\r\nName=wide\r\n"   // would truncate to 'A'
      "[Event5]\r\nKey=98\r\nCheck=1\r\nName=lower b\r\n");
  int enabled = 0;
  std::string name, description;
  keys.GetKey('C', enabled, name, description);
  EXPECT_EQ(name, "no key");
  keys.GetKey('D', enabled, name, description);
  EXPECT_EQ(name, "brace");
  keys.GetKey('E', enabled, name, description);
  EXPECT_EQ(name, "wide");
  keys.GetKey('B', enabled, name, description);
  EXPECT_EQ(name, "lower b");
  // Slot A was read from its own (missing) section, not from another one.
  keys.GetKey('A', enabled, name, description);
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(name, "");

  CEventKeyTable untouched;
  untouched.SetKey(1, 'A', "kept", "");
  // A text without sections leaves the table alone, whereas the text above reset slot A just by
  // lacking its section.
  untouched.FromIniText("");
  EXPECT_TRUE(untouched.IsKeyEnabled('A'));
}

}  // namespace
}  // namespace kestrova
