/*
 * Tests the gate that a file path passes before anything is written. CheckFileTarget returns an
 * empty text for an accepted path and otherwise the cause, ProbeTarget tells whether the target
 * exists, and ReplaceFile must refuse the same hostile paths without touching what lies outside.
 */
#include "core/platform/file_target.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/platform/data_root.h"
#include "core/platform/replace_file.h"
#include "support/hostile_paths.h"

namespace kestrova {
namespace {

TEST(FileTarget, RefusesEveryHostileTargetWithItsCause) {
  test::HostileTargets targets;
  for (const test::HostilePath& h : targets.Paths()) {
    const std::string refused = CheckFileTarget(h.path);
    EXPECT_EQ(refused.empty(), !h.refused) << h.what << ": " << refused;
    // The message never carries the raw control characters it refuses.
    EXPECT_EQ(refused.find_first_of(std::string("\t\n\x1b\0", 4)), std::string::npos) << h.what;
  }
  EXPECT_NE(CheckFileTarget(targets.folder() / std::string(300, 'n')).find("文件名太长"),
            std::string::npos);
  EXPECT_NE(CheckFileTarget(targets.folder() / "a\tb").find("控制字符"), std::string::npos);
  EXPECT_NE(CheckFileTarget("/etc/passwd").find("不在数据文件夹内"), std::string::npos);
  // Two dots within a longer name are no step to the parent folder.
  EXPECT_EQ(CheckFileTarget(targets.folder() / "实验 1" / "a..b.kestrova"), "");
  // A name of 255 bytes is the longest tried that passes.
  EXPECT_EQ(CheckFileTarget(targets.folder() / std::string(255, 'n')), "");
}

TEST(FileTarget, ProbeTellsMissingFromExistingFromAFailedCheck) {
  test::HostileTargets targets;
  std::string reason;
  EXPECT_EQ(ProbeTarget(targets.folder() / "none", reason), TargetState::Missing);
  EXPECT_EQ(ProbeTarget(targets.folder() / "link", reason), TargetState::Exists);
  EXPECT_EQ(ProbeTarget(targets.folder() / std::string(300, 'n'), reason), TargetState::Failed);
  EXPECT_NE(reason.find("文件名太长"), std::string::npos) << reason;
  std::ofstream(targets.folder() / "file") << "x";
  // A path below a regular file cannot be checked, which must not be mistaken for Missing.
  EXPECT_EQ(ProbeTarget(targets.folder() / "file" / "below", reason), TargetState::Failed);
}

TEST(FileTarget, ReplaceFileWritesNothingOutsideTheDataRoot) {
  test::HostileTargets targets;
  for (const test::HostilePath& h : targets.Paths()) {
    std::string reason;
    const bool ok = ReplaceFile(h.path, "bytes", 0644, &reason);
    if (h.refused) {
      EXPECT_FALSE(ok) << h.what;
      EXPECT_FALSE(reason.empty()) << h.what;
    }
  }
  // Asked after all the attempts, so a write by any of them would show.
  EXPECT_TRUE(targets.Untouched());
}

}  // namespace
}  // namespace kestrova
