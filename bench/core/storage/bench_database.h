// A fresh user database for a storage benchmark, in a folder of its own below
// the working directory (the disk being measured), removed with everything in
// it at the end. Any failure aborts: a benchmark has nobody to tell.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/platform/scripted_prompt.h"
#include "core/storage/ado_connection.h"

namespace kestrova {

struct BenchDatabase {
  BenchDatabase() {
    const std::string pattern =
        (std::filesystem::current_path() / "kestrova-bench-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    dir = name.data();
    // The folder is the data root: the database functions refuse paths outside it.
    ::setenv("KESTROVA_HOME", dir.c_str(), 1);
    const std::filesystem::path file = dir / "Database" / "user.mdb";
    std::filesystem::create_directories(file.parent_path());
    if (!CAdoConnection::CreateDatabase(prompt, file, "bench", DatabaseKind::User)) std::abort();
    db = std::make_unique<CAdoConnection>(prompt, file, "bench");
    if (!db->IsOpen()) std::abort();
  }
  // What a derived fixture holds goes first, while the database is open.
  ~BenchDatabase() {
    db.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  BenchDatabase(const BenchDatabase&) = delete;
  BenchDatabase& operator=(const BenchDatabase&) = delete;

  CScriptedPrompt prompt;
  std::filesystem::path dir;
  std::unique_ptr<CAdoConnection> db;
};

}  // namespace kestrova
