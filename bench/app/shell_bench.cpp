// The two waits of a start: from the start-up steps to the log-in dialog shown
// (a first start, which makes Kestrova.mdb, and a later one), and from an
// accepted log-in to the main window shown over a user database of 200 stored
// tracks and 10 stored platforms. The password check (Argon2id, slow on
// purpose) is measured apart.
// Runs offscreen in one process, so the program's own loading and Qt's start
// are not part of the figures.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/bench_program.h"
#include "app/kestrova_app.h"
#include "app/shared_gdi_objects.h"
#include "core/platform/scripted_prompt.h"
#include "core/storage/password_credential.h"
#include "pages/accounts/log_up_dlg.h"
#include "pages/accounts/program_database.h"
#include "pages/shared/app_context.h"

namespace kestrova {
namespace {

using bench::GetShell;
namespace fs = std::filesystem;

void BM_StartToLogInShown(benchmark::State& state) {
  bench::Shell& shell = GetShell();
  const bool firstStart = state.range(0) != 0;
  CScriptedPrompt prompt;
  CAppContext context;
  EnsureProgramDatabase(prompt);
  for (auto _ : state) {
    if (firstStart) {
      state.PauseTiming();
      std::error_code ec;
      fs::remove(shell.root / kProgramDatabaseName, ec);
      state.ResumeTiming();
    }
    CKestrovaApp::PrepareLogIn(context, prompt);
    CLogUpDlg dlg(prompt);
    dlg.show();
    QApplication::processEvents();
    if (!dlg.isVisible()) state.SkipWithError("not shown");
    state.PauseTiming();
    dlg.hide();
    DeleteSharedGdiObjects(context);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToLogInShown)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LogInToMainWindowShown(benchmark::State& state) {
  bench::ProgramBench program;
  CScriptedPrompt& prompt = program.prompt;
  const bench::BenchUser& user = program.user;
  CAppContext& context = program.context;
  for (auto _ : state) {
    auto frame = bench::StartMainWindow(context, prompt, user);
    QApplication::processEvents();
    if (!frame->isVisible()) state.SkipWithError("not shown");
    state.PauseTiming();
    bench::StopMainWindow(context, frame);
    state.ResumeTiming();
  }
  DeleteSharedGdiObjects(context);
}
BENCHMARK(BM_LogInToMainWindowShown)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PasswordCheck(benchmark::State& state) {
  const std::optional<std::string> stored = MakePasswordCredential("maze2026");
  if (!stored) {
    state.SkipWithError("no credential");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(VerifyPasswordCredential("maze2026", *stored));
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace kestrova
