// A fresh user database in a temporary folder, opened through the layer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/platform/scripted_prompt.h"
#include "core/storage/ado_connection.h"
#include "support/test_env.h"

namespace kestrova::test {

inline constexpr const char* kTestPassword = "test-secret-4711";

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.path() / "user.mdb";
    ASSERT_TRUE(CAdoConnection::CreateDatabase(prompt, path, kTestPassword, DatabaseKind::User))
        << prompt.LastText();
    db = std::make_unique<CAdoConnection>(prompt, path, kTestPassword);
    ASSERT_TRUE(db->IsOpen()) << prompt.LastText();
  }

  // Runs one statement; the test fails when it does.
  void Exec(const std::string& sql) {
    CStatement s = db->Prepare(sql);
    ASSERT_TRUE(s.IsValid()) << sql << ": " << db->LastError();
    ASSERT_TRUE(s.Execute()) << sql << ": " << db->LastError();
  }

  TempDir dir;
  CScriptedPrompt prompt;
  std::filesystem::path path;
  std::unique_ptr<CAdoConnection> db;
};

}  // namespace kestrova::test
