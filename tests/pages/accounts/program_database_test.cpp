// The program's own database on first and later starts.
#include "pages/accounts/program_database.h"

#include <gtest/gtest.h>

#include <fstream>

#include "account_fixture.h"
#include "core/storage/user_info_table.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using ProgramDatabaseTest = test::DataRootTest;

// Calls EnsureProgramDatabase twice on one data root. The first call has to create the files, and
// the second has to find them and keep their contents.
TEST_F(ProgramDatabaseTest, FirstStartMakesTheDatabaseAndTheSettingsLaterStartsOpenThem) {
  ASSERT_TRUE(EnsureProgramDatabase(prompt)) << prompt.LastText();
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(GetProgramDatabasePath(), dir.path() / "Kestrova.mdb");
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "Kestrova.mdb"));
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "kestrova.conf"));
  {
    // The block closes the table before the next start opens the same file.
    CUserInfoTable table(prompt, GetProgramDatabasePath(), GetDatabasePassword());
    ASSERT_TRUE(table.AddUser("amy", "pw"));
  }
  // If this call made the database anew, amy would be gone and the count below would be 0.
  ASSERT_TRUE(EnsureProgramDatabase(prompt));
  EXPECT_EQ(
      CUserInfoTable(prompt, GetProgramDatabasePath(), GetDatabasePassword()).ReadAllUsers().size(),
      1u);
  EXPECT_EQ(ReadOwnerName(prompt), "Corvantis");
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ProgramDatabaseTest, ADamagedProgramDatabaseIsReportedAndKept) {
  // These bytes are not a database, yet they may matter to someone. An unchanged size afterwards
  // shows that the file was not replaced by an empty database.
  std::ofstream(dir.path() / "Kestrova.mdb") << "not a database at all, but somebody's bytes";
  const auto size = fs::file_size(dir.path() / "Kestrova.mdb");
  EXPECT_FALSE(EnsureProgramDatabase(prompt));
  EXPECT_FALSE(prompt.shown.empty());
  EXPECT_EQ(fs::file_size(dir.path() / "Kestrova.mdb"), size);
}

}  // namespace
}  // namespace kestrova
