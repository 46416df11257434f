// What the program benchmarks share: a data root below the working directory
// with the application object, a user database of 200 stored tracks of one
// experiment and 10 stored platforms, the experiment's saved file, and the
// main window made by start-up's own steps after an accepted log-in. Any
// failure of the set-up aborts: a benchmark has nobody to tell.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_font.h"
#include "app/kestrova_app.h"
#include "app/main_frame.h"
#include "app/shared_gdi_objects.h"
#include "core/model/event_log.h"
#include "core/model/event_option.h"
#include "core/model/experiment_design.h"
#include "core/model/platform_setting.h"
#include "core/model/rect_shape.h"
#include "core/model/ruler.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"
#include "core/platform/data_root.h"
#include "core/platform/scripted_prompt.h"
#include "core/storage/ado_connection.h"
#include "core/storage/experiment.h"
#include "core/storage/experiment_file.h"
#include "core/storage/experiment_result_table.h"
#include "core/storage/platform_store.h"
#include "core/storage/tiepai_table.h"
#include "core/tracks/track_manager.h"
#include "pages/accounts/program_database.h"
#include "pages/shared/app_context.h"

namespace kestrova::bench {

namespace fs = std::filesystem;

inline constexpr int kStoredTracks = 200;
inline constexpr int kStoredPlatforms = 10;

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

inline Shell& GetShell() {
  static Shell shell;
  return shell;
}

// A platform as a researcher leaves it: outline, a 3 x 3 grid, an interest
// zone, a trigger and the ruler.
inline CShapeRef BenchZone(const std::string& name, int role, int l, int t, int r, int b) {
  CShapeRef zone(new CRectShape(RGB(0, 128, 255), l, t, r, b));
  zone->SetName(name);
  zone->SetRole(role);
  return zone;
}

inline std::unique_ptr<CPlatformSetting> MakeBenchPlatform(const std::string& name) {
  auto p = std::make_unique<CPlatformSetting>();
  p->SetName(name);
  p->SetOutline(BenchZone("外框", 0, 0, 0, 639, 479));
  p->SetRuler(CRulerRef(new CRuler(100, 300, 240)));
  for (int i = 0; i < 9; ++i) {
    const int x = (i % 3) * 200, y = (i / 3) * 150;
    p->AddGeneralZone(BenchZone("Zone" + std::to_string(i + 1), 1, x, y, x + 199, y + 149));
  }
  p->AddInterestZone(BenchZone("兴趣区", 5, 500, 300, 530, 330));
  p->SetTrigger(std::make_unique<CEventOption>("到达", "Zone9", 3));
  return p;
}

struct BenchUser {
  fs::path database;
  fs::path experimentFile;  // the saved file of the experiment of 200 tracks
};

// The user "bench": 10 platforms, and one experiment on the first of them
// with four groups and 200 tracks of a few samples each (a stored track has
// data, so its metric rows are read too). Made once per process.
inline const BenchUser& GetBenchUser(IPrompt& prompt) {
  static const BenchUser user = [&prompt] {
    BenchUser made;
    const fs::path folder = GetDataRoot() / "Database" / "bench";
    made.database = folder / "bench.mdb";
    made.experimentFile = folder / "基准实验.kestrova";
    fs::create_directories(folder);
    if (!CAdoConnection::CreateDatabase(prompt, made.database, GetDatabasePassword(),
                                        DatabaseKind::User))
      std::abort();
    CAdoConnection connection(prompt, made.database, GetDatabasePassword());
    CPlatformStore store(connection);
    std::unique_ptr<CPlatformSetting> first;
    for (int n = 0; n < kStoredPlatforms; ++n) {
      auto platform = MakeBenchPlatform(n == 0 ? "迷宫" : "迷宫" + std::to_string(n + 1));
      if (!store.SaveNewPlatform(*platform)) std::abort();
      if (n == 0) first = std::move(platform);
    }
    CExperimentDesign design;
    for (int g = 0; g < 4; ++g) design.SetGroup(g, "组" + std::to_string(g), 50, {});
    CTrackPointBuffer samples;
    CEventLog events;
    CTrackManager manager(connection, samples, events);
    manager.SetPlatform(first.get());
    manager.SetExperimentDesign(&design);
    CExperimentResultTable table(connection);
    std::unique_ptr<CExperiment> experiment = table.CreateExperiment();
    if (!experiment) std::abort();
    experiment->SetPlatformName("迷宫");
    if (!experiment->SavePlatformName() || !experiment->SaveAnimalInfo(design)) std::abort();
    for (int n = 0; n < kStoredTracks; ++n) {
      const std::string animal =
          "组" + std::to_string(n % 4) + "-动物 " + std::to_string(n / 4 + 1);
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
    CExperimentFile file{folder};
    file.SetPath(made.experimentFile);
    if (!file.WriteSaved(experiment->GetId())) std::abort();
    return made;
  }();
  return user;
}

// What a benchmark of the running program starts from, as start-up leaves it
// before the log-in: the shell, the program's database, the bench user and a
// context with the drawing objects.
struct ProgramBench {
  ProgramBench() : user((GetShell(), EnsureProgramDatabase(prompt), GetBenchUser(prompt))) {
    CreateSharedGdiObjects(context);
  }
  CScriptedPrompt prompt;
  const BenchUser& user;
  CAppContext context;
};

// Start-up's own steps after an accepted log-in of the bench user, to the
// main window shown (not yet painted: the caller processes events).
inline std::unique_ptr<CMainFrame> StartMainWindow(CAppContext& context, IPrompt& prompt,
                                                   const BenchUser& user) {
  context.m_pPrompt = &prompt;  // as the application object does; the pages ask through it
  {
    CTiepaiTable owner(prompt, GetProgramDatabasePath(), GetDatabasePassword());
    context.m_strOwnerName = owner.GetOwnerName();
  }
  CKestrovaApp::CreateSharedObjects(context, prompt, "bench", user.database);
  CKestrovaApp::CheckTempExperimentFile(prompt, context.m_strUserFolder);
  auto frame = std::make_unique<CMainFrame>(context, prompt);
  frame->showMaximized();
  return frame;
}

// Exit: the window, then the shared objects, and what a new process starts with.
inline void StopMainWindow(CAppContext& context, std::unique_ptr<CMainFrame>& frame) {
  frame.reset();
  context.Reset();
  context.m_nModifiedFlags = 0;
  context.m_dwPlatformDirty = 0;
  context.m_nExperimentMode = kExperimentNone;
  context.m_bExperimentStarted = false;
  context.m_bTestRunning = false;
  context.m_pPrompt = nullptr;
}

}  // namespace kestrova::bench
