// The account and owner-name tables of the program's own database, and the
// password credentials they store.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/platform/scripted_prompt.h"
#include "core/storage/ado_connection.h"
#include "core/storage/password_credential.h"
#include "core/storage/statement.h"
#include "core/storage/tiepai_table.h"
#include "core/storage/user_info_table.h"
#include "support/test_env.h"

namespace kestrova {
namespace {

// Covers the password credential functions on their own, then the UserInfo and tiepai tables
// against a database file on disk. SetUp creates a fresh file for each table test, and rows with
// NULL columns or repeated names are put in by raw SQL through Exec. A table object opened on the
// same file then reads, adds or deletes rows. The fixture and its tables share one scripted
// prompt, so a test can check both a result and whether anything was reported. Messages pile up
// there until Clear is called, which matters wherever they are counted.
constexpr const char* kPassword = "program-db-secret";

class ProgramTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.path() / "Kestrova.mdb";
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works on a
    // file that was not made.
    ASSERT_TRUE(CAdoConnection::CreateDatabase(prompt, path, kPassword, DatabaseKind::Program))
        << prompt.LastText();
  }

  // Runs SQL on the file beside the tables under test.
  void Exec(const std::string& sql, const std::string& text1 = {}, const std::string& text2 = {}) {
    // A connection local to this call: the tables under test can learn of the rows only through
    // the file.
    CAdoConnection db(prompt, path, kPassword, DatabaseKind::Program);
    ASSERT_TRUE(db.IsOpen());
    CStatement s = db.Prepare(sql);
    ASSERT_TRUE(s.IsValid()) << db.LastError();
    // Empty text means "no parameter", so this helper cannot bind an empty string. The positions
    // are fixed: text2 goes to parameter 2 even when text1 is empty.
    if (!text1.empty()) s.BindText(1, text1);
    if (!text2.empty()) s.BindText(2, text2);
    ASSERT_TRUE(s.Execute()) << db.LastError();
  }

  test::TempDir dir;
  CScriptedPrompt prompt;
  std::filesystem::path path;
};

TEST(PasswordCredentialTest, VerifiesHashesAndLegacyPlainValues) {
  const std::optional<std::string> hash = MakePasswordCredential("ratmaze");
  ASSERT_TRUE(hash);
  EXPECT_TRUE(hash->starts_with("$argon2id$")) << *hash;
  EXPECT_NE(*MakePasswordCredential("ratmaze"), *hash);  // a salt of its own each time

  struct Case {
    std::string typed;
    std::string stored;
    bool accepted;
  };
  // Each row is typed, stored, expected. "ratmazf" is wrong in its last letter only and "plain-"
  // is one character short, so neither a near miss nor a prefix may pass. An empty stored value
  // admits nobody, not even someone typing nothing.
  const Case cases[] = {
      {"ratmaze", *hash, true},
      {"ratmazf", *hash, false},
      {"", *hash, false},
      {*hash, *hash, false},         // the stored hash typed as the password
      {"plain-1", "plain-1", true},  // stored before credentials existed
      {"Plain-1", "plain-1", false},
      {"plain-", "plain-1", false},
      {"", "", false},
      {"x", "", false},
      {"ratmaze", "$argon2id$broken", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VerifyPasswordCredential(c.typed, c.stored), c.accepted)
        << "typed '" << c.typed << "' stored '" << c.stored << "'";
}

// A hash verifies with the cost its own text names; a stored text naming any
// cost but the program's own is refused unread, however the password matches.
TEST(PasswordCredentialTest, HashesWithForeignCostParametersAreUnusable) {
  const std::optional<std::string> hash = MakePasswordCredential("ratmaze");
  ASSERT_TRUE(hash);
  // In Argon2's text form this is 65536 KiB (64 MiB) of memory, 2 passes and 1 lane. The next
  // assertion ties it to what MakePasswordCredential writes, so a change of cost there has to be
  // followed here.
  const std::string own = "$argon2id$v=19$m=65536,t=2,p=1$";
  ASSERT_TRUE(hash->starts_with(own)) << *hash;
  // Salt and digest of the genuine hash. With them kept, the first four texts below differ from a
  // valid credential in their cost alone.
  const std::string tail = hash->substr(own.size());
  // The costs lie on both sides of the program's own: t=1 is cheaper, m=4194304 asks for 4 GiB,
  // and 4294967295 is the largest 32-bit count. The fifth text names the right cost but carries
  // 102400 characters after it, and the last has no parameters at all.
  const std::string hostile[] = {
      "$argon2id$v=19$m=65536,t=2147483647,p=1$" + tail,
      "$argon2id$v=19$m=8,t=4294967295,p=1$" + tail,
      "$argon2id$v=19$m=4194304,t=2,p=1$" + tail,
      "$argon2id$v=19$m=65536,t=1,p=1$" + tail,
      own + std::string(100 * 1024, 'A'),
      "$argon2id$broken",
  };
  for (const std::string& stored : hostile) {
    EXPECT_EQ(CheckPasswordCredential("ratmaze", stored), CredentialCheck::Unusable)
        << stored.substr(0, 60);
    EXPECT_FALSE(VerifyPasswordCredential("ratmaze", stored));
  }
  EXPECT_EQ(CheckPasswordCredential("ratmaze", *hash), CredentialCheck::Accepted);
  // Refused is a usable hash that does not match, as opposed to Unusable above.
  // VerifyPasswordCredential returns false for both, so only this call tells them apart.
  EXPECT_EQ(CheckPasswordCredential("other", *hash), CredentialCheck::Refused);
  // Plain values are never parsed, whatever they look like.
  EXPECT_EQ(CheckPasswordCredential("m=8,t=4294967295", "m=8,t=4294967295"),
            CredentialCheck::Accepted);
}

TEST_F(ProgramTablesTest, AddStoresACredentialAndReadsInTableOrder) {
  CUserInfoTable table(prompt, path, kPassword);
  ASSERT_TRUE(table.IsConnected());
  EXPECT_TRUE(table.ReadAllUsers().empty());
  // Finding nobody to delete is an ordinary false, not an error, so the prompt stays empty.
  EXPECT_FALSE(table.DeleteUser("anyone"));
  EXPECT_TRUE(prompt.shown.empty());

  std::string credential;
  ASSERT_TRUE(table.AddUser("张三", "pw-1", &credential));
  ASSERT_TRUE(table.AddUser("li", "pw-2"));
  // A second table object, so the rows come from the file and not from anything the first object
  // might hold.
  const auto users = CUserInfoTable(prompt, path, kPassword).ReadAllUsers();
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].UserName, "张三");
  // AddUser hands out the very text it stored; a freshly made credential would differ by its salt.
  EXPECT_EQ(users[0].Password, credential);
  EXPECT_NE(users[0].Password.find("$argon2id$"), std::string::npos);
  EXPECT_TRUE(VerifyPasswordCredential("pw-1", users[0].Password));
  EXPECT_EQ(users[1].UserName, "li");
  EXPECT_TRUE(VerifyPasswordCredential("pw-2", users[1].Password));
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ProgramTablesTest, DeleteRemovesTheFirstExactMatchOnly) {
  Exec(
      "INSERT INTO UserInfo (UserName, Password) VALUES ('amy', 'first'), ('Bob', 'b'), "
      "('amy', 'second')");
  CUserInfoTable table(prompt, path, kPassword);
  // Another case or a mere prefix is no match, and a miss is not reported.
  EXPECT_FALSE(table.DeleteUser("AMY"));
  EXPECT_FALSE(table.DeleteUser("bob"));
  EXPECT_FALSE(table.DeleteUser("am"));
  EXPECT_TRUE(prompt.shown.empty());
  // Of the two rows named "amy" the earlier one goes. Bob moves up to index 0, and the password
  // "second" shows which "amy" is left.
  ASSERT_TRUE(table.DeleteUser("amy"));
  const auto users = table.ReadAllUsers();
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].UserName, "Bob");
  EXPECT_EQ(users[1].UserName, "amy");
  EXPECT_EQ(users[1].Password, "second");
}

TEST_F(ProgramTablesTest, NullColumnsStopReadingAndDeletingWithAMessage) {
  Exec(
      "INSERT INTO UserInfo (UserName, Password) VALUES ('a', 'x'), ('b', NULL), (NULL, 'y'), "
      "('c', 'z')");
  CUserInfoTable table(prompt, path, kPassword);
  const auto users = table.ReadAllUsers();
  ASSERT_EQ(users.size(), 1u);  // the rows read before the NULL
  EXPECT_EQ(users[0].UserName, "a");
  ASSERT_EQ(prompt.shown.size(), 1u);
  // The message names the Password column because row 2 ('b', NULL) ends the reading before the
  // NULL name in row 3 is reached.
  EXPECT_EQ(prompt.shown[0].text,
            "用户表UserInfo中有一行的密码(Password)为空值, 无法读取: " + path.string());
  prompt.Clear();
  EXPECT_FALSE(table.DeleteUser("c"));  // a NULL name lies before it
  EXPECT_EQ(prompt.shown.size(), 1u);
  prompt.Clear();
  // The search looks at names only: "b" is found in row 2, ahead of the NULL name, and its own
  // NULL password does not get in the way.
  EXPECT_TRUE(table.DeleteUser("b"));
}

TEST_F(ProgramTablesTest, AMissingDatabaseIsReportedAndNeverCreated) {
  const auto missing = dir.path() / "none.mdb";
  CUserInfoTable table(prompt, missing, kPassword);
  EXPECT_FALSE(table.IsConnected());
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text.rfind("无法打开数据库文件" + missing.string(), 0), 0u)
      << prompt.shown[0].text;
  // Reading adds no message of its own, so the count goes from 1 to 2 through AddUser alone.
  EXPECT_TRUE(table.ReadAllUsers().empty());
  EXPECT_FALSE(table.AddUser("a", "b"));
  EXPECT_EQ(prompt.shown.size(), 2u);  // a write says why it failed
  // Checked last, after the open, the read and the write have each had a chance to create the
  // file.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(ProgramTablesTest, OwnerNameIsTheFirstNonNullNameElseTheDefault) {
  EXPECT_EQ(CTiepaiTable(prompt, path, kPassword).GetOwnerName(), "Corvantis");  // empty table
  Exec("INSERT INTO tiepai (name) VALUES (NULL), (NULL), ('Halvard Labs'), ('Later')");
  CTiepaiTable table(prompt, path, kPassword);
  EXPECT_EQ(table.GetOwnerName(), "Halvard Labs");
  EXPECT_TRUE(prompt.shown.empty());

  // A database that cannot be opened keeps the default; only the connection speaks.
  CTiepaiTable missing(prompt, dir.path() / "none.mdb", kPassword);
  EXPECT_EQ(missing.GetOwnerName(), "Corvantis");
  EXPECT_EQ(prompt.shown.size(), 1u);
  prompt.Clear();
  // A wrong password ends as a missing file does, with the default name.
  CTiepaiTable wrongKey(prompt, path, "not-the-password");
  EXPECT_EQ(wrongKey.GetOwnerName(), "Corvantis");
}

}  // namespace
}  // namespace kestrova
