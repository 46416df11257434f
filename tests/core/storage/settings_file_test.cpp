/*
 * Checks that loading the settings creates a missing folder and file with a default password, and
 * that an existing file is read without being rewritten. In both cases the file must end up
 * readable and writable by its owner only. Two helpers inspect the result from outside the
 * settings class, through the raw bytes and the permission bits. Most tests work in their own
 * temporary folder; one loads without a folder to check the default location. The last test covers
 * the directory functions by themselves.
 */
#include "core/storage/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "core/platform/data_root.h"
#include "core/platform/sync_recorder.h"
#include "core/storage/folder_functions.h"
#include "support/test_env.h"

namespace kestrova {
namespace {

// Binary mode keeps the \r\n line ends intact for exact comparison. A file that cannot be opened
// reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The mask strips the file type and leaves the permission bits. If stat fails, the test is marked
// failed and the zeroed struct gives mode 0.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 0777;
}

TEST(SettingsFileTest, FirstStartWritesTheDefaultsOwnerOnly) {
  test::TempDir dir;
  std::filesystem::path root = dir.path() / "home";
  CSettingsFile settings;
  std::string error;
  // Created before Load so that it is in place when the folder and file are written.
  test::SyncRecorder recorder;
  ASSERT_TRUE(settings.Load(root, &error)) << error;
  EXPECT_EQ(settings.GetPath(), root / "kestrova.conf");
  // A power cut right after the first start keeps the folder and the file.
  EXPECT_EQ(test::CheckDurableFolder(recorder, root), "");
  EXPECT_EQ(test::CheckDurableWrite(recorder, root / "kestrova.conf"), "");
  EXPECT_EQ(settings.GetDatabasePassword(), "quaverdimple");
  EXPECT_EQ(ReadFile(settings.GetPath()), "[Database]\r\nPassword=quaverdimple\r\n");
  EXPECT_EQ(ModeOf(settings.GetPath()), 0600u);
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(root)) ++files;
  // Only the settings file may remain; a leftover temporary file would make the count 2.
  EXPECT_EQ(files, 1);
}

TEST(SettingsFileTest, ReadsAChangedPasswordAndTightensTheMode) {
  test::TempDir dir;
  std::filesystem::path conf = dir.path() / "kestrova.conf";
  // The unnamed stream closes at the end of this statement, so the text is on file before the mode
  // changes. Lower-case names and spaces around the equals sign are accepted, and the quotes
  // preserve the password's outer spaces.
  std::ofstream(conf, std::ios::binary) << "[database]\r\npassword = \" s3cret \"\r\n";
  std::filesystem::permissions(conf, std::filesystem::perms(0644));
  CSettingsFile settings;
  ASSERT_TRUE(settings.Load(dir.path()));
  EXPECT_EQ(settings.GetDatabasePassword(), " s3cret ");
  EXPECT_EQ(ModeOf(conf), 0600u);
  EXPECT_EQ(ReadFile(conf), "[database]\r\npassword = \" s3cret \"\r\n");  // not rewritten
}

TEST(SettingsFileTest, DefaultFolderIsTheDataRoot) {
  CSettingsFile settings;
  ASSERT_TRUE(settings.Load());
  EXPECT_EQ(settings.GetPath(), GetDataRoot() / "kestrova.conf");
}

TEST(FolderFunctionsTest, CreatesMissingLevelsOnly) {
  test::TempDir dir;
  std::filesystem::path deep = dir.path() / "Video" / "2024" / "05";
  EXPECT_FALSE(IsDirectory(deep));
  EXPECT_TRUE(CreateDirectoryPath(deep));
  EXPECT_TRUE(IsDirectory(deep));
  EXPECT_FALSE(CreateDirectoryPath(deep));  // already there: nothing done
  std::ofstream(dir.path() / "file") << "x";
  EXPECT_FALSE(IsDirectory(dir.path() / "file"));
  // A plain file in the path also gives false, so callers need IsDirectory to tell an existing
  // folder from a failure.
  EXPECT_FALSE(CreateDirectoryPath(dir.path() / "file" / "sub"));
}

}  // namespace
}  // namespace kestrova
