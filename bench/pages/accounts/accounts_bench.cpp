// The costs of the log-in dialog: making and checking a password credential
// (deliberately slow), and reading the user list when the dialog opens.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/platform/scripted_prompt.h"
#include "core/storage/ado_connection.h"
#include "core/storage/password_credential.h"
#include "core/storage/statement.h"
#include "core/storage/user_info_table.h"
#include "pages/accounts/account_manager.h"

namespace kestrova {
namespace {

constexpr const char* kPassword = "bench";

// A data root below the working directory with a Kestrova.mdb of n users.
struct BenchRoot {
  explicit BenchRoot(int users) {
    const std::string pattern =
        (std::filesystem::current_path() / "kestrova-bench-XXXXXX").string();
    // mkdtemp writes the final name into its argument, so it needs a writable, null-terminated
    // copy of the pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    dir = name.data();
    // The folder is the data root: the database functions refuse paths outside it.
    ::setenv("KESTROVA_HOME", dir.c_str(), 1);
    const auto file = dir / "Kestrova.mdb";
    if (!CAdoConnection::CreateDatabase(prompt, file, kPassword, DatabaseKind::Program))
      std::abort();
    CAdoConnection db(prompt, file, kPassword, DatabaseKind::Program);
    // Making a credential is slow by design, so all users share one; a thousand separate ones
    // would dominate the setup.
    const std::string credential = MakePasswordCredential("same-for-all").value();
    // One transaction around all the inserts, so they are committed once and not row by row.
    if (!db.ExecuteScript("BEGIN")) std::abort();
    CStatement s = db.Prepare("INSERT INTO UserInfo (UserName, Password) VALUES (?1, ?2)");
    for (int i = 0; i < users; ++i) {
      s.BindText(1, "user" + std::to_string(i)).BindText(2, credential);
      if (!s.Execute()) std::abort();
      // The statement is prepared once and reused, so it must be rewound before the next user's
      // values are bound.
      s.Rewind();
    }
    // Releases the insert statement before the commit, so it is not still open on the connection.
    s = CStatement();
    if (!db.ExecuteScript("COMMIT")) std::abort();
  }
  // The error_code form reports failure without throwing, which a destructor must not do. The
  // setup's connection is local to the constructor and closed by now.
  ~BenchRoot() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  CScriptedPrompt prompt;
  std::filesystem::path dir;
};

void BM_MakeCredential(benchmark::State& state) {
  std::optional<std::string> made;
  for (auto _ : state) {
    made = MakePasswordCredential("a typical password");
    benchmark::DoNotOptimize(made);
  }
  // Checks the last credential made, once and outside the timing, since verifying is slow too. An
  // empty result fails before it is dereferenced.
  if (!made || !VerifyPasswordCredential("a typical password", *made))
    state.SkipWithError("the credential made does not verify its password");
}
BENCHMARK(BM_MakeCredential)->Unit(benchmark::kMillisecond);

void BM_VerifyCredential(benchmark::State& state) {
  const std::string stored = MakePasswordCredential("a typical password").value();
  bool verified = false;
  for (auto _ : state) {
    verified = VerifyPasswordCredential("a typical password", stored);
    benchmark::DoNotOptimize(verified);
  }
  // Both directions are checked: a verifier that accepted everything would pass the first test
  // alone.
  if (!verified || VerifyPasswordCredential("another password", stored))
    state.SkipWithError("the credential does not tell its password from another");
}
BENCHMARK(BM_VerifyCredential)->Unit(benchmark::kMillisecond);

void BM_ReadAllUsers(benchmark::State& state) {
  BenchRoot root(static_cast<int>(state.range(0)));
  // The table object is made once, outside the loop, so its construction is not measured, unlike
  // the manager's in BM_OpenAccounts.
  CUserInfoTable table(root.prompt, root.dir / "Kestrova.mdb", kPassword);
  std::size_t read = 0;
  for (auto _ : state) {
    read = table.ReadAllUsers().size();
    benchmark::DoNotOptimize(read);
  }
  if (read != static_cast<std::size_t>(state.range(0)))
    state.SkipWithError("the list read does not hold every stored user");
  // Gives a rate per user: 50 iterations over 100 users count as 5,000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadAllUsers)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// What the log-in dialog does before it is shown: connect and read every user.
void BM_OpenAccounts(benchmark::State& state) {
  BenchRoot root(static_cast<int>(state.range(0)));
  std::size_t listed = 0;
  for (auto _ : state) {
    // Built and destroyed inside the loop, so every iteration pays for a new manager and for
    // closing it down as well as for the list.
    CAccountManager manager(root.prompt, root.dir, kPassword);
    listed = manager.GetUsers().size();
    benchmark::DoNotOptimize(listed);
  }
  if (listed != static_cast<std::size_t>(state.range(0)))
    state.SkipWithError("the accounts opened do not list every stored user");
}
BENCHMARK(BM_OpenAccounts)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
