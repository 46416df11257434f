// The two waits of a start: from the start-up steps to the log-in dialog shown
// (a first start, which makes Kestrova.mdb, and a later one), and from an
// accepted log-in to the main window shown over a user database of 200 stored
// tracks. The password check (Argon2id, slow on purpose) is measured apart.
// Runs offscreen in one process, so the program's own loading and Qt's start
// are not part of the figures.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "accounts/log_up_dlg.h"
#include "accounts/program_database.h"
#include "app/app_font.h"
#include "app/kestrova_app.h"
#include "app/main_frame.h"
#include "app/shared/globals.h"
#include "app/shared_gdi_objects.h"
#include "model/event_log.h"
#include "model/platform_setting.h"
#include "model/track_point_buffer.h"
#include "model/track_record.h"
#include "platform/data_root.h"
#include "platform/scripted_prompt.h"
#include "storage/ado_connection.h"
#include "storage/experiment.h"
#include "storage/experiment_result_table.h"
#include "storage/password_credential.h"
#include "storage/platform_store.h"
#include "storage/tiepai_table.h"
#include "tracks/track_manager.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// A data root below the working directory, and the application object.
struct Shell {
  Shell() {
    const std::string pattern = (fs::current_path() / "kestrova-bench-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    root = name.data();
    ::setenv("KESTROVA_HOME", root.c_str(), 1);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = std::make_unique<QApplication>(argc, argv);
    ApplyApplicationFont();
  }
  ~Shell() {
    // Qt's own statics are already gone at static destruction, so the
    // application object is left to the end of the process.
    (void)app.release();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  int argc = 1;
  char arg0[9] = "kestrova";
  char* argv[2] = {arg0, nullptr};
  fs::path root;
  std::unique_ptr<QApplication> app;
};

Shell& GetShell() {
  static Shell shell;
  return shell;
}

void BM_StartToLogInShown(benchmark::State& state) {
  Shell& shell = GetShell();
  const bool firstStart = state.range(0) != 0;
  CScriptedPrompt prompt;
  EnsureProgramDatabase(prompt);
  for (auto _ : state) {
    if (firstStart) {
      state.PauseTiming();
      std::error_code ec;
      fs::remove(shell.root / kProgramDatabaseName, ec);
      state.ResumeTiming();
    }
    CKestrovaApp::PrepareLogIn(prompt);
    CLogUpDlg dlg(prompt);
    dlg.show();
    QApplication::processEvents();
    if (!dlg.isVisible()) state.SkipWithError("not shown");
    state.PauseTiming();
    dlg.hide();
    DeleteSharedGdiObjects();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToLogInShown)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

// A user whose database holds 200 stored tracks of one experiment.
fs::path MakeUserWith200Tracks(IPrompt& prompt) {
  const fs::path folder = GetDataRoot() / "Database" / "bench";
  const fs::path db = folder / "bench.mdb";
  if (fs::exists(db)) return db;
  fs::create_directories(folder);
  if (!CAdoConnection::CreateDatabase(prompt, db, GetDatabasePassword(), DatabaseKind::User))
    std::abort();
  CAdoConnection connection(prompt, db, GetDatabasePassword());
  CPlatformSetting platform;
  platform.SetName("迷宫");
  if (!CPlatformStore(connection).SaveNewPlatform(platform)) std::abort();
  CTrackPointBuffer samples;
  CEventLog events;
  CTrackManager manager(connection, samples, events);
  manager.SetPlatform(&platform);
  CExperimentResultTable table(connection);
  std::unique_ptr<CExperiment> experiment = table.CreateExperiment();
  for (int n = 0; n < 200; ++n) {
    const std::string animal = "组" + std::to_string(n % 4) + "-动物 " + std::to_string(n / 4 + 1);
    auto owned = std::make_unique<CTrackRecord>(animal);
    owned->SetTrackName(animal + "-1");
    owned->SetPlatformName("迷宫");
    owned->FrameRate = 25;
    CTrackRecord& record = *owned;
    if (!manager.AddTrack(std::move(owned)) || !manager.BeginTest(record)) std::abort();
    for (int i = 0; i < 10; ++i)
      samples.Add(TrackPoint::Make(0.04f * static_cast<float>(i), 0.0f, i, i, 0, 0, 0, 0, 0, 0, 0,
                                   0, 4, 4, 16, 0));
    record.HasData = true;
    record.TrackDuration = 0.4f;
    if (!manager.SaveTrack(record, experiment.get())) std::abort();
  }
  return db;
}

void BM_LogInToMainWindowShown(benchmark::State& state) {
  GetShell();
  CScriptedPrompt prompt;
  EnsureProgramDatabase(prompt);
  const fs::path db = MakeUserWith200Tracks(prompt);
  CreateSharedGdiObjects();
  for (auto _ : state) {
    {
      CTiepaiTable owner(prompt, GetProgramDatabasePath(), GetDatabasePassword());
      g_strOwnerName = owner.GetOwnerName();
    }
    CKestrovaApp::CreateSharedObjects(prompt, "bench", db);
    CKestrovaApp::CheckTempExperimentFile(prompt, g_strUserFolder);
    auto frame = std::make_unique<CMainFrame>(prompt);
    frame->showMaximized();
    QApplication::processEvents();
    if (!frame->isVisible()) state.SkipWithError("not shown");
    state.PauseTiming();
    frame.reset();
    ResetSharedObjects();
    state.ResumeTiming();
  }
  DeleteSharedGdiObjects();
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
