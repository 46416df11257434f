// Log-in, registration and deletion of users with their folders.
#include <gtest/gtest.h>

#include <fstream>

#include "account_fixture.h"
#include "core/platform/prompt.h"
#include "core/platform/sync_recorder.h"
#include "core/storage/password_credential.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::AccountTest;
using test::kDbPassword;

// CheckRegistration gets an empty user list and a password pair that breaks no rule, so a refusal
// can come only from the name. The same name then goes to Register, which must refuse it by
// itself. The checks after the loop look at the disk, where neither the Database folder nor a row
// may have appeared.
TEST_F(AccountTest, UnsafeUserNamesAreRefusedBeforeAnythingIsMade) {
  // The list runs through the empty name, names of dots alone, path separators, characters Windows
  // forbids in file names, control characters, names that are too long and bytes that are not
  // UTF-8. The length limit is 24 bytes counted in GBK: 25 letters are 25 bytes, and 13 Chinese
  // characters are 26, though they take 39 bytes in UTF-8.
  const std::string unsafe[] = {
      "",
      ".",
      "..",
      "...",
      "a\\b",
      "a/b",
      "../x",
      "a:b",
      "a*b",
      "a?b",
      "a\"b",
      "a<b",
      "a>b",
      "a|b",
      std::string("a\x01", 2),
      "a\tb",
      "a\x7f",
      std::string(25, 'n'),
      "一二三四五六七八九十一二三",  // 13 characters, 26 GBK bytes
      "\xff\xfe",                    // not UTF-8
  };
  for (const std::string& name : unsafe) {
    // Each pass needs an empty record, because the next check demands exactly one message for this
    // name.
    prompt.Clear();
    EXPECT_FALSE(CAccountManager::CheckRegistration(prompt, {}, name, "pw", "pw")) << name;
    ASSERT_EQ(prompt.shown.size(), 1u) << name;
    EXPECT_EQ(prompt.shown[0].caption, "提示");
    EXPECT_EQ(prompt.shown[0].type, MB_OK | MB_ICONWARNING);
    // The account manager refuses them too, leaving no row and no folder.
    EXPECT_FALSE(manager->Register(name, "pw")) << name;
  }
  // Even the shared parent folder is missing, so the names were refused before the first directory
  // was made.
  EXPECT_FALSE(fs::exists(root / "Database"));
  EXPECT_FALSE(fs::exists(dir.path() / "x"));
  // A new manager reads the rows from Kestrova.mdb again, so the empty list speaks for the file
  // and not for the old manager's memory.
  Reopen();
  EXPECT_TRUE(manager->GetUsers().empty());

  // The accepted side of the same limit: 24 letters and 12 Chinese characters both come to 24 GBK
  // bytes. The third name shows that a space and a dot inside a name are allowed.
  for (const std::string& name :
       {std::string(24, 'n'), std::string("一二三四五六七八九十一二"), std::string("张 三.v2")}) {
    prompt.Clear();
    EXPECT_TRUE(CAccountManager::CheckRegistration(prompt, {}, name, "pw", "pw")) << name;
    EXPECT_TRUE(prompt.shown.empty()) << name;
  }
}

// A row of the table can break several rules at once, and the text it expects shows which rule is
// looked at first. The users are handed in as a list, so no row has to be stored for a name to
// count as taken.
TEST_F(AccountTest, RegistrationChecksComeInTheirOrder) {
  const std::vector<UserRecord> users{{"amy", "x"}};
  struct Case {
    const char* name;
    const char* password;
    const char* confirmation;
    const char* refusal;  // nullptr: accepted
  };
  // The first row has a taken name and a wrong confirmation, and the name is what gets reported.
  // "Amy" passes beside the stored "amy", so names differ by case, and "pW" against "pw" shows the
  // same for passwords. For "bob" with two empty passwords the confirmation matches, which leaves
  // the empty password as the reason.
  const Case cases[] = {
      {"amy", "other", "different", "该用户名已被注册"}, {"Amy", "pw", "pw", nullptr},
      {"bob", "bob", "bob", "用户名与密码内容不能相同"}, {"bob", "", "", "密码不能为空"},
      {"bob", "pw", "pW", "两次输入的密码不一致"},       {"bob", "pw", "pw", nullptr},
  };
  for (const Case& c : cases) {
    prompt.Clear();
    // One expectation serves both outcomes: a null refusal means the call must return true, a text
    // means it must return false.
    EXPECT_EQ(CAccountManager::CheckRegistration(prompt, users, c.name, c.password, c.confirmation),
              c.refusal == nullptr)
        << c.name << "/" << c.password;
    if (c.refusal != nullptr) {
      EXPECT_EQ(prompt.LastText(), c.refusal);
    }
  }
}

// Follows a registration from the folders to the row and back: the files are looked at first, then
// the new database is opened directly, and at last a second manager logs in with what was stored.
TEST_F(AccountTest, RegistrationMakesTheFoldersAUserDatabaseAndTheRow) {
  ASSERT_TRUE(manager->Register("张三", "s3cret")) << prompt.LastText();
  EXPECT_TRUE(prompt.shown.empty()) << prompt.LastText();
  const fs::path folder = Folder("张三");
  EXPECT_TRUE(fs::is_directory(folder / "Video"));
  EXPECT_FALSE(fs::exists(folder / "temp.mdb"));
  ASSERT_EQ(manager->GetUsers().size(), 1u);
  // The stored value must be a hash, not the typed "s3cret".
  EXPECT_TRUE(IsHashedCredential(manager->GetUsers()[0].Password));

  // The user's database has the user schema, not the account table.
  CAdoConnection userDb(prompt, folder / "张三.mdb", kDbPassword, DatabaseKind::User);
  ASSERT_TRUE(userDb.IsOpen()) << prompt.LastText();
  EXPECT_TRUE(userDb.OpenTable("TrackRecord"));
  // A statement on a table that does not exist cannot be prepared, so an invalid statement proves
  // that UserInfo is absent here.
  EXPECT_FALSE(userDb.Prepare("SELECT * FROM UserInfo").IsValid());

  // The log-in after reopening checks the typed password against the hash read back from the file.
  Reopen();
  ASSERT_EQ(manager->GetUsers().size(), 1u);
  EXPECT_EQ(manager->GetUsers()[0].UserName, "张三");
  EXPECT_TRUE(manager->LogIn(std::string("张三"), "s3cret"));
}

// The account row survives a power cut (SQLite syncs it), so the folders and
// the user's database must be on disk before it is committed; a deletion is
// told only once the folder's removal is.
TEST_F(AccountTest, RegistrationIsOnDiskBeforeTheAccountRowAndDeletionBeforeItsMessage) {
  const fs::path folder = Folder("李四");
  {
    // This recorder lives in a block of its own, so the deletion further down is judged by a fresh
    // record.
    test::SyncRecorder recorder;
    ASSERT_TRUE(manager->Register("李四", "s3cret")) << prompt.LastText();
    for (const fs::path& made : {root / "Database", folder, folder / "Video"})
      EXPECT_EQ(test::CheckDurableFolder(recorder, made), "") << made;
    EXPECT_EQ(test::CheckDurableWrite(recorder, folder / "李四.mdb"), "");
    // The three positions must rise: the database gets its final name by a link call, the folder
    // holding that name is synced, and then Kestrova.mdb is synced. The prefix search also accepts
    // files whose path merely starts with Kestrova.mdb, such as SQLite's journal beside it. Both
    // searches start from the link, so earlier syncs of the same paths do not count.
    const int placed = recorder.Find("link", folder / "李四.mdb");
    const int named = recorder.Find("sync", folder, placed + 1);
    const int committed = recorder.FindPrefix("sync", (root / "Kestrova.mdb").string(), placed);
    ASSERT_GE(committed, 0) << recorder.Dump();
    EXPECT_LT(named, committed) << recorder.Dump();
  }
  test::SyncRecorder recorder;
  prompt.answers.push_back(IDYES);
  ASSERT_TRUE(manager->DeleteUser(std::string("李四"), "s3cret"));
  EXPECT_EQ(prompt.LastText(), "用户名:李四 注销成功");
  // Removing a directory changes its parent, so the parent is what has to be synced. The search
  // starts one past the unlink, because a sync before it would say nothing about the removal.
  const int removed = recorder.Find("unlink", folder);
  ASSERT_GE(removed, 0) << recorder.Dump();
  EXPECT_GT(recorder.Find("sync", root / "Database", removed + 1), removed) << recorder.Dump();
}

// Registration is broken at a different point in each part. The account must be missing every
// time, and whatever stood in the way beforehand must still be there afterwards.
TEST_F(AccountTest, FailedFolderOrDatabaseCreationLeavesNoAccount) {
  // Kestrova.mdb gone while the dialog is open.
  fs::rename(root / "Kestrova.mdb", dir.path() / "moved.mdb");
  // The manager was built while the file existed, so Register has to look for it again, and it
  // does so before making amy's folder.
  EXPECT_FALSE(manager->Register("amy", "pw"));
  EXPECT_EQ(prompt.LastText(), "Kestrova.mdb不存在!");
  EXPECT_FALSE(fs::exists(Folder("amy")));
  fs::rename(dir.path() / "moved.mdb", root / "Kestrova.mdb");

  // A file where the user folder would go.
  fs::create_directories(root / "Database");
  std::ofstream(Folder("bob")) << "in the way";
  prompt.Clear();
  EXPECT_FALSE(manager->Register("bob", "pw"));
  EXPECT_FALSE(prompt.shown.empty());
  // The clean-up after a failure may take away only what this registration made; the file at bob's
  // place was there before.
  EXPECT_TRUE(fs::is_regular_file(Folder("bob")));

  // Something that is not a database where the user's database would go.
  fs::create_directories(Folder("cy") / "cy.mdb");
  // Here the user folder exists beforehand and its database name is taken by a directory. Both
  // must outlive the failed registration.
  prompt.Clear();
  EXPECT_FALSE(manager->Register("cy", "pw"));
  EXPECT_FALSE(prompt.shown.empty());
  EXPECT_TRUE(fs::is_directory(Folder("cy") / "cy.mdb"));

  // Checked in the running manager and again after reading the file, since a failed registration
  // could leave a trace in either.
  EXPECT_TRUE(manager->GetUsers().empty());
  Reopen();
  EXPECT_TRUE(manager->GetUsers().empty());

  // A damaged Kestrova.mdb: the row cannot be written, so the folders go again.
  const fs::path other = dir.path() / "other";
  fs::create_directories(other);
  std::ofstream(other / "Kestrova.mdb") << "damaged";
  CAccountManager damaged(prompt, other, kDbPassword);
  prompt.Clear();
  EXPECT_FALSE(damaged.Register("dan", "pw"));
  EXPECT_FALSE(prompt.shown.empty());
  EXPECT_FALSE(fs::exists(other / "Database" / "dan"));
}

// The refusals run first, while nobody is logged in, so an empty user name afterwards shows that
// none of them left a half-finished log-in behind.
TEST_F(AccountTest, LogInChecksSelectionPasswordAndTheUserDatabase) {
  ASSERT_TRUE(manager->Register("amy", "right"));
  // InsertRow writes through its own connection and bypasses Register, so the manager sees these
  // rows only after Reopen.
  InsertRow("old", "plain-pw");     // stored before credentials existed
  InsertRow("../old", "plain-pw");  // and before names were checked
  Reopen();
  const std::string amyHash = manager->GetUsers()[0].Password;
  struct Case {
    std::optional<std::string> selected;
    std::string typed;
    const char* text;
    unsigned type;
  };
  // Typing the stored hash itself must fail: old rows hold plain text, but a hashed row may not be
  // compared as if it did. An unknown name gets the same text as a wrong password, so the message
  // does not tell which names exist.
  const Case refused[] = {
      {std::nullopt, "right", "请选择用户名", MB_OK | MB_ICONINFORMATION},
      {"amy", "", "密码为空", MB_OK | MB_ICONWARNING},
      {"amy", "wrong", "用户名与密码不一致", MB_OK | MB_ICONWARNING},
      {"amy", amyHash, "用户名与密码不一致", MB_OK | MB_ICONWARNING},
      {"nobody", "right", "用户名与密码不一致", MB_OK | MB_ICONWARNING},
  };
  for (const Case& c : refused) {
    prompt.Clear();
    EXPECT_FALSE(manager->LogIn(c.selected, c.typed)) << c.typed;
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, c.text);
    EXPECT_EQ(prompt.shown[0].caption, "提示");
    EXPECT_EQ(prompt.shown[0].type, c.type);
  }
  EXPECT_TRUE(manager->GetUserName().empty());

  prompt.Clear();
  ASSERT_TRUE(manager->LogIn(std::string("amy"), "right"));
  EXPECT_EQ(manager->GetUserName(), "amy");
  EXPECT_EQ(manager->GetDatabasePath(), root / "Database" / "amy" / "amy.mdb");
  EXPECT_TRUE(prompt.shown.empty());

  // The legacy row has no folder: reported, and nothing is made for it.
  prompt.Clear();
  // The password is right, so the refusal comes from the missing folder. The log-in must not
  // create the folder to help itself.
  EXPECT_FALSE(manager->LogIn(std::string("old"), "plain-pw"));
  EXPECT_NE(prompt.LastText().find("不存在"), std::string::npos) << prompt.LastText();
  EXPECT_FALSE(fs::exists(Folder("old")));
  prompt.Clear();
  EXPECT_FALSE(manager->LogIn(std::string("../old"), "plain-pw"));
  EXPECT_NE(prompt.LastText().find("不能用作目录名"), std::string::npos) << prompt.LastText();
  // Once the folders exist the same plain password is accepted, so rows from before hashing remain
  // usable.
  ASSERT_TRUE(manager->CreateUserFolders("old"));
  EXPECT_TRUE(manager->LogIn(std::string("old"), "plain-pw"));
  EXPECT_EQ(manager->GetUserName(), "old");
}

// Stored hashes that name a huge cost would hold log-in and deletion for ever;
// they are refused with their own message and nothing is removed.
TEST_F(AccountTest, HashesWithForeignCostsAreRefusedAtLogInAndDeletion) {
  // A real registration supplies a valid salt and hash. The test rows reuse that tail and change
  // one thing each, so that the changed part is the reason for the refusal.
  ASSERT_TRUE(manager->Register("amy", "pw"));
  const std::string own = "$argon2id$v=19$m=65536,t=2,p=1$";
  const std::string hash = manager->GetUsers()[0].Password;
  ASSERT_TRUE(hash.starts_with(own)) << hash;
  const std::string tail = hash.substr(own.size());
  // In this format m is the memory in KiB, t the number of passes and p the lanes. "slow" asks for
  // 2^31-1 passes; "tiny" asks for 2^32-1 passes with very little memory, so a limit on memory
  // alone would let it through. "long" has the program's own costs but 102400 characters after
  // them.
  const std::pair<const char*, std::string> rows[] = {
      {"slow", "$argon2id$v=19$m=65536,t=2147483647,p=1$" + tail},
      {"tiny", "$argon2id$v=19$m=8,t=4294967295,p=1$" + tail},
      {"long", own + std::string(100 * 1024, 'A')},
  };
  for (const auto& [name, stored] : rows) {
    InsertRow(name, stored);
    // With the folders in place, a missing folder cannot be what stops the log-in.
    ASSERT_TRUE(manager->CreateUserFolders(name));
  }
  Reopen();
  for (const auto& [name, stored] : rows) {
    prompt.Clear();
    EXPECT_FALSE(manager->LogIn(std::string(name), "pw")) << name;
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, std::string("用户") + name + "的密码记录已损坏,无法验证密码");
    EXPECT_EQ(prompt.shown[0].caption, "提示");
    EXPECT_EQ(prompt.shown[0].type, MB_OK | MB_ICONWARNING);
    prompt.Clear();
    // A Yes lies ready, so if the deletion question were asked it would be confirmed and the
    // folder would go. The single message is the one about the damaged record.
    prompt.answers.push_back(IDYES);
    EXPECT_FALSE(manager->DeleteUser(std::string(name), "pw")) << name;
    ASSERT_EQ(prompt.shown.size(), 1u);  // no deletion question
    EXPECT_TRUE(fs::is_directory(Folder(name)));
  }
  EXPECT_TRUE(manager->GetUserName().empty());
  Reopen();
  // Amy and the three inserted rows are still stored.
  EXPECT_EQ(manager->GetUsers().size(), 4u);
}

// A user folder the program cannot write in, or a database that does not
// open, stops the log-in with a Chinese text naming the folder; an accepted
// log-in hands on the database it opened.
TEST_F(AccountTest, LogInRefusesAFolderOrDatabaseThatCannotBeUsed) {
  ASSERT_TRUE(manager->Register("amy", "pw"));
  // The superuser passes every permission check, so the check is replaced.
  std::vector<fs::path> refused = {Folder("amy"), Folder("amy") / "Video"};
  // One folder is refused at a time while the other passes, so both the user folder and its Video
  // folder are shown to be checked, each named in its own message.
  for (const fs::path& folder : refused) {
    manager->SetFolderCheck([folder](const fs::path& f) { return f != folder; });
    prompt.Clear();
    EXPECT_FALSE(manager->LogIn(std::string("amy"), "pw"));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text,
              "当前用户对目录" + folder.string() +
                  "没有读写权限,无法登录。请为当前用户开放该目录的读写权限后再登录");
    EXPECT_EQ(prompt.shown[0].caption, "提示");
    EXPECT_TRUE(manager->GetUserName().empty());
    // A refused log-in must leave no connection to take.
    EXPECT_FALSE(manager->TakeConnection());
  }
  manager->SetFolderCheck([](const fs::path&) { return true; });

  // The journal cannot be made beside the database.
  const fs::path database = Folder("amy") / "amy.mdb";
  // SQLite keeps its write-ahead log in a file called like the database with -wal added. A
  // directory of that name blocks it, while the database file itself stays intact.
  fs::create_directory(database.string() + "-wal");
  prompt.Clear();
  EXPECT_FALSE(manager->LogIn(std::string("amy"), "pw"));
  ASSERT_EQ(prompt.shown.size(), 1u);
  // Searching backwards from position 0 is a test for the beginning of the text, so whatever
  // follows the path is left open.
  EXPECT_EQ(prompt.shown[0].text.rfind("无法打开数据库文件" + database.string(), 0), 0u)
      << prompt.shown[0].text;
  EXPECT_TRUE(manager->GetUserName().empty());
  EXPECT_FALSE(manager->TakeConnection());

  fs::remove(database.string() + "-wal");
  prompt.Clear();
  ASSERT_TRUE(manager->LogIn(std::string("amy"), "pw"));
  EXPECT_TRUE(prompt.shown.empty());
  // The caller becomes the owner of the connection the log-in opened, and need not open the file a
  // second time.
  std::unique_ptr<CAdoConnection> connection = manager->TakeConnection();
  ASSERT_TRUE(connection);
  EXPECT_TRUE(connection->IsOpen());
  EXPECT_EQ(connection->GetPath(), database);
}

TEST_F(AccountTest, LargeDatabaseWarningStartsOneByteAboveTheLimit) {
  ASSERT_TRUE(manager->Register("amy", "pw"));
  const fs::path database = Folder("amy") / "amy.mdb";
  // The limit is 500 * 1024 * 1024 = 524288000 bytes. That size passes without a word and one byte
  // more brings the advice, but the log-in succeeds both times.
  for (std::uintmax_t size : {524'288'000ull, 524'288'001ull}) {
    fs::resize_file(database, size);  // sparse
    prompt.Clear();
    ASSERT_TRUE(manager->LogIn(std::string("amy"), "pw"));
    if (size == 524'288'000ull) {
      EXPECT_TRUE(prompt.shown.empty());
    } else {
      ASSERT_EQ(prompt.shown.size(), 1u);
      EXPECT_EQ(prompt.shown[0].text,
                "该用户数据库过大,为了提高效率,建议新建一个新的用户名继续实验");
      EXPECT_EQ(prompt.shown[0].caption, "登录");
      EXPECT_EQ(prompt.shown[0].type, MB_OK | MB_ICONINFORMATION);
    }
  }
}

// Amy's folder holds a link to a directory and a link to a file, both leading outside. The
// deletion must remove the links themselves and leave what they point to.
TEST_F(AccountTest, DeletionAsksThenRemovesRowAndFolderButNotLinkTargets) {
  ASSERT_TRUE(manager->Register("amy", "pw"));
  ASSERT_TRUE(manager->Register("bob", "pw2"));
  const fs::path outside = dir.path() / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "keep.txt") << "precious";
  fs::create_directory_symlink(outside, Folder("amy") / "Video" / "link");
  fs::create_symlink(outside / "keep.txt", Folder("amy") / "file-link");
  std::ofstream(Folder("amy") / "Video" / "trial.avi") << "frames";

  // Wrong password and No change nothing.
  EXPECT_FALSE(manager->DeleteUser(std::string("amy"), "nope"));
  prompt.Clear();
  // The password is right this time, so the question is reached and the No decides.
  prompt.answers.push_back(IDNO);
  EXPECT_FALSE(manager->DeleteUser(std::string("amy"), "pw"));
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "注销用户,目录" + Folder("amy").string() +
                                      "将被删除,请提前做好备份工作,确认是否立即删除?");
  EXPECT_EQ(prompt.shown[0].caption, "注销用户");
  EXPECT_EQ(prompt.shown[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_TRUE(fs::exists(Folder("amy")));
  EXPECT_EQ(manager->GetUsers().size(), 2u);

  prompt.Clear();
  prompt.answers.push_back(IDYES);
  ASSERT_TRUE(manager->DeleteUser(std::string("amy"), "pw"));
  EXPECT_EQ(prompt.LastText(), "用户名:amy 注销成功");
  EXPECT_EQ(prompt.shown.back().caption, "注销用户");
  // symlink_status does not follow links, so even a dangling link left at this path would be
  // noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(Folder("amy"))));
  EXPECT_TRUE(fs::is_directory(Folder("bob")));
  std::string kept;
  std::getline(std::ifstream(outside / "keep.txt"), kept);
  EXPECT_EQ(kept, "precious");
  ASSERT_EQ(manager->GetUsers().size(), 1u);
  EXPECT_EQ(manager->GetUsers()[0].UserName, "bob");
  Reopen();
  ASSERT_EQ(manager->GetUsers().size(), 1u);
}

// Both rows lead to the same folder by different ways: "../victim" climbs out of Database to
// root/victim, and "linked" is a link standing where a user folder belongs.
TEST_F(AccountTest, DeletionNeverRemovesAFolderOutsideItsPlace) {
  // Rows stored before names were checked, and a user folder that is a link.
  const fs::path victim = root / "victim";
  fs::create_directories(victim);
  std::ofstream(victim / "data.txt") << "x";
  InsertRow("../victim", "p1");
  InsertRow("linked", "p2");
  // No user was registered here, so Database has to be made by hand before the link can be put
  // into it.
  fs::create_directories(root / "Database");
  fs::create_directory_symlink(victim, Folder("linked"));
  Reopen();

  for (const char* name : {"../victim", "linked"}) {
    prompt.Clear();
    // The call returns true although the folder stays: the account row goes, and the message says
    // that the folder could not be deleted instead of reporting full success.
    ASSERT_TRUE(manager->DeleteUser(std::string(name), name[0] == '.' ? "p1" : "p2")) << name;
    EXPECT_NE(prompt.LastText().find("未能删除"), std::string::npos) << prompt.LastText();
    EXPECT_EQ(prompt.LastText().find("注销成功"), std::string::npos);
    EXPECT_TRUE(fs::exists(victim / "data.txt")) << name;
  }
  EXPECT_TRUE(manager->GetUsers().empty());
  Reopen();
  EXPECT_TRUE(manager->GetUsers().empty());
}

}  // namespace
}  // namespace kestrova
