#include "core/storage/ado_connection.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

#include <fstream>

#include "core/platform/sync_recorder.h"
#include "core/storage/statement.h"
#include "core/storage/storage_fixture.h"

namespace kestrova {
namespace {

using test::kTestPassword;
using test::StorageTest;

long long QueryInt(CAdoConnection& db, const std::string& sql) {
  CStatement s = db.Prepare(sql);
  EXPECT_EQ(s.Next(), CStatement::Step::Row) << sql;
  return s.GetInt(0);
}

std::string QueryText(CAdoConnection& db, const std::string& sql) {
  CStatement s = db.Prepare(sql);
  EXPECT_EQ(s.Next(), CStatement::Step::Row) << sql;
  return s.GetText(0);
}

int FileCount(const std::filesystem::path& dir) {
  int n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST_F(StorageTest, NewDatabaseHasItsSchemaVersionAndWal) {
  EXPECT_EQ(QueryInt(*db, "PRAGMA user_version"), CDatabaseSchema::kUserVersion);
  EXPECT_EQ(QueryText(*db, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(QueryInt(*db, "PRAGMA synchronous"), 2);  // FULL: a commit outlives a power cut
  EXPECT_EQ(QueryInt(*db, "PRAGMA foreign_keys"), 1);
  for (const TableDef& t : CDatabaseSchema::Tables(DatabaseKind::User)) {
    EXPECT_TRUE(db->OpenTable(t.name)) << t.name;
  }
  EXPECT_TRUE(prompt.shown.empty());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);  // owner only
}

TEST_F(StorageTest, CreateRefusesAnExistingFileAndLeavesNothingBehind) {
  EXPECT_FALSE(CAdoConnection::CreateDatabase(prompt, path, kTestPassword, DatabaseKind::User));
  EXPECT_EQ(prompt.shown.size(), 1u);
  db.reset();
  EXPECT_EQ(FileCount(dir.path()), 1);  // just the database: no -wal, no temporary
}

// A power cut right after the creation leaves the database, not a stray
// temporary file in its place.
TEST_F(StorageTest, ANewDatabaseIsOnDiskUnderItsNameBeforeSuccess) {
  const std::filesystem::path second = dir.path() / "小王.mdb";
  test::SyncRecorder recorder;
  ASSERT_TRUE(CAdoConnection::CreateDatabase(prompt, second, kTestPassword, DatabaseKind::User))
      << prompt.LastText();
  EXPECT_EQ(test::CheckDurableWrite(recorder, second), "");
  db.reset();
  EXPECT_EQ(FileCount(dir.path()), 2);  // no temporary name stays
}

TEST_F(StorageTest, WrongPasswordFailsAtOpenWithAChineseTextNamingTheFile) {
  db.reset();
  CAdoConnection wrong(prompt, path, "not-the-password");
  EXPECT_FALSE(wrong.IsOpen());
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text,
            "数据库文件" + path.string() + "已损坏, 或不是用本程序的密码加密的数据库");
  EXPECT_EQ(prompt.shown[0].caption, kAppCaption);
  EXPECT_EQ(prompt.shown[0].text.find("not-the-password"), std::string::npos);

  // Every later table operation answers false without a further message.
  EXPECT_FALSE(wrong.OpenTable("PlatformSetting"));
  EXPECT_FALSE(wrong.PrepareForTable("PlatformSetting", "SELECT 1").IsValid());
  EXPECT_EQ(prompt.shown.size(), 1u);
}

TEST_F(StorageTest, MissingDatabaseIsAnErrorAndNoFileIsMade) {
  std::filesystem::path missing = dir.path() / "nobody.mdb";
  CAdoConnection none(prompt, missing, kTestPassword);
  EXPECT_FALSE(none.IsOpen());
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_NE(prompt.shown[0].text.find(missing.string()), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A database whose folder cannot take its journal (here a folder sits where
// the journal goes; a folder without write permission fails the same way) is
// reported in Chinese with the file, the folder and the permission to check.
TEST_F(StorageTest, ADatabaseThatCannotBeOpenedIsReportedInChineseWithItsFolder) {
  db.reset();
  std::filesystem::create_directory(path.string() + "-wal");
  CAdoConnection blocked(prompt, path, kTestPassword);
  EXPECT_FALSE(blocked.IsOpen());
  ASSERT_EQ(prompt.shown.size(), 1u);
  const std::string& text = prompt.shown[0].text;
  EXPECT_EQ(text.rfind("无法打开数据库文件" + path.string(), 0), 0u) << text;
  EXPECT_NE(text.find("目录" + dir.path().string()), std::string::npos) << text;
  EXPECT_NE(text.find("读写权限"), std::string::npos) << text;
  EXPECT_EQ(text.find("unable"), std::string::npos) << text;
  EXPECT_EQ(blocked.DescribeLastError(), CAdoConnection::DescribeError(14, path));  // CANTOPEN
}

TEST_F(StorageTest, ForeignFilesAreRefused) {
  // The program's own database is not a user database, and the other way round.
  std::filesystem::path program = dir.path() / "Kestrova.mdb";
  ASSERT_TRUE(
      CAdoConnection::CreateDatabase(prompt, program, kTestPassword, DatabaseKind::Program));
  CAdoConnection asUser(prompt, program, kTestPassword, DatabaseKind::User);
  EXPECT_FALSE(asUser.IsOpen());
  CAdoConnection asProgram(prompt, program, kTestPassword, DatabaseKind::Program);
  EXPECT_TRUE(asProgram.IsOpen());
  EXPECT_TRUE(asProgram.OpenTable("UserInfo"));
  EXPECT_TRUE(asProgram.OpenTable("tiepai"));

  // A plain text file.
  std::filesystem::path text = dir.path() / "notes.mdb";
  std::ofstream(text) << "hello";
  prompt.Clear();
  CAdoConnection notes(prompt, text, kTestPassword);
  EXPECT_FALSE(notes.IsOpen());
  EXPECT_EQ(prompt.shown.size(), 1u);
}

TEST_F(StorageTest, UnknownTableShowsTheTableMessage) {
  EXPECT_FALSE(db->OpenTable("Nope"));
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "读取表Nope失败");
  prompt.Clear();
  EXPECT_FALSE(db->PrepareForTable("Ruler", "SELECT nosuchcolumn FROM Ruler").IsValid());
  EXPECT_EQ(prompt.LastText(), "读取表Ruler失败");
}

}  // namespace
}  // namespace kestrova
