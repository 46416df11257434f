/*
 * Checks where the data root lies, which paths count as inside it and which names may serve as a
 * path part, then how the scripted prompt stands in for message boxes.
 */
#include "core/platform/data_root.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/platform/scripted_prompt.h"

namespace kestrova {
namespace {

TEST(DataRoot, FollowsKestrovaHome) {
  // The test main sets KESTROVA_HOME to a fresh folder.
  const char* home = std::getenv("KESTROVA_HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(GetDataRoot(), std::filesystem::path(home));
  EXPECT_TRUE(IsInsideDataRoot(GetDataRoot() / "Database" / "alice"));
  // The root itself is not inside: only what lies below it counts.
  EXPECT_FALSE(IsInsideDataRoot(GetDataRoot()));
  // Two steps up from Database lead to the parent of the root, although the text starts with the
  // root.
  EXPECT_FALSE(IsInsideDataRoot(GetDataRoot() / "Database" / ".." / ".."));
  EXPECT_FALSE(IsInsideDataRoot("/etc"));
}

TEST(DataRoot, PathNames) {
  for (const char* bad :
       {"", ".", "..", "a/b", "a\\b", "c:", "x*", "q?", "\"q\"", "<a>", "a|b", "tab\t"})
    EXPECT_FALSE(IsValidPathName(bad)) << bad;
  for (const char* good : {"alice", "实验 1", "A组", "..a", "a.b"})
    EXPECT_TRUE(IsValidPathName(good)) << good;
}

TEST(ScriptedPrompt, RecordsAndAnswers) {
  CScriptedPrompt prompt;
  prompt.answers.push_back(IDNO);
  EXPECT_EQ(prompt.MessageBox("是否退出", "关闭", MB_YESNO), IDNO);
  // The queued answer is used up, so a yes/no box falls back to IDYES.
  EXPECT_EQ(prompt.MessageBox("再问", "关闭", MB_YESNO), IDYES);
  EXPECT_EQ(prompt.MessageBox("提示文字", kAppCaption, MB_OK), IDOK);
  ASSERT_EQ(prompt.shown.size(), 3u);
  EXPECT_EQ(prompt.shown[0].caption, "关闭");
  EXPECT_EQ(prompt.LastText(), "提示文字");
  EXPECT_EQ(prompt.GetOpenFileName("", ""), "");
}

}  // namespace
}  // namespace kestrova
