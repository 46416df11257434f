// A data root of its own with a fresh Kestrova.mdb, for the account rules.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/platform/scripted_prompt.h"
#include "core/storage/ado_connection.h"
#include "core/storage/statement.h"
#include "pages/accounts/account_manager.h"
#include "support/test_env.h"

namespace kestrova::test {

inline constexpr const char* kDbPassword = "accounts-secret";

class AccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.path() / "root";
    std::filesystem::create_directories(root);
    ASSERT_TRUE(CAdoConnection::CreateDatabase(prompt, root / "Kestrova.mdb", kDbPassword,
                                               DatabaseKind::Program))
        << prompt.LastText();
    Reopen();
  }

  void Reopen() {
    manager.reset();
    manager = std::make_unique<CAccountManager>(prompt, root, kDbPassword);
    prompt.Clear();
  }

  // A row written as an older version would have written it.
  void InsertRow(const std::string& name, const std::string& password) {
    CAdoConnection db(prompt, root / "Kestrova.mdb", kDbPassword, DatabaseKind::Program);
    CStatement s = db.Prepare("INSERT INTO UserInfo (UserName, Password) VALUES (?1, ?2)");
    s.BindText(1, name).BindText(2, password);
    ASSERT_TRUE(s.Execute()) << db.LastError();
  }

  std::filesystem::path Folder(const std::string& name) const { return root / "Database" / name; }

  TempDir dir;
  std::filesystem::path root;
  CScriptedPrompt prompt;
  std::unique_ptr<CAccountManager> manager;
};

// Points the data root of the running program at a fresh folder for one test
// (the dialogs and the program database find it through the environment).
class DataRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* before = std::getenv("KESTROVA_HOME");
    m_savedHome = before ? before : "";
    ::setenv("KESTROVA_HOME", dir.path().c_str(), 1);
  }
  void TearDown() override { ::setenv("KESTROVA_HOME", m_savedHome.c_str(), 1); }

  TempDir dir;
  CScriptedPrompt prompt;

 private:
  std::string m_savedHome;
};

}  // namespace kestrova::test
