// Whole tests through the test loop over generated clips, frame by frame.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <fstream>

#include "core/acquisition/camera_frame_source.h"
#include "core/acquisition/stramel.h"
#include "core/acquisition/video_camera.h"
#include "core/acquisition/video_recorder.h"
#include "core/analysis/track_analyzer.h"
#include "core/platform/sync_recorder.h"
#include "core/testrun/test_run_fixture.h"

namespace kestrova::test {
namespace {

// The record as a row stores it: the two working fields are not stored.
std::vector<std::uint8_t> Bytes(ZoneMetrics m) {
  m.InZone = 0;
  m.Reserved2 = 0;
  std::vector<std::uint8_t> out(ZoneMetrics::kBytes);
  m.WriteBytes(out.data());
  return out;
}

std::string Diff(const ZoneMetrics& a, const ZoneMetrics& b) {
  const auto x = Bytes(a), y = Bytes(b);
  std::string d;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i] != y[i]) d += std::to_string(i) + " ";
  return d;
}

class FileTestRun : public TestRunTest, public ::testing::WithParamInterface<int> {};

// A whole test from the file, with and without a start delay: t starts at 0 on
// the first measured frame, the end of the video ends it, and what was stored
// equals a recompute of the stored samples.
TEST_P(FileTestRun, StoresWhatARecomputeOfItsSamplesGives) {
  platform->StartDelay = GetParam();
  CTrackRecord& track = AddTrack("对照组-动物 1-1");
  Arm(track);
  EXPECT_TRUE(running);
  EXPECT_EQ(view.looks["对照组-动物 1-1"], kLookRunning);
  RunToEnd();

  EXPECT_EQ(run->GetState(), CTestRun::kIdle);
  EXPECT_FALSE(running);
  EXPECT_TRUE(track.HasData);
  ASSERT_GE(track.TrackRecordID, 0) << prompt.LastText();
  EXPECT_EQ(view.looks["对照组-动物 1-1"], kLookTested);
  EXPECT_EQ(outbox.Count(WM_EXPERIMENT_LOCKED), 1);
  EXPECT_EQ(outbox.Count(WM_TRACK_RESULTS_STORED), 1);
  EXPECT_TRUE(started);
  EXPECT_TRUE(store->PlatformExists("水迷宫"));
  EXPECT_EQ(modified & 0x10, 0x10);
  EXPECT_EQ(samples.GetCount(), 0) << "the buffers are emptied after the commit";

  // Another manager reads the stored rows back; a fresh analyzer recomputes.
  CTrackPointBuffer samples2;
  CEventLog events2;
  CTrackManager reread(*db, samples2, events2);
  reread.SetExperimentDesign(&design);
  ASSERT_TRUE(reread.LoadTracks({track.TrackRecordID}, platform.get()));
  CTrackRecord* stored = reread.FindTrack("对照组-动物 1-1");
  ASSERT_NE(stored, nullptr);
  ASSERT_TRUE(reread.LoadTrackPoints(*stored));
  const int measuredFrames = kClipFrames - 25 * GetParam();
  EXPECT_NEAR(samples2.GetCount(), measuredFrames, 2);
  EXPECT_EQ(samples2.GetAt(0)->time, 0.0f);
  EXPECT_FLOAT_EQ(stored->TrackDuration, samples2.GetAt(samples2.GetCount() - 1)->time);
  EXPECT_EQ(stored->FrameRate, 25);

  CTrackAnalyzer recompute(platform.get(), samples2);
  recompute.Recompute(*stored);
  const CTrackAnalyzer& kept = *reread.FindAnalyzer("对照组-动物 1-1");
  EXPECT_EQ(Diff(kept.GetArenaMetrics(), recompute.GetArenaMetrics()), "");
  ASSERT_EQ(kept.GetZoneCount(), recompute.GetZoneCount());
  for (int z = 0; z < kept.GetZoneCount(); ++z)
    EXPECT_EQ(Diff(kept.GetZoneMetrics(z), recompute.GetZoneMetrics(z)), "") << z;
}

INSTANTIATE_TEST_SUITE_P(StartDelay, FileTestRun, ::testing::Values(0, 2));

// The first frame past the duration ends the test and is still measured.
TEST_F(TestRunTest, FileTestEndsOnTheFirstFramePastItsDuration) {
  platform->EndDelay = 1;
  CTrackRecord& track = AddTrack("t1");
  Arm(track);
  const int ticks = RunToEnd();
  EXPECT_EQ(ticks, 27);  // t = 0.00 .. 1.04
  EXPECT_FLOAT_EQ(track.TrackDuration, 1.04f);
  EXPECT_EQ(view.framesShown, 27);
  ASSERT_TRUE(manager->LoadTrackPoints(track));
  EXPECT_FLOAT_EQ(samples.GetAt(samples.GetCount() - 1)->time, 1.04f);
}

// The trigger ends the test on the frame that fired it; that frame is not
// shown, and the reader that owns it outlives it (ASan watches).
TEST_F(TestRunTest, TriggerEndsTheTestOnTheFiringFrame) {
  platform->SetTrigger(std::make_unique<CEventOption>("到达", "左", 1));
  CTrackRecord& track = AddTrack("t1");
  Arm(track);
  const int ticks = RunToEnd();
  ASSERT_LT(ticks, kClipFrames) << "the trigger never fired";
  EXPECT_EQ(view.framesShown, ticks - 1);
  ASSERT_GE(track.TrackRecordID, 0);
  const auto& rows = run->GetBehaviourList().GetRows();
  ASSERT_FALSE(rows.empty());
  bool found = false;
  for (const BehaviourRow& r : rows) found |= r.text == CTrackAnalyzer::kTriggerEventText;
  EXPECT_TRUE(found);
  ASSERT_TRUE(manager->LoadTrackPoints(track));
  EXPECT_FLOAT_EQ(samples.GetAt(samples.GetCount() - 1)->time, track.TrackDuration);
  EXPECT_FLOAT_EQ(track.TrackDuration, 0.04f * static_cast<float>(ticks - 1));
}

// 结束分析 ends the analysis and leaves the file playing; 结束播放 then stops it.
TEST_F(TestRunTest, StopTestLeavesTheSourcePlaying) {
  CTrackRecord& track = AddTrack("t1");
  Arm(track);
  for (int i = 0; i < 10; ++i) run->OnTimer(CTestRun::kFileTimer);
  run->OnStopTest();
  EXPECT_EQ(run->GetState(), CTestRun::kEnded);
  EXPECT_GE(track.TrackRecordID, 0);
  EXPECT_EQ(view.labels[kLabelCentreX], "");
  run->OnTimer(CTestRun::kFileTimer);
  EXPECT_EQ(run->GetState(), CTestRun::kEnded);
  run->OnStopPlay();
  EXPECT_EQ(run->GetState(), CTestRun::kIdle);
  EXPECT_EQ(run->GetActiveTimer(), CTestRun::kNoTimer);
  EXPECT_TRUE(view.timers.empty());
}

// Manual keys: press and release on the test clock, only enabled keys, and a
// key still held at the end gives nothing.
TEST_F(TestRunTest, ManualKeysGiveRowsOnTheTestClock) {
  CTrackRecord& track = AddTrack("t1");
  Arm(track);
  run->OnBehaviourKeyDown('a');  // armed, not started yet: ignored
  for (int i = 0; i < 11; ++i) run->OnTimer(CTestRun::kFileTimer);  // t = 0.40
  run->OnBehaviourKeyDown('a');
  run->OnBehaviourKeyDown('b');  // not enabled
  for (int i = 0; i < 5; ++i) {
    run->OnTimer(CTestRun::kFileTimer);
    run->OnBehaviourKeyDown('a');  // repeats keep the first time
  }
  run->OnBehaviourKeyUp('B');
  run->OnBehaviourKeyUp('A');  // t = 0.60
  run->OnBehaviourKeyDown('A');
  run->OnTimer(CTestRun::kFileTimer);
  run->OnStopPlay();  // 'A' still held

  int manual = 0;
  for (const BehaviourRow& r : run->GetBehaviourList().GetRows()) {
    if (r.kind != "手动记录行为") continue;
    ++manual;
    EXPECT_EQ(r.text, "理毛");
    EXPECT_EQ(r.time, "0.400");
    EXPECT_EQ(r.value, "0.200");
  }
  EXPECT_EQ(manual, 1);
  ASSERT_TRUE(manager->LoadTrackEvents(track));
  int stored = 0;
  for (int i = 0; i < events.GetCount(); ++i) {
    int type = -1;
    std::string name;
    float start = 0, duration = 0;
    ASSERT_TRUE(events.GetEntry(i, type, name, start, duration));
    if (type == 0) ++stored;
  }
  EXPECT_EQ(stored, 1);
}

// Each refusal says why, leaves the source open, the test flag false and
// nothing stored.
TEST_F(TestRunTest, ArmingRefusalsChangeNothing) {
  const CShapeRef outline = platform->GetOutline();
  struct Case {
    const char* text;
    std::function<void(bool)> breakIt;  // true breaks, false mends
  };
  const Case cases[] = {
      {"该平台下无静态背景图像,请进行背景重采样",
       [&](bool b) { platform->Arithmetic = b ? 1 : 0; }},
      {"请先设置识别参数", [&](bool b) { ctx.detector = b ? nullptr : &detector; }},
      {"请先设置平台轮廓图", [&](bool b) { platform->SetOutline(b ? CShapeRef() : outline); }},
  };
  CTrackRecord& track = AddTrack("t1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    c.breakIt(true);
    ASSERT_TRUE(run->OnStartPlay(&track));
    EXPECT_FALSE(run->OnStartTest());
    EXPECT_EQ(prompt.LastText(), c.text);
    EXPECT_FALSE(running);
    EXPECT_FALSE(started);
    EXPECT_EQ(run->GetState(), CTestRun::kSourceOpen);
    EXPECT_TRUE(outbox.sent.empty());
    run->OnStopPlay();
    c.breakIt(false);
  }
  ASSERT_TRUE(run->OnStartPlay(&track));
  EXPECT_TRUE(run->OnStartTest());
}

// 开始分析 before 开始播放 says what to do first; choosing another track
// leaves nothing of the one shown before.
TEST_F(TestRunTest, StartTestBeforePlayAndSelectingATrack) {
  CTrackRecord& track = AddTrack("t1");
  run->SetCurrentTrack(&track);
  EXPECT_FALSE(run->OnStartTest());
  EXPECT_EQ(prompt.LastText(), "请先在左侧选择轨迹并点击\"开始播放\",再开始分析");
  EXPECT_EQ(prompt.shown.back().caption, "开始分析");
  EXPECT_FALSE(running);

  platform->EndDelay = 1;
  Arm(track);
  RunToEnd();
  ASSERT_GT(run->GetBehaviourList().GetRows().size(), 0u);
  view.labels[kLabelSource] = "arena.avi";
  CTrackRecord& other = AddTrack("t2");
  run->SelectTrack(&other);
  EXPECT_EQ(run->GetCurrentTrack(), &other);
  EXPECT_TRUE(run->GetBehaviourList().GetRows().empty());
  for (int id :
       {kLabelSource, kLabelStartTime, kLabelTestTime, kLabelZone, kLabelCentreX, kLabelCentreY})
    EXPECT_EQ(view.labels[id], "") << id;
}

// Deleting the shown track's data takes its events, labels and picture off
// the page; deleting another track's data leaves the shown one alone.
TEST_F(TestRunTest, DeletingTheShownTracksDataClearsThePage) {
  platform->EndDelay = 1;
  CTrackRecord& shown = AddTrack("t1");
  CTrackRecord& other = AddTrack("t2");
  other.HasData = true;
  Arm(shown);
  RunToEnd();
  ASSERT_GT(run->GetBehaviourList().GetRows().size(), 0u);
  run->SetPlayRadiosEnabled(true);
  view.labels[kLabelTestTime] = "1.000 s";

  EXPECT_TRUE(run->DeleteTrackData("t2"));
  EXPECT_FALSE(other.HasData);
  EXPECT_GT(run->GetBehaviourList().GetRows().size(), 0u);
  EXPECT_TRUE(run->ArePlayRadiosEnabled());

  const int cleared = view.viewCleared;
  EXPECT_TRUE(run->DeleteTrackData("t1"));
  EXPECT_FALSE(shown.HasData);
  EXPECT_TRUE(run->GetBehaviourList().GetRows().empty());
  EXPECT_EQ(view.labels[kLabelTestTime], "");
  EXPECT_FALSE(run->ArePlayRadiosEnabled());
  EXPECT_GT(view.viewCleared, cleared);
  EXPECT_EQ(run->GetCurrentTrack(), &shown);
  EXPECT_FALSE(run->DeleteTrackData("none"));
}

// A file slower than 4 frames/s would divide by zero: it is refused with the
// reader's reason.
TEST_F(TestRunTest, SlowFileIsRefused) {
  const std::string slow = (dir.path() / "slow.avi").string();
  SceneSpec spec = ClipSpec(2);
  spec.frames = 6;
  ASSERT_TRUE(WriteClip(slow, spec, nullptr));
  CTrackRecord& track = AddTrack("t1");
  run->SetCurrentTrack(&track);
  EXPECT_FALSE(run->OpenVideoFile(slow));
  EXPECT_EQ(prompt.LastText().rfind("打开视频失败\n", 0), 0u) << prompt.LastText();
  EXPECT_EQ(run->GetState(), CTestRun::kIdle);
  EXPECT_TRUE(view.timers.empty());
}

// The first test stores the platform; when that fails nothing is locked or
// cleared and the arming is refused.
TEST_F(TestRunTest, FirstTestWhosePlatformCannotBeStoredIsRefused) {
  dirty = 0x5;
  Exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON PlatformSetting BEGIN SELECT RAISE(ABORT, 'x'); END");
  CTrackRecord& track = AddTrack("t1");
  ASSERT_TRUE(run->OnStartPlay(&track));
  EXPECT_FALSE(run->OnStartTest());
  EXPECT_FALSE(prompt.shown.empty());
  EXPECT_FALSE(started);
  EXPECT_FALSE(running);
  EXPECT_EQ(dirty, 0x5u);
  EXPECT_EQ(outbox.Count(WM_EXPERIMENT_LOCKED), 0);
  EXPECT_EQ(run->GetState(), CTestRun::kSourceOpen);

  Exec("DROP TRIGGER refuse");
  EXPECT_TRUE(run->OnStartTest()) << prompt.LastText();
  EXPECT_TRUE(started);
  EXPECT_EQ(dirty, 0u);
  EXPECT_EQ(outbox.Count(WM_EXPERIMENT_LOCKED), 1);
}

// A test stores metrics of the current platform: after the first test (and in
// an opened experiment) unsaved platform changes are saved first, after a
// question; declined, no test is armed and the stored platform stays.
TEST_F(TestRunTest, TestWithUnsavedPlatformChangesSavesThePlatformFirstOrIsNotArmed) {
  CTrackRecord& first = AddTrack("t1");
  platform->EndDelay = 1;
  Arm(first);  // the first test of the experiment stores the platform unasked
  RunToEnd();
  ASSERT_TRUE(started);
  EXPECT_TRUE(prompt.shown.empty()) << prompt.LastText();

  struct Case {
    int mode;
    std::uint32_t change;
  } cases[] = {{1, 0x800}, {2, 0x801}};  // the ruler length in a started and an opened one
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CTrackRecord& second = AddTrack("t" + std::to_string(c.mode + 1));
    mode = c.mode;
    started = c.mode == 1;
    platform->CalibrationValue += 100;
    dirty = c.change;
    prompt.Clear();
    prompt.answers = {IDNO};
    ASSERT_TRUE(run->OnStartPlay(&second));
    EXPECT_FALSE(run->OnStartTest());
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].caption, "开始测试");
    EXPECT_FALSE(running);
    EXPECT_EQ(run->GetState(), CTestRun::kSourceOpen);
    EXPECT_EQ(dirty, c.change);
    EXPECT_NE(store->LoadPlatform("水迷宫")->CalibrationValue, platform->CalibrationValue);

    prompt.answers = {IDYES};
    EXPECT_TRUE(run->OnStartTest()) << prompt.LastText();
    EXPECT_EQ(dirty, 0u);
    EXPECT_EQ(store->LoadPlatform("水迷宫")->CalibrationValue, platform->CalibrationValue);
    RunToEnd();
    EXPECT_TRUE(second.HasData);
  }
  // Nothing unsaved: no question.
  prompt.Clear();
  ASSERT_TRUE(run->OnStartPlay(&AddTrack("t9")));
  EXPECT_TRUE(run->OnStartTest());
  EXPECT_TRUE(prompt.shown.empty()) << prompt.LastText();
}

// A track whose store fails keeps its samples; the next arming stores them
// first and is refused while that fails.
TEST_F(TestRunTest, UnstoredTestIsKeptUntilItIsStored) {
  Exec("CREATE TRIGGER refuse BEFORE INSERT ON TrackRecord BEGIN SELECT RAISE(ABORT, 'x'); END");
  CTrackRecord& first = AddTrack("t1");
  CTrackRecord& second = AddTrack("t2");
  Arm(first);
  for (int i = 0; i < 20; ++i) run->OnTimer(CTestRun::kFileTimer);
  run->OnStopPlay();
  EXPECT_EQ(first.TrackRecordID, -1);
  EXPECT_TRUE(run->HasPendingTest());
  EXPECT_EQ(samples.GetCount(), 20);
  EXPECT_EQ(view.looks["t1"], kLookUntested);
  EXPECT_EQ(outbox.Count(WM_TRACK_RESULTS_STORED), 0);

  ASSERT_TRUE(run->OnStartPlay(&second));
  EXPECT_FALSE(run->OnStartTest());
  EXPECT_EQ(samples.GetCount(), 20) << "the refused arming must not empty the buffers";

  Exec("DROP TRIGGER refuse");
  EXPECT_TRUE(run->OnStartTest()) << prompt.LastText();
  EXPECT_GE(first.TrackRecordID, 0);
  EXPECT_EQ(view.looks["t1"], kLookTested);
  EXPECT_EQ(outbox.Count(WM_TRACK_RESULTS_STORED), 1);
  EXPECT_FALSE(run->HasPendingTest());
}

// A test stopped in its start delay measured nothing: its time is 0, not the
// time the previous test ended at.
TEST_F(TestRunTest, StopDuringStartDelayKeepsNoStaleTime) {
  platform->EndDelay = 1;
  CTrackRecord& first = AddTrack("t1");
  Arm(first);
  RunToEnd();
  ASSERT_FLOAT_EQ(first.TrackDuration, 1.04f);
  platform->StartDelay = 2;
  CTrackRecord& second = AddTrack("t2");
  Arm(second);
  for (int i = 0; i < 10; ++i) run->OnTimer(CTestRun::kFileTimer);
  run->OnStopPlay();
  EXPECT_EQ(second.TrackDuration, 0.0f);
}

// A test that found the animal in no frame (a start delay past the video's
// end, size limits that fit no animal) says so when it ends and stores
// nothing: the track stays untested instead of tested with every result 0.
TEST_F(TestRunTest, ATestThatFoundTheAnimalInNoFrameSaysSoAndStaysUntested) {
  struct Case {
    const char* track;
    int startDelay;
    int widthMax;
  } cases[] = {{"delay past the end", 1000, 300}, {"no animal fits", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    platform->StartDelay = c.startDelay;
    detector.SetMouseSize(10, c.widthMax, 10, 300);
    CTrackRecord& track = AddTrack(c.track);
    prompt.Clear();
    Arm(track);
    RunToEnd();
    EXPECT_EQ(run->GetState(), CTestRun::kIdle);
    EXPECT_FALSE(running);
    EXPECT_FALSE(track.HasData);
    EXPECT_LT(track.TrackRecordID, 0);
    EXPECT_EQ(view.looks[c.track], kLookUntested);
    EXPECT_EQ(outbox.Count(WM_TRACK_RESULTS_STORED), 0);
    EXPECT_EQ(prompt.LastText(), CTestRun::kNoAnimalFoundText);
  }
}

// A re-test that finds nothing keeps the test the track has: its stored rows,
// and the results its analyzer gives the results page.
TEST_F(TestRunTest, AReTestThatFoundTheAnimalInNoFrameKeepsTheTrackItsTest) {
  CTrackRecord& track = AddTrack("t1");
  Arm(track);
  RunToEnd();
  ASSERT_TRUE(track.HasData);
  const float duration = track.TrackDuration;
  const ZoneMetrics before = manager->FindAnalyzer("t1")->GetArenaMetrics();
  ASSERT_GT(before.Distance, 0.0f);

  // Re-tested from the clip as its recording.
  track.VideoRecord = 1;
  track.SetVideoRecordFileName(clipPath);
  platform->StartDelay = 1000;
  run->SetPlayOption(1);
  prompt.Clear();
  Arm(track);
  RunToEnd();
  EXPECT_EQ(prompt.LastText(), CTestRun::kNoAnimalFoundText);
  EXPECT_TRUE(track.HasData);
  EXPECT_EQ(track.TrackDuration, duration);
  EXPECT_EQ(view.looks["t1"], kLookTested);
  EXPECT_EQ(outbox.Count(WM_TRACK_RESULTS_STORED), 1);
  EXPECT_EQ(Diff(manager->FindAnalyzer("t1")->GetArenaMetrics(), before), "");
  ASSERT_TRUE(manager->LoadTrackPoints(track));
  EXPECT_GT(samples.GetCount(), 0);
}

// The detector starts afresh with every source and test: a recording tested
// after another one stores the same samples as when it is tested first, and
// arming again on a playing source also starts from nothing.
TEST_F(TestRunTest, TestAfterAnotherOneStoresTheSameSamples) {
  SceneSpec other = ClipSpec();
  other.seed = 11;
  other.path = [other](int frame) { return LoopPath(other, frame + 40, 0.3); };
  const std::string otherPath = (dir.path() / "other.avi").string();
  ASSERT_TRUE(WriteClip(otherPath, other, nullptr));

  auto testOn = [&](const std::string& clip, const std::string& name) {
    platform->SetVideoFilePath(clip);
    CTrackRecord& track = AddTrack(name);
    Arm(track);
    RunToEnd();
    EXPECT_TRUE(manager->LoadTrackPoints(track)) << name;
    std::vector<TrackPoint> points;
    for (int i = 0; i < samples.GetCount(); ++i) points.push_back(*samples.GetAt(i));
    CTrackRecord::ClearPoints(samples);
    return points;
  };
  const std::vector<TrackPoint> fresh = testOn(clipPath, "t1");
  ASSERT_GT(fresh.size(), 50u);
  EXPECT_EQ(fresh[0].activity, 0.0f);
  testOn(otherPath, "t2");
  const std::vector<TrackPoint> after = testOn(clipPath, "t3");
  ASSERT_EQ(after.size(), fresh.size());
  for (std::size_t i = 0; i < fresh.size(); ++i) ASSERT_EQ(after[i], fresh[i]) << "sample " << i;

  // The source plays the other recording before the test is armed on it.
  platform->SetVideoFilePath(otherPath);
  CTrackRecord& late = AddTrack("t4");
  ASSERT_TRUE(run->OnStartPlay(&late));
  for (int i = 0; i < 30; ++i) run->OnTimer(CTestRun::kFileTimer);
  ASSERT_TRUE(run->OnStartTest());
  RunToEnd();
  ASSERT_TRUE(manager->LoadTrackPoints(late));
  ASSERT_GT(samples.GetCount(), 0);
  EXPECT_EQ(samples.GetAt(0)->activity, 0.0f) << "the first sample has no earlier blob";
}

// A re-test played from the track's own recording keeps the link to it.
TEST_F(TestRunTest, RetestFromOwnRecordingKeepsTheRecording) {
  CTrackRecord& track = AddTrack("t1");
  track.HasData = true;
  track.VideoRecord = 1;
  track.SetVideoRecordFileName(clipPath);
  run->SetPlayOption(1);
  ASSERT_TRUE(run->OnStartPlay(&track)) << prompt.LastText();
  ASSERT_TRUE(run->OnStartTest());
  EXPECT_EQ(track.VideoRecord, 1);
  EXPECT_EQ(track.GetVideoRecordFileName(), clipPath);

  // A tested track played from a recording that is gone is refused.
  run->OnStopPlay();
  track.SetVideoRecordFileName((dir.path() / "gone.avi").string());
  run->SetPlayOption(1);
  EXPECT_FALSE(run->OnStartPlay(&track));
  EXPECT_EQ(prompt.LastText(), "录像文件已经移动,不在原目录下");
}

// A camera fed from the clip's frames.
class ClipCamera : public ICameraFrameSource {
 public:
  explicit ClipCamera(std::vector<cv::Mat> frames) : m_frames(std::move(frames)) {}
  int GetDeviceCount() override { return 1; }
  bool GetDeviceName(int, char* buffer, int size) override {
    std::snprintf(buffer, static_cast<std::size_t>(size), "clip");
    return true;
  }
  bool Open(int, int, int) override { return true; }
  const cv::Mat* QueryFrame() override { return &m_frames[m_next++ % m_frames.size()]; }
  void Close() override {}

 private:
  std::vector<cv::Mat> m_frames;
  std::size_t m_next = 0;
};

class CameraTestRun : public TestRunTest {
 protected:
  void SetUp() override {
    TestRunTest::SetUp();
    camera = std::make_unique<CVideoCamera>(kClipWidth, kClipHeight,
                                            std::make_unique<ClipCamera>(ReadClip(clipPath)));
    ASSERT_TRUE(camera->Open(0));
    ctx.camera = camera.get();
    platform->VideoSourceType = 0;
  }
  // One camera tick after a grab, ms later on the clock.
  void Tick(int ms) {
    char* frame = nullptr;
    ASSERT_TRUE(camera->GrabFrame(&frame));
    nowMs += ms;
    run->OnTimer(CTestRun::kCameraTimer);
  }
  std::string VideoFolder() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y/%m/%d", &local);
    return ctx.userFolder + "/Video/" + date;
  }
  std::unique_ptr<CVideoCamera> camera;
};

// A prompt that runs a step while its box is shown, as the modal loop would.
struct PromptDuring : CScriptedPrompt {
  int MessageBox(const std::string& text, const std::string& caption, unsigned type) override {
    if (during) during();
    return CScriptedPrompt::MessageBox(text, caption, type);
  }
  std::function<void()> during;
};

// The stop question pauses the test: no frame is measured behind it, No lets
// the test go on where it was, Yes ends it at the frame 结束分析 was pressed on
// and the source plays on.
TEST_F(TestRunTest, StopQuestionPausesTheTestClock) {
  PromptDuring asking;
  ctx.prompt = &asking;
  CTrackRecord& track = AddTrack("t1");
  Arm(track);
  for (int i = 0; i < 50; ++i) run->OnTimer(CTestRun::kFileTimer);
  const float pressed = run->GetTestTime();
  ASSERT_FLOAT_EQ(pressed, 49 * 0.04f);
  bool timerDuringQuestion = true;
  asking.during = [&] { timerDuringQuestion = view.timers.count(CTestRun::kFileTimer) > 0; };
  asking.answers = {IDNO};
  EXPECT_FALSE(run->AskStopTest());
  EXPECT_FALSE(timerDuringQuestion);
  EXPECT_EQ(asking.LastText(), "是否停止测试并分析轨迹数据？");
  EXPECT_EQ(asking.shown.back().caption, "停止");
  EXPECT_EQ(view.timers[CTestRun::kFileTimer], 40);
  EXPECT_EQ(run->GetState(), CTestRun::kTesting);
  run->OnTimer(CTestRun::kFileTimer);
  EXPECT_FLOAT_EQ(run->GetTestTime(), 50 * 0.04f) << "the clock went on from where it was";

  const float second = run->GetTestTime();
  asking.answers = {IDYES};
  EXPECT_TRUE(run->AskStopTest());
  EXPECT_FALSE(timerDuringQuestion);
  EXPECT_EQ(run->GetState(), CTestRun::kEnded);
  EXPECT_FLOAT_EQ(track.TrackDuration, second);
  EXPECT_GE(track.TrackRecordID, 0);
  EXPECT_EQ(view.timers[CTestRun::kFileTimer], 40) << "the source plays on";
  EXPECT_FALSE(running);
}

// The camera clock is wall time, whatever the number of frames; the test is
// recorded and the recording reads back.
TEST_F(CameraTestRun, CameraTimeIsWallTimeAndTheTestIsRecorded) {
  CTrackRecord& track = AddTrack("t1");
  Arm(track);
  EXPECT_EQ(view.timers[CTestRun::kCameraTimer], 66);
  EXPECT_EQ(track.FrameRate, 15);
  EXPECT_EQ(view.labels[kLabelSource], "摄像机");
  const int gaps[] = {0, 100, 250, 50, 400, 200};
  for (int i = 0; i < 30; ++i) Tick(gaps[i % 6]);
  run->OnStopPlay();
  ASSERT_GE(track.TrackRecordID, 0);
  ASSERT_TRUE(manager->LoadTrackPoints(track));
  ASSERT_GT(samples.GetCount(), 20);
  EXPECT_FLOAT_EQ(samples.GetAt(1)->time, 0.1f);
  EXPECT_FLOAT_EQ(samples.GetAt(2)->time, 0.35f);
  EXPECT_FLOAT_EQ(track.TrackDuration, 5.0f);  // 29 gaps after the first frame

  const std::string expected = VideoFolder() + "/实验一_t1.avi";
  EXPECT_EQ(track.VideoRecord, 1);
  EXPECT_EQ(track.GetVideoRecordFileName(), expected);
  CStramel reader(expected);
  ASSERT_TRUE(reader.StratCapture()) << reader.GetErrorText();
  EXPECT_EQ(reader.GetFrameRate(), 15);
  char* frame = nullptr;
  int frames = 0;
  while (reader.GrabFrame(&frame)) ++frames;
  EXPECT_GE(frames, 30);
}

// A power cut after the test keeps the recording its stored track names: the
// folders, the file and its name reach the disk before the track's commit.
TEST_F(CameraTestRun, TheRecordingIsOnDiskBeforeItsTrackIsStored) {
  CTrackRecord& track = AddTrack("t1");
  const std::filesystem::path video = std::filesystem::path(ctx.userFolder) / "Video";
  std::filesystem::remove_all(video);
  {
    SyncRecorder recorder;
    Arm(track);
    for (std::filesystem::path level = VideoFolder(); level != video.parent_path();
         level = level.parent_path())
      EXPECT_EQ(CheckDurableFolder(recorder, level), "") << level;
  }
  for (int i = 0; i < 10; ++i) Tick(100);
  SyncRecorder recorder;
  run->OnStopPlay();
  ASSERT_GE(track.TrackRecordID, 0);
  const std::string recording = track.GetVideoRecordFileName();
  const int synced = recorder.Find("sync", recording);
  ASSERT_GE(synced, 0) << recorder.Dump();
  const int named = recorder.Find("sync", VideoFolder(), synced + 1);
  const int stored = recorder.FindPrefix("sync", path.string());
  ASSERT_GE(stored, 0) << recorder.Dump();
  EXPECT_GT(named, synced) << recorder.Dump();
  EXPECT_LT(named, stored) << recorder.Dump();
}

// The camera clock is wall time: the time the stop question was shown is
// left out of it.
TEST_F(CameraTestRun, StopQuestionLeavesItsTimeOutOfTheCameraClock) {
  PromptDuring asking;
  ctx.prompt = &asking;
  CTrackRecord& track = AddTrack("t1");
  run->SetRecordSwitch(0);
  Arm(track);
  for (int i = 0; i < 10; ++i) Tick(100);
  const float before = run->GetTestTime();
  asking.during = [this] { nowMs += 7000; };
  asking.answers = {IDNO};
  EXPECT_FALSE(run->AskStopTest());
  EXPECT_EQ(view.timers[CTestRun::kCameraTimer], 66);
  Tick(100);
  EXPECT_NEAR(run->GetTestTime(), before + 0.1f, 1e-4);
  asking.answers = {IDYES};
  EXPECT_TRUE(run->AskStopTest());
  EXPECT_NEAR(track.TrackDuration, before + 0.1f, 1e-4);
}

// Recordings of the same name get "_1", "_2": none is overwritten.
TEST_F(CameraTestRun, RecordingNamesNeverReplaceAFile) {
  CTrackRecord& track = AddTrack("t1");
  const std::string folder = VideoFolder();
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/实验一_t1.avi") << "earlier";
  std::ofstream(folder + "/实验一_t1_1.avi") << "earlier";
  Arm(track);
  EXPECT_EQ(run->GetRecordingPath(), folder + "/实验一_t1_2.avi");
  Tick(0);
  run->OnStopPlay();
  std::ifstream earlier(folder + "/实验一_t1.avi");
  std::string text;
  earlier >> text;
  EXPECT_EQ(text, "earlier");
}

// Names read back from the database pass the typed-name rules and the file
// guard before a recorder is made; a refused one runs the test unrecorded.
TEST_F(CameraTestRun, StoredNamesThatCannotBeAFileNameAreNotRecorded) {
  struct Case {
    std::string experiment;
    std::string track;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"实验/一", "t1", "实验名称不能用作文件名"},
      {"实验一", "t/2", "轨迹名称不能用作文件名"},
      {"实验一", "..", "轨迹名称不能用作文件名"},
      {std::string(300, 'x'), "t3", ""},  // the guard's own text: name too long
  };
  int recorders = 0;
  run = std::make_unique<CTestRun>(
      ctx, view, [this] { return nowMs; },
      [&recorders](const std::string& path, int w, int h, int fps) {
        ++recorders;
        return std::make_unique<CVideoRecorder>(path, w, h, fps);
      });
  for (const Case& c : cases) {
    ctx.experimentName = c.experiment;
    CTrackRecord& track = AddTrack(c.track);
    prompt.Clear();
    Arm(track);
    EXPECT_EQ(prompt.LastText().rfind("录像文件创建失败,本次测试不录像\n", 0), 0u)
        << prompt.LastText();
    EXPECT_NE(prompt.LastText().find(c.reason), std::string::npos) << prompt.LastText();
    EXPECT_EQ(run->GetState(), CTestRun::kTesting);
    Tick(0);
    run->OnStopPlay();
    EXPECT_EQ(track.VideoRecord, 0) << c.track;
  }
  EXPECT_EQ(recorders, 0);
  EXPECT_FALSE(std::filesystem::exists(ctx.userFolder + "/Video"));
}

// A recorder that cannot open is a warning; the test runs unrecorded.
TEST_F(CameraTestRun, FailedRecorderIsAWarningAndTheTrackIsNotRecorded) {
  run = std::make_unique<CTestRun>(
      ctx, view, [this] { return nowMs; },
      [this](const std::string&, int w, int h, int fps) {
        return std::make_unique<CVideoRecorder>((dir.path() / "no/such/folder/x.avi").string(), w,
                                                h, fps);
      });
  CTrackRecord& track = AddTrack("t1");
  Arm(track);
  EXPECT_EQ(prompt.LastText().rfind("录像文件创建失败", 0), 0u) << prompt.LastText();
  EXPECT_EQ(run->GetState(), CTestRun::kTesting);
  EXPECT_EQ(track.VideoRecord, 0);
  Tick(0);
  Tick(100);
  run->OnStopPlay();
  EXPECT_GE(track.TrackRecordID, 0);
  EXPECT_EQ(track.VideoRecord, 0);
}

// Resampling without a frame keeps the old background.
TEST_F(CameraTestRun, ResampleWithoutAFrameKeepsTheBackground) {
  platform->Arithmetic = 1;
  const std::vector<std::uint8_t> old(kClipWidth * kClipHeight * 3, 77);
  platform->SetBackground(old.data(), static_cast<int>(old.size()));
  CTrackRecord& track = AddTrack("t1");
  ASSERT_TRUE(run->OnStartPlay(&track));
  camera->Close();
  EXPECT_FALSE(run->ResampleBackground());
  EXPECT_EQ(prompt.LastText(), "没有取到视频帧,背景未更新");
  const std::uint8_t* data = nullptr;
  int length = 0;
  ASSERT_TRUE(platform->GetBackground(data, length));
  EXPECT_EQ(std::memcmp(data, old.data(), old.size()), 0);
  EXPECT_EQ(view.timers.count(CTestRun::kCameraTimer), 1u) << "the timer runs again";

  ASSERT_TRUE(camera->Open(0));
  char* frame = nullptr;
  ASSERT_TRUE(camera->GrabFrame(&frame));
  EXPECT_TRUE(run->ResampleBackground());
  ASSERT_TRUE(platform->GetBackground(data, length));
  EXPECT_NE(std::memcmp(data, old.data(), old.size()), 0);
  EXPECT_TRUE(detector.HasBackground());
}

// The replay draws 25 path points per tick and ends on the last one.
TEST_F(TestRunTest, ReplayDrawsTwentyFivePointsPerTick) {
  platform->EndDelay = 1;
  CTrackRecord& track = AddTrack("t1");
  Arm(track);
  RunToEnd();
  run->SetPlayOption(0);
  ASSERT_TRUE(run->OnStartPlay(&track));
  EXPECT_EQ(view.timers[CTestRun::kReplayTimer], 40);
  EXPECT_EQ(view.looks["t1"], kLookReplay);
  const int n = run->GetReplayPathLength();
  ASSERT_GT(n, 50);
  run->OnTimer(CTestRun::kReplayTimer);
  EXPECT_EQ(run->GetReplayIndex(), 25);
  // 播放录像 chosen during the replay: 开始分析 has no frames to test on.
  run->SetPlayOption(1);
  EXPECT_FALSE(run->OnStartTest());
  EXPECT_EQ(run->GetState(), CTestRun::kSourceOpen);
  EXPECT_FALSE(running);
  run->SetPlayOption(0);
  int ticks = 1;
  while (run->GetState() != CTestRun::kIdle && ticks < 10000) {
    run->OnTimer(CTestRun::kReplayTimer);
    ++ticks;
  }
  EXPECT_EQ(ticks, (n - 1 + 24) / 25);
  EXPECT_EQ(view.looks["t1"], kLookTested);
  EXPECT_EQ(run->GetActiveTimer(), CTestRun::kNoTimer);

  // Without stored samples there is nothing to replay.
  CTrackRecord& other = AddTrack("t2");
  other.HasData = true;
  EXPECT_FALSE(run->OnStartPlay(&other));
  EXPECT_EQ(prompt.LastText().rfind("动物运动轨迹记录不存在", 0), 0u);
}

}  // namespace
}  // namespace kestrova::test
