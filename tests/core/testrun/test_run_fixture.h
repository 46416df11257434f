// A user database with a stored-to-be platform over a generated arena clip,
// a configured detector, the shared buffers and a track manager, and a view and
// outbox that record what the test loop asks of its page.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/acquisition/quorvex.h"
#include "core/model/event_key_table.h"
#include "core/model/event_log.h"
#include "core/model/event_option.h"
#include "core/model/experiment_design.h"
#include "core/model/platform_setting.h"
#include "core/model/rect_shape.h"
#include "core/model/ruler.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"
#include "core/storage/experiment.h"
#include "core/storage/experiment_result_table.h"
#include "core/storage/platform_store.h"
#include "core/storage/storage_fixture.h"
#include "core/testrun/test_run.h"
#include "core/tracks/track_manager.h"
#include "support/synthetic_video.h"

namespace kestrova::test {

// Builds the surroundings of a CTestRun so that a test can drive it step by step without a window.
// RecordingView and Outbox take the page's place: they store or count what the loop asks for and
// never fire a timer themselves. TestRunTest owns the objects, passes their addresses through ctx
// and plays the timer: Arm starts playback and then the test, and RunToEnd calls OnTimer until the
// loop is idle. The clip is written once for the suite, while the platform, manager and loop are
// built anew for each test. The loop's clock reads nowMs, which moves only when a test changes it.
struct RecordingView : ITestRunView {
  void SetLabel(int id, const std::string& text) override { labels[id] = text; }
  void BehaviourListChanged() override { ++listChanges; }
  void SetTrackLook(const std::string& track, int look) override { looks[track] = look; }
  void ShowFrame(const char*, int, int) override { ++framesShown; }
  void ShowImage(const cv::Mat&) override { ++imagesShown; }
  void ClearView() override { ++viewCleared; }
  void SetSourceSize(int w, int h) override { sourceSize = {w, h}; }
  void StartTimer(int id, int period) override { timers[id] = period; }
  void KillTimer(int id) override { timers.erase(id); }
  void ControlsChanged() override {}

  std::map<int, std::string> labels;
  std::map<std::string, int> looks;
  // The timers running now, not a history: starting an id again replaces its period, and KillTimer
  // removes it.
  std::map<int, int> timers;
  cv::Size sourceSize;
  int framesShown = 0;
  int imagesShown = 0;
  int viewCleared = 0;
  int listChanges = 0;
};

// Keeps message ids in order of arrival and drops their parameters, so tests can ask which
// messages were sent and how often, but not with what values.
struct Outbox : IMessageTarget {
  LRESULT OnMessage(unsigned id, WPARAM, LPARAM) override {
    sent.push_back(id);
    return 0;
  }
  int Count(unsigned id) const {
    int n = 0;
    for (unsigned s : sent) n += s == id;
    return n;
  }
  std::vector<unsigned> sent;
};

inline constexpr int kClipWidth = 320;
inline constexpr int kClipHeight = 240;
inline constexpr int kClipFrames = 100;  // 4 s at 25 frames/s

// The number of frames is fixed, so fps sets the length: 100 frames last 4 s at 25 frames/s but 2
// s at 50.
inline SceneSpec ClipSpec(int fps = 25) {
  SceneSpec spec;
  spec.width = kClipWidth;
  spec.height = kClipHeight;
  spec.fps = fps;
  spec.frames = kClipFrames;
  spec.semiMajor = 13;
  spec.semiMinor = 7;
  // The lambda holds a copy of spec as it is at this line, so the fields above must be set first.
  // A caller that later changes the width or height of the returned spec does not change the copy
  // that LoopPath receives.
  spec.path = [spec](int frame) { return LoopPath(spec, frame, 0.22); };
  return spec;
}

inline CShapeRef Rect(const std::string& name, int role, int l, int t, int r, int b) {
  CShapeRef zone(new CRectShape(RGB(0, 128, 255), l, t, r, b));
  zone->SetName(name);
  zone->SetRole(role);
  return zone;
}

inline void ConfigureDetector(CQuorvex& q) {
  q.SetVideoSize(kClipWidth, kClipHeight);
  q.SetDetectMethod(0);
  q.SetBinaryMinThresh(0);
  q.SetBinaryMaxThresh(100);
  q.SetDetectPosition(1);
  q.SetMouseSize(10, 300, 10, 300);
  q.SetDilateErosionParam(1, 2, 2);
  // Corners are given as the last pixel, not the size: columns 0 to 319 and rows 0 to 239.
  q.SetDetectContour(RectMask(0, 0, kClipWidth - 1, kClipHeight - 1));
}

// A platform over the clip: an outline, a left and a right zone, key A.
inline std::unique_ptr<CPlatformSetting> MakeClipPlatform(const std::string& name,
                                                          const std::string& clipPath) {
  auto p = std::make_unique<CPlatformSetting>();
  p->SetName(name);
  p->SetOutline(Rect("外框", 0, 0, 0, kClipWidth - 1, kClipHeight - 1));
  p->SetRuler(CRulerRef(new CRuler(60, 260, 120)));
  // The two zones meet without sharing a column: the left one ends at x = 159 and the right one
  // starts at 160.
  p->AddGeneralZone(Rect("左", 1, 0, 0, kClipWidth / 2 - 1, kClipHeight - 1));
  p->AddGeneralZone(Rect("右", 1, kClipWidth / 2, 0, kClipWidth - 1, kClipHeight - 1));
  p->VideoWidth = kClipWidth;
  p->VideoHeight = kClipHeight;
  p->VideoSourceType = 1;
  p->SetVideoFilePath(clipPath);
  p->Arithmetic = 0;
  p->StartDelay = 0;
  // In seconds, and far longer than the 4 s clip. A test that wants the duration to end the run
  // sets a smaller value first.
  p->EndDelay = 600;
  p->GetEventKeys().SetKey(1, 'A', "理毛", "");
  return p;
}

class TestRunTest : public StorageTest {
 protected:
  static void SetUpTestSuite() {
    clipDir = std::make_unique<TempDir>("kestrova-clips");
    clipPath = (clipDir->path() / "arena.avi").string();
    ASSERT_TRUE(WriteClip(clipPath, ClipSpec(), nullptr));
  }
  static void TearDownTestSuite() { clipDir.reset(); }

  void SetUp() override {
    // Has to come first, because the stores below are built on the db it provides.
    StorageTest::SetUp();
    store = std::make_unique<CPlatformStore>(*db);
    platform = MakePlatform("水迷宫");
    // The manager gets the same samples and events that ctx passes to the loop, so both work on
    // one set of buffers.
    manager = std::make_unique<CTrackManager>(*db, samples, events);
    manager->SetPlatform(platform.get());
    manager->SetExperimentDesign(&design);
    table = std::make_unique<CExperimentResultTable>(*db);
    experiment = table->CreateExperiment();
    ASSERT_TRUE(experiment);
    ConfigureDetector(detector);

    // ctx borrows these objects. A test that replaces one, such as platform, must also renew the
    // pointer here and the one given to the manager.
    ctx.platform = platform.get();
    ctx.tracks = manager.get();
    ctx.platformStore = store.get();
    ctx.experiment = experiment.get();
    ctx.samples = &samples;
    ctx.events = &events;
    ctx.detector = &detector;
    ctx.prompt = &prompt;
    ctx.outbox = &outbox;
    ctx.modifiedFlags = &modified;
    ctx.platformDirty = &dirty;
    ctx.experimentMode = &mode;
    ctx.experimentStarted = &started;
    ctx.testRunning = &running;
    ctx.userFolder = (dir.path() / "user").string();
    ctx.experimentName = "实验一";
    // Tests go on changing ctx after this line, for example by setting testEnded, and rely on the
    // loop seeing the change. The clock lambda reads nowMs anew at each call.
    run = std::make_unique<CTestRun>(ctx, view, [this] { return nowMs; });
  }

  std::unique_ptr<CPlatformSetting> MakePlatform(const std::string& name) {
    return MakeClipPlatform(name, clipPath);
  }

  CTrackRecord& AddTrack(const std::string& name) {
    auto record = std::make_unique<CTrackRecord>("对照组-动物 1");
    record->SetTrackName(name);
    record->SetPlatformName(platform->GetName());
    // Taken before the move, which leaves record empty. The manager owns the track from then on,
    // so the returned reference is good only as long as the manager keeps it.
    CTrackRecord* raw = record.get();
    // EXPECT, because GoogleTest's ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(manager->AddTrack(std::move(record)));
    return *raw;
  }

  // Frames until the test loop is idle again; the number of frame ticks.
  int RunToEnd(int limit = 1000) {
    int ticks = 0;
    // The limit ends a loop that never becomes idle. RunToEnd then returns the limit without
    // failing the test, so a caller that cares must check the state.
    while (run->GetState() != CTestRun::kIdle && ticks < limit) {
      // The active timer is asked for on each pass, since the loop may change it from one tick to
      // the next.
      run->OnTimer(run->GetActiveTimer());
      ++ticks;
    }
    return ticks;
  }

  // Plays the file on the track and arms the test.
  void Arm(CTrackRecord& track) {
    // Playback must be running before the test is armed. A failed ASSERT leaves only Arm, not the
    // calling test.
    ASSERT_TRUE(run->OnStartPlay(&track)) << prompt.LastText();
    ASSERT_TRUE(run->OnStartTest()) << prompt.LastText();
  }

  static inline std::unique_ptr<TempDir> clipDir;
  static inline std::string clipPath;

  std::unique_ptr<CPlatformStore> store;
  std::unique_ptr<CPlatformSetting> platform;
  CTrackPointBuffer samples;
  CEventLog events;
  CExperimentDesign design;
  std::unique_ptr<CTrackManager> manager;
  std::unique_ptr<CExperimentResultTable> table;
  std::unique_ptr<CExperiment> experiment;
  CQuorvex detector;
  RecordingView view;
  Outbox outbox;
  int modified = 0;
  std::uint32_t dirty = 0;
  int mode = 1;
  bool started = false;
  bool running = false;
  long long nowMs = 1000;
  TestRunContext ctx;
  // Declared last and so destroyed first, while the objects that ctx points to are still alive.
  // For the same reason the manager stands below the platform, buffers and design it uses.
  std::unique_ptr<CTestRun> run;
};

}  // namespace kestrova::test
