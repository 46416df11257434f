// The functions that create or delete files guard their own targets: whatever
// name reaches them, nothing outside the data root is made or removed.
#include <gtest/gtest.h>

#include <fstream>

#include "core/platform/scripted_prompt.h"
#include "core/storage/ado_connection.h"
#include "core/storage/experiment_file.h"
#include "core/storage/folder_functions.h"
#include "support/hostile_paths.h"

namespace kestrova {
namespace {

TEST(FileGuard, CreateDatabaseRefusesHostileTargetsWithTheirCause) {
  test::HostileTargets targets;
  for (const test::HostilePath& h : targets.Paths(".mdb")) {
    CScriptedPrompt prompt;
    EXPECT_FALSE(CAdoConnection::CreateDatabase(prompt, h.path, "pw", DatabaseKind::User))
        << h.what;
    EXPECT_EQ(prompt.shown.size(), 1u) << h.what;
  }
  EXPECT_TRUE(targets.Untouched());

  // A name the file system cannot hold is too long, not an existing file.
  CScriptedPrompt prompt;
  EXPECT_FALSE(CAdoConnection::CreateDatabase(
      prompt, targets.folder() / (std::string(300, 'n') + ".mdb"), "pw", DatabaseKind::User));
  EXPECT_NE(prompt.LastText().find("文件名太长"), std::string::npos) << prompt.LastText();
  EXPECT_EQ(prompt.LastText().find("已存在"), std::string::npos);
}

TEST(FileGuard, CreateDirectoryPathMakesNothingOutsideTheRoot) {
  test::HostileTargets targets;
  for (const test::HostilePath& h : targets.Paths()) {
    std::string reason;
    EXPECT_FALSE(CreateDirectoryPath(h.path, &reason)) << h.what;
    if (!IsDirectory(h.path)) {  // an existing folder is left alone without a word
      EXPECT_FALSE(reason.empty()) << h.what;
    }
  }
  EXPECT_TRUE(targets.Untouched());
  EXPECT_TRUE(CreateDirectoryPath(targets.folder() / "Video" / "2026" / "12"));
}

TEST(FileGuard, ExperimentFileWritesAndDeletesOnlyInsideTheRoot) {
  test::HostileTargets targets;
  for (const test::HostilePath& h : targets.Paths(".kestrova")) {
    CExperimentFile file(targets.folder(), h.path);
    EXPECT_FALSE(file.WriteSaved(7)) << h.what;  // ".." names a folder
    // As the user folder: "temp.kestrova" below ".." or "../.." is still inside.
    CExperimentFile asFolder(h.path);
    asFolder.WriteTemp(7);
    asFolder.DeleteTempFile();
  }
  EXPECT_TRUE(targets.Untouched());
  EXPECT_FALSE(CExperimentFile(targets.victim()).WriteTemp(7));
  EXPECT_FALSE(CExperimentFile(targets.folder() / "link").WriteTemp(7));
  EXPECT_TRUE(targets.Untouched());

  // A temp file that lies outside, reached straight or through a link, stays.
  std::ofstream(targets.victim() / CExperimentFile::kTempFileName) << "[Experiment]\r\nKey=1\r\n";
  for (const auto& folder : {targets.victim(), targets.folder() / "link"}) {
    CExperimentFile file(folder);
    EXPECT_FALSE(file.DeleteTempFile()) << folder;
    EXPECT_FALSE(file.GetLastError().empty());
  }
  EXPECT_TRUE(std::filesystem::exists(targets.victim() / CExperimentFile::kTempFileName));
}

}  // namespace
}  // namespace kestrova
