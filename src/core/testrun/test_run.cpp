/*
 * Runs a test of one track on a video file or the camera, and replays stored tracks. OnStartPlay
 * or BatchStep opens a source, StartTest arms the test, and timer ticks bring the frames.
 * ProcessFrame lets the start delay pass, then puts each detected point into the shared sample
 * buffer and has the analyzer turn it into events. EndTest stores the track and leaves the source
 * playing; OnStopPlay closes the source and returns to kIdle. m_nState orders these steps, while
 * m_nActiveTimer tells which source is live and decides whether arming, pausing or resampling is
 * possible.
 */
#include "core/testrun/test_run.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <opencv2/imgproc.hpp>

#include "core/acquisition/detected_point.h"
#include "core/acquisition/quorvex.h"
#include "core/acquisition/stramel.h"
#include "core/acquisition/text_drawer.h"
#include "core/acquisition/video_camera.h"
#include "core/acquisition/video_recorder.h"
#include "core/analysis/track_analyzer.h"
#include "core/model/event_key_table.h"
#include "core/model/event_log.h"
#include "core/model/platform_point_tests.h"
#include "core/model/platform_setting.h"
#include "core/model/track_painter.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"
#include "core/platform/data_root.h"
#include "core/platform/file_target.h"
#include "core/platform/number_text.h"
#include "core/platform/prompt.h"
#include "core/storage/experiment.h"
#include "core/storage/folder_functions.h"
#include "core/storage/platform_store.h"
#include "core/storage/unsaved_platform.h"
#include "core/testrun/recording_path.h"
#include "core/tracks/track_manager.h"

namespace kestrova {

namespace {

// A steady clock, so that setting the system time during a camera test does not change measured
// times. Just differences of its values mean anything.
long long SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<CVideoRecorder> MakeRecorder(const std::string& path, int w, int h, int fps) {
  return std::make_unique<CVideoRecorder>(path, w, h, fps);
}

}  // namespace

// An empty clock or recorder factory selects the defaults above; passing others lets a caller
// supply its own time and recorders.
CTestRun::CTestRun(TestRunContext& context, ITestRunView& view, Clock clock,
                   RecorderFactory recorders)
    : m_ctx(context),
      m_view(view),
      m_clock(clock ? std::move(clock) : Clock(SteadyMs)),
      m_makeRecorder(recorders ? std::move(recorders) : RecorderFactory(MakeRecorder)) {
  m_cameraBuffer.resize(static_cast<std::size_t>(m_nWidth) * m_nHeight * 3);
}

// Closes a recording still in progress. The running test itself is not stored.
CTestRun::~CTestRun() {
  if (m_pRecorder) m_pRecorder->Close();
}

void CTestRun::SetFrameSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  m_nWidth = width;
  m_nHeight = height;
}

void CTestRun::SetCurrentTrack(CTrackRecord* track) {
  m_pTrack = track;
  // A copy of the name, used later for the track's look, the analyzer lookup and the recording's
  // file name.
  m_strTrackName = track ? track->GetTrackName() : std::string();
}

void CTestRun::SelectTrack(CTrackRecord* track) {
  SetCurrentTrack(track);
  for (int id :
       {kLabelSource, kLabelStartTime, kLabelTestTime, kLabelZone, kLabelCentreX, kLabelCentreY})
    m_view.SetLabel(id, "");
  ClearBehaviourList();
}

bool CTestRun::DeleteTrackData(const std::string& name) {
  if (m_ctx.tracks == nullptr || !m_ctx.tracks->DeleteTrack(name, m_ctx.experiment)) return false;
  // The current track stays selected after its data is gone; selecting it again blanks the labels
  // and the behaviour list that showed the deleted test.
  if (m_pTrack != nullptr && m_strTrackName == name) {
    SelectTrack(m_pTrack);
    m_view.ClearView();
    SetPlayRadiosEnabled(false);
  }
  return true;
}

std::string CTestRun::LocalTimeText(const char* format) const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64] = {};
  std::strftime(text, sizeof text, format, &local);
  return text;
}

bool CTestRun::SendToOutbox(unsigned id) {
  if (m_ctx.outbox == nullptr) return false;
  m_ctx.outbox->OnMessage(id, 0, 0);
  return true;
}

void CTestRun::SetLook(int look) {
  if (m_pTrack) m_view.SetTrackLook(m_strTrackName, look);
}

// ---------------------------------------------------------------- sources

bool CTestRun::OnStartPlay(CTrackRecord* track) {
  // A source can be opened from kIdle alone, so whatever plays must go through OnStopPlay first.
  if (m_nState != kIdle || track == nullptr || m_ctx.platform == nullptr) return false;
  SetCurrentTrack(track);
  m_nTestDuration = m_ctx.platform->EndDelay;
  m_view.SetLabel(kLabelStartTime, "");
  m_view.SetLabel(kLabelTestTime, "");
  // An untested track opens the platform's own source: VideoSourceType 0 means the camera, any
  // other value the platform's video file.
  if (!track->HasData) {
    if (m_ctx.platform->VideoSourceType != 0) {
      const std::string& path = m_ctx.platform->GetVideoFilePath();
      if (!OpenVideoFile(path)) return false;
      m_view.SetLabel(kLabelSource, std::filesystem::path(path).filename().string());
      return true;
    }
    if (!OpenCamera()) return false;
    m_view.SetLabel(kLabelSource, "摄像机");
    return true;
  }
  // A tested track has two ways to play. Option 1 opens its recording as a video, on which it can
  // be tested again; any other option redraws its stored points, which gives no frames to test.
  if (m_nPlayOption == 1) {
    if (track->VideoRecord == 0 || track->GetVideoRecordFileName().empty()) {
      m_ctx.prompt->MessageBox("该轨迹事件未录像", "开始");
      return false;
    }
    std::error_code ec;
    if (!std::filesystem::exists(track->GetVideoRecordFileName(), ec)) {
      m_ctx.prompt->MessageBox("录像文件已经移动,不在原目录下", "开始");
      return false;
    }
    if (!OpenVideoFile(track->GetVideoRecordFileName())) return false;
    m_view.SetLabel(kLabelSource,
                    std::filesystem::path(track->GetVideoRecordFileName()).filename().string());
    return true;
  }
  m_bRecordSwitchEnabled = false;
  m_nRecordSwitch = 0;
  m_view.SetLabel(kLabelSource, "");
  m_view.ControlsChanged();
  return StartReplay();
}

bool CTestRun::OpenCamera() {
  // The old source goes before the camera is checked, so a failure leaves no timer running.
  StopSource();
  if (m_ctx.camera == nullptr || !m_ctx.camera->IsOpen()) {
    m_ctx.prompt->MessageBox("打开摄像机失败", "打开摄像机", MB_OK | MB_ICONWARNING);
    return false;
  }
  m_nActiveTimer = kCameraTimer;
  if (m_ctx.detector) m_ctx.detector->StartNewSequence();
  SetFrameSize(m_ctx.camera->GetWidth(), m_ctx.camera->GetHeight());
  // Must fit the camera's frame before the first tick, because CopyFrame writes straight into it:
  // 640 x 480 needs 921600 bytes.
  m_cameraBuffer.assign(static_cast<std::size_t>(m_nWidth) * m_nHeight * 3, 0);
  m_view.SetSourceSize(m_nWidth, m_nHeight);
  m_nFrameRate = kCameraFrameRate;
  m_fSecondsPerFrame = 1.0f / static_cast<float>(m_nFrameRate);
  if (m_pTrack) m_pTrack->FrameRate = kCameraFrameRate;
  m_view.StartTimer(kCameraTimer, static_cast<int>(1000 / static_cast<double>(kCameraFrameRate)));
  m_nState = kSourceOpen;
  m_view.ControlsChanged();
  return true;
}

bool CTestRun::OpenVideoFile(const std::string& path) { return OpenVideo(path, nullptr); }

// With refusal given, a size mismatch is reported in that string and not in a box, so it can go
// into the batch's log line. A file that cannot be opened shows its box either way.
bool CTestRun::OpenVideo(const std::string& path, std::string* refusal) {
  StopSource();
  auto reader = std::make_unique<CStramel>(path, true);
  // The reader refuses a rate below 4 frames/s: the timer period and the
  // analysis windows divide by it.
  if (!reader->StratCapture()) {
    std::string text = "打开视频失败";
    if (!reader->GetErrorText().empty()) text += "\n" + reader->GetErrorText();
    m_ctx.prompt->MessageBox(text, "打开视频", MB_OK | MB_ICONWARNING);
    return false;
  }
  // Checked before the frame size changes, so the view keeps the platform's.
  // Unlike the workbench, a platform with no detection method chosen yet does
  // not take the size over here: its outline and zones are in its own frame.
  const CPlatformSetting* platform = m_ctx.platform;
  if (platform != nullptr && (reader->GetVideoWidth() != platform->VideoWidth ||
                              reader->GetVideoHeight() != platform->VideoHeight)) {
    const std::string text = "该视频与平台视频源分辨率不一致";
    if (refusal != nullptr) {
      *refusal = text + "(" + std::to_string(reader->GetVideoWidth()) + "x" +
                 std::to_string(reader->GetVideoHeight()) + ", 平台" +
                 std::to_string(platform->VideoWidth) + "x" +
                 std::to_string(platform->VideoHeight) + ")";
    } else {
      m_ctx.prompt->MessageBox(text, "打开视频", MB_OK | MB_ICONWARNING);
    }
    return false;
  }
  // Up to here the reader was a local, so a refused video is dropped on return and m_pReader stays
  // empty.
  m_pReader = std::move(reader);
  m_nActiveTimer = kFileTimer;
  // Another video: nothing of the last one's animal may carry over.
  if (m_ctx.detector) m_ctx.detector->StartNewSequence();
  SetFrameSize(m_pReader->GetVideoWidth(), m_pReader->GetVideoHeight());
  m_view.SetSourceSize(m_nWidth, m_nHeight);
  m_nFrameRate = m_pReader->GetFrameRate();
  if (m_pTrack) {
    m_pTrack->FrameRate = m_nFrameRate;
    m_pTrack->VideoSourceType = 1;
    m_pTrack->SetVideoSourcePath(path);
  }
  // StartTest compares this with the track's recording name to see whether the track is being
  // tested from its own recording.
  m_strSourcePath = path;
  m_nRecordSwitch = 0;
  m_fSecondsPerFrame = 1.0f / static_cast<float>(m_nFrameRate);
  // The period is cut to whole milliseconds: 25 frames/s gives 40, 30 gives 33. Test time on a
  // file counts frames, so this rounding changes the playing speed but no measured time.
  m_view.StartTimer(kFileTimer, static_cast<int>(1000 / static_cast<double>(m_nFrameRate)));
  m_nState = kSourceOpen;
  m_view.ControlsChanged();
  return true;
}

// Kills all three timers whichever is live, and leaves m_nState alone: the caller decides which
// state follows.
void CTestRun::StopSource() {
  m_view.KillTimer(kFileTimer);
  m_pReader.reset();
  m_view.KillTimer(kCameraTimer);
  m_view.KillTimer(kReplayTimer);
  m_nActiveTimer = kNoTimer;
  m_bPaused = false;
  m_view.ControlsChanged();
}

void CTestRun::ResetControls(bool radios) {
  m_bRecordSwitchEnabled = true;
  m_nRecordSwitch = 1;
  m_nPlayOption = radios ? 0 : -1;
  m_bRadiosEnabled = radios;
  m_view.ControlsChanged();
}

// ---------------------------------------------------------------- arming

bool CTestRun::OnStartTest() {
  if (m_nState == kIdle) {
    m_ctx.prompt->MessageBox("请先在左侧选择轨迹并点击\"开始播放\",再开始分析", "开始分析",
                             MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (m_nState != kSourceOpen || m_pTrack == nullptr) return false;
  // A track that has data may be tested again just from its recording, which is play option 1.
  if (m_pTrack->HasData && m_nPlayOption != 1) return false;
  // A replay has no frames: a test armed on it would never end.
  if (m_nActiveTimer != kFileTimer && m_nActiveTimer != kCameraTimer) return false;
  return StartTest(false);
}

// Takes back the testRunning flag StartTest has set, so every refusal after that point must return
// through here. An empty text shows no box.
bool CTestRun::RefuseArming(const std::string& text, const std::string& caption) {
  if (!text.empty()) m_ctx.prompt->MessageBox(text, caption, MB_OK | MB_ICONWARNING);
  if (m_ctx.testRunning) *m_ctx.testRunning = false;
  return false;
}

// A test whose save failed still has its samples in the shared buffers, which the next test needs.
// True when nothing is pending or the save works now; when it fails again, the pointer stays and
// arming is refused.
bool CTestRun::StorePendingTest() {
  if (m_pUnsaved == nullptr) return true;
  // Save may have stored it meanwhile: then the buffers were emptied after the commit.
  if (m_pUnsaved->TrackRecordID != -1 && m_ctx.samples->GetCount() == 0) {
    m_pUnsaved = nullptr;
    return true;
  }
  if (!m_ctx.tracks->SaveTrack(*m_pUnsaved, m_ctx.experiment)) return false;
  m_view.SetTrackLook(m_pUnsaved->GetTrackName(), kLookTested);
  m_pUnsaved = nullptr;
  SendToOutbox(WM_TRACK_RESULTS_STORED);
  return true;
}

// In experiment mode 1 the first test fixes the platform: it is stored, then its name goes into
// the experiment, and the flags change last. A failed store returns before the flags, so the next
// attempt goes through all of it again.
bool CTestRun::StoreFirstTestPlatform() {
  if (m_ctx.experimentMode == nullptr || *m_ctx.experimentMode != 1) return true;
  if (m_ctx.experimentStarted == nullptr || *m_ctx.experimentStarted) return true;
  std::uint32_t dirty = m_ctx.platformDirty ? *m_ctx.platformDirty : 0;
  if (m_ctx.platformStore != nullptr) {
    const CPlatformSetting& platform = *m_ctx.platform;
    bool stored = true;
    // An unknown platform is saved whole; a known one is updated by its dirty bits, and not
    // written at all when there are none.
    if (!m_ctx.platformStore->PlatformExists(platform.GetName())) {
      stored = m_ctx.platformStore->SaveNewPlatform(platform);
    } else if (dirty != 0) {
      stored = m_ctx.platformStore->UpdatePlatform(platform, dirty);
    }
    // The store has shown why; the experiment stays unlocked and dirty.
    if (!stored) return false;
  }
  if (m_ctx.experiment != nullptr) {
    m_ctx.experiment->SetPlatformName(m_ctx.platform->GetName());
    if (!m_ctx.experiment->SavePlatformName()) return false;
  }
  if (m_ctx.platformDirty) *m_ctx.platformDirty = 0;
  *m_ctx.experimentStarted = true;
  SendToOutbox(WM_EXPERIMENT_LOCKED);
  return true;
}

bool CTestRun::SavePlatformBeforeTest() {
  if (m_ctx.platform == nullptr || m_ctx.platformStore == nullptr ||
      m_ctx.platformDirty == nullptr || m_ctx.prompt == nullptr)
    return true;
  const bool firstTest = m_ctx.experimentMode != nullptr && *m_ctx.experimentMode == 1 &&
                         m_ctx.experimentStarted != nullptr && !*m_ctx.experimentStarted;
  // Before the first test, storing the platform is the task of StoreFirstTestPlatform, so nothing
  // is asked here. Within StartTest that call has already run, set the started flag and zeroed the
  // dirty bits.
  if (firstTest) return true;
  return CUnsavedPlatform::SaveBefore("开始测试", *m_ctx.platform, *m_ctx.platformStore,
                                      *m_ctx.platformDirty, *m_ctx.prompt, m_ctx.experiment);
}

bool CTestRun::StartTest(bool batch) {
  // A plain false will do here, because testRunning is not set yet.
  if (m_pTrack == nullptr || m_ctx.platform == nullptr || m_ctx.tracks == nullptr) return false;
  if (m_ctx.testRunning) *m_ctx.testRunning = true;
  CPlatformSetting& platform = *m_ctx.platform;
  if (platform.Arithmetic == 1 && !platform.HasBackground()) {
    return RefuseArming("该平台下无静态背景图像,请进行背景重采样", "开始测试");
  }
  // Without a detector no sample comes and the duration is never checked.
  if (m_ctx.detector == nullptr) return RefuseArming("请先设置识别参数", "开始测试");
  // The live metrics divide by the outline's area.
  if (!platform.GetOutline()) return RefuseArming("请先设置平台轮廓图", "开始测试");
  if (!StorePendingTest()) {
    return RefuseArming("上一次测试的数据尚未保存,请先保存实验后再开始新的测试", "开始测试");
  }
  if (!StoreFirstTestPlatform()) return RefuseArming("", "");
  if (!SavePlatformBeforeTest()) return RefuseArming("", "");

  // May be null. The later uses check for it, and the test then gathers samples without live
  // events, zone names or a trigger.
  m_pAnalyzer = m_ctx.tracks->FindAnalyzer(m_strTrackName);
  ClearBehaviourList();
  // Comes after StorePendingTest, so the samples of an unsaved test are stored before a new one
  // begins.
  if (!m_ctx.tracks->BeginTest(*m_pTrack)) return RefuseArming("", "");
  // A test stores the same samples whether or not another one ran before it.
  m_ctx.detector->StartNewSequence();
  m_pressedKeys.clear();
  m_fTime = 0.0f;
  m_fElapsedDelay = 0.0f;
  m_bStopPending = false;

  // A batch does no recording and leaves the track's recording link as it was.
  if (!batch) {
    if (m_nActiveTimer == kCameraTimer && m_nRecordSwitch == 1) {
      PrepareRecording();
    } else if (m_nActiveTimer == kFileTimer) {
      m_nRecordSwitch = 0;
      // A re-test from the track's own recording keeps its link to that file.
      const bool ownRecording =
          m_pTrack->VideoRecord == 1 && m_strSourcePath == m_pTrack->GetVideoRecordFileName();
      if (!ownRecording) m_pTrack->VideoRecord = 0;
    }
  }
  // Counts the frames of the start delay first; ProcessFrame sets it back to 0 when the test
  // proper starts.
  m_nFrameCounter = 0;
  m_bBatchTest = batch;
  // Armed but not started means the start delay is still running: frames are detected and shown,
  // but no sample is kept.
  m_bArmed = true;
  m_bStarted = false;
  m_nState = kTesting;
  SetLook(kLookRunning);
  if (m_ctx.modifiedFlags) *m_ctx.modifiedFlags |= 0x10;
  m_view.ControlsChanged();
  return true;
}

// Gives back one log line whether the step worked or not; ok tells whether a test is now running.
// Failures are counted here, while a test that did start is counted when it ends.
std::string CTestRun::BatchStep(CTrackRecord* track, bool& ok) {
  ok = false;
  const std::string name = track ? track->GetTrackName() : std::string();
  const std::string path = track ? track->GetVideoSourcePath() : std::string();
  std::string line =
      LocalTimeText("%Y-%m-%d %H:%M:%S") + "======>轨迹:" + name + "       录像:" + path;
  std::string refusal;
  if (track != nullptr && m_ctx.platform != nullptr) {
    // The track before is normally still in kEnded with its source open. Going through OnStopPlay
    // closes it, and would end and store a test still running.
    if (m_nState != kIdle) OnStopPlay();
    SetCurrentTrack(track);
    // As 开始播放 does: the test runs for the platform's duration.
    m_nTestDuration = m_ctx.platform->EndDelay;
    ok = OpenVideo(path, &refusal);
    if (ok) m_view.SetLabel(kLabelSource, std::filesystem::path(path).filename().string());
    ok = ok && StartTest(true);
  }
  if (!ok) {
    // No test runs, so no test end would release the next step.
    if (m_nState == kSourceOpen) OnStopPlay();
    line += "       失败,已跳过";
    if (!refusal.empty()) line += ": " + refusal;
    ++m_batchTally.failed;
    if (m_ctx.testEnded) m_ctx.testEnded();
  }
  return line;
}

// A recording that cannot be made does not stop the test. Each refusal goes through unrecorded,
// which drops the recorder, turns the switch off and clears VideoRecord, so ProcessFrame writes
// nothing.
void CTestRun::PrepareRecording() {
  auto unrecorded = [&](const std::string& reason) {
    std::string text = "录像文件创建失败,本次测试不录像";
    if (!reason.empty()) text += "\n" + reason;
    m_pRecorder.reset();
    m_nRecordSwitch = 0;
    m_pTrack->VideoRecord = 0;
    m_ctx.prompt->MessageBox(text, "录像", MB_OK | MB_ICONWARNING);
  };
  // The names come back from the database and may predate the typed-name
  // rules, so each part of the file name passes them here again.
  if (!m_ctx.experimentName.empty() && !IsValidPathName(m_ctx.experimentName))
    return unrecorded("实验名称不能用作文件名: " + m_ctx.experimentName);
  if (!IsValidPathName(m_strTrackName))
    return unrecorded("轨迹名称不能用作文件名: " + m_strTrackName);
  const std::string folder = m_ctx.userFolder + "/Video/" + LocalTimeText("%Y/%m/%d");
  // Experiment "Maze" and track "T1" give "Maze_T1.avi", or "Maze_T1_1.avi" when that exists. An
  // empty experiment name gives "_T1.avi".
  m_strRecordPath = FreeRecordingPath(folder, m_ctx.experimentName + "_" + m_strTrackName);
  if (std::string refused = CheckFileTarget(m_strRecordPath); !refused.empty())
    return unrecorded(refused);
  // Created after the target check, so a refused path leaves no empty folder behind.
  if (!IsDirectory(folder)) CreateDirectoryPath(folder);
  m_pRecorder = m_makeRecorder(m_strRecordPath, m_nWidth, m_nHeight, m_nFrameRate);
  if (!m_pRecorder || !m_pRecorder->Open())
    return unrecorded(m_pRecorder ? m_pRecorder->GetErrorText() : std::string());
  // Set once the recorder is open, so the track is not linked to a file that could not be created.
  m_pTrack->VideoRecord = 1;
  m_pTrack->SetVideoRecordFileName(m_strRecordPath);
}

// ---------------------------------------------------------------- frames

void CTestRun::OnTimer(int id) {
  if (id == kFileTimer) {
    char* frame = nullptr;
    // No frame usually means the end of the video. OnStopPlay covers both cases: it ends and
    // stores a running test, or just closes a source that was playing.
    if (!m_pReader || !m_pReader->GrabFrame(&frame)) {
      OnStopPlay();
      return;
    }
    ProcessFrame(frame, false);
  } else if (id == kCameraTimer) {
    if (m_ctx.camera == nullptr || !m_ctx.camera->CopyFrame(m_cameraBuffer.data())) {
      OnStopPlay();
      return;
    }
    ProcessFrame(m_cameraBuffer.data(), true);
  } else if (id == kReplayTimer) {
    ReplayStep();
    return;
  }
  // An end the frame asked for runs now that nothing refers to the frame.
  if (m_bStopPending) {
    m_bStopPending = false;
    OnStopPlay();
  }
}

void CTestRun::ProcessFrame(char* frame, bool camera) {
  CQuorvex* detector = m_ctx.detector;
  if (detector == nullptr) return;
  const long long now = m_clock();
  if (m_bArmed && !m_bStarted) {
    if (m_nFrameCounter == 0) m_nDelayStartTick = now;
    // Camera time comes from the clock, since its frames may arrive late. File time is the frame
    // number times the frame period, so a slow machine measures the same times as a fast one.
    m_fElapsedDelay = camera ? static_cast<float>(now - m_nDelayStartTick) / 1000.0f
                             : static_cast<float>(m_nFrameCounter) * m_fSecondsPerFrame;
    ++m_nFrameCounter;
    // At 25 frames/s a StartDelay of 2 is over when the counter is 50. That frame is also the
    // first of the test: the counter goes back to 0 and the block below gives it time 0. A delay
    // of 0 starts on the first frame.
    if (m_fElapsedDelay >= static_cast<float>(m_ctx.platform->StartDelay)) {
      m_nFrameCounter = 0;
      m_nTestStartTick = now;
      m_bStarted = true;
      m_pTrack->SetTrackDate(LocalTimeText("%Y-%m-%d %H:%M:%S"));
      m_view.SetLabel(kLabelStartTime, LocalTimeText("%H:%M:%S"));
    }
  }
  if (m_bStarted) {
    m_fTime = camera ? static_cast<float>(now - m_nTestStartTick) / 1000.0f
                     : static_cast<float>(m_nFrameCounter) * m_fSecondsPerFrame;
    m_view.SetLabel(kLabelTestTime, FormatFixed(m_fTime, 3) + " s");
    // Before detection, so the recording holds the frame without overlay.
    if (m_nRecordSwitch == 1 && m_pRecorder) m_pRecorder->WriteFrame(frame, m_fTime);
    ++m_nFrameCounter;
  }

  QV_MouseTarget target{};
  // A frame without the animal adds no sample, but it is still recorded and shown, and still
  // counts towards the test's duration.
  if (detector->Quorvex(frame, m_nWidth, m_nHeight, &target) > 0) {
    m_view.SetLabel(kLabelCentreX, FormatInt(target.nCenterX));
    m_view.SetLabel(kLabelCentreY, FormatInt(target.nCenterY));
    if (m_bStarted) {
      AddDetectedPoint(*m_ctx.samples, m_fTime, target);
      bool triggered = false;
      if (m_pAnalyzer && m_pAnalyzer->ProcessNewPoint(*m_pTrack)) {
        triggered = m_pAnalyzer->TriggerFired();
        // Each event goes to two places: the list is what the page shows, the log is what
        // FillBehaviourList can rebuild that list from.
        for (const AnalysisEvent& e : m_pAnalyzer->GetEvents()) {
          const std::string text = e.GetText();
          m_behaviours.Add(e.type, text, e.time, e.value);
          m_ctx.events->Add(e.type, text, e.time, e.value);
        }
        m_view.BehaviourListChanged();
      }
      if (triggered) {
        // The trigger ends the test on this frame, which is neither marked nor shown.
        m_bStopPending = true;
        return;
      }
      // The mark is drawn after detection and after the recorder has taken the frame, so it
      // affects neither.
      if (m_pAnalyzer && m_pAnalyzer->GetState() == CMetricStepper::kImmobile) {
        DrawFrameText(frame, m_nWidth, m_nHeight, "静止", target.nCenterX - 5, target.nCenterY - 5,
                      2, 15.0f, 0.1f, 10.0f);
      }
      if (m_pAnalyzer) m_view.SetLabel(kLabelZone, m_pAnalyzer->CurrentZoneName());
    }
  }
  m_view.ShowFrame(frame, m_nWidth, m_nHeight);
  // With a duration of 60, a frame at exactly 60 s does not end the test; the first later one
  // does, after it has been measured and shown. Just a flag is set, because ending here could free
  // the reader that owns the frame.
  if (m_bStarted && m_fTime > static_cast<float>(m_nTestDuration)) m_bStopPending = true;
}

// ---------------------------------------------------------------- ends

void CTestRun::OnStopPlay() {
  switch (m_nState) {
    case kSourceOpen:
      StopSource();
      // Without a test to end, the view goes back to what the track had before: its result image
      // when it holds data, a blank view otherwise.
      if (m_pTrack && m_pTrack->HasData) {
        DrawResultImage();
        SetLook(kLookTested);
      } else {
        m_view.ClearView();
        SetLook(kLookUntested);
      }
      ResetControls(m_pTrack && m_pTrack->HasData);
      m_nState = kIdle;
      break;
    case kTesting:
      // The timers stop before EndTest, so no frame can arrive while it saves or shows a box.
      StopSource();
      EndTest();
      // EndTest has left kEnded, but the source is already closed, so the state goes straight on
      // to idle.
      m_nState = kIdle;
      ResetControls(true);
      break;
    case kEnded:
      StopSource();
      m_nState = kIdle;
      // The source played on after the test and its frames covered the result image, so it is
      // shown again.
      if (!m_resultImage.empty()) m_view.ShowImage(m_resultImage);
      ResetControls(true);
      break;
    default:
      break;
  }
}

void CTestRun::OnStopTest() {
  // Ends the test but not the source, which plays on in kEnded until OnStopPlay.
  if (m_nState == kTesting) EndTest();
}

bool CTestRun::AskStopTest() {
  if (m_nState != kTesting) return false;
  // Frames would go on arriving behind the question and be measured.
  PauseSource();
  const bool stop = m_ctx.prompt->MessageBox("是否停止测试并分析轨迹数据？", "停止",
                                             MB_YESNO | MB_ICONQUESTION) == IDYES;
  if (stop) OnStopTest();
  // Runs after either answer: on a yes the video plays on without a test, on a no the test
  // continues.
  ResumeSource();
  return stop;
}

void CTestRun::PauseSource() {
  // A second pause would overwrite the pause tick, and a replay has no clock to hold, so both are
  // ignored.
  if (m_bPaused || (m_nActiveTimer != kFileTimer && m_nActiveTimer != kCameraTimer)) return;
  m_view.KillTimer(m_nActiveTimer);
  m_nPauseTick = m_clock();
  m_bPaused = true;
}

void CTestRun::ResumeSource() {
  if (!m_bPaused) return;
  m_bPaused = false;
  // The camera clock is wall time: the pause is left out of it.
  const long long paused = m_clock() - m_nPauseTick;
  // A camera test started at tick 1000 and paused at 5000 stands at 4 s. Resumed at 8000, its
  // start moves to 4000, so it goes on from 4 s. File tests count frames and are not affected.
  m_nDelayStartTick += paused;
  m_nTestStartTick += paused;
  if (m_nActiveTimer == kFileTimer || m_nActiveTimer == kCameraTimer) {
    m_view.StartTimer(m_nActiveTimer, static_cast<int>(1000 / static_cast<double>(m_nFrameRate)));
  }
}

void CTestRun::EndTest() {
  if (m_nState != kTesting || m_pTrack == nullptr) return;
  if (m_pRecorder) {
    // On disk before the track that names it is stored.
    if (!m_pRecorder->Close())
      m_ctx.prompt->MessageBox(m_pRecorder->GetErrorText(), "录像", MB_OK | MB_ICONWARNING);
    m_pRecorder.reset();
  }
  // A test that found the animal in no frame (a start delay past the video's
  // end, size limits that fit no animal) has nothing to measure: storing it
  // would mark the track tested with every result 0. The track keeps what it
  // held before.
  const bool found = m_ctx.samples->GetCount() > 0;
  // Drawn before the track is stored, because the image is made from the sample buffers and these
  // can be emptied once a save is through.
  if (found) DrawResultImage();
  const bool stored = found && StoreEndedTest();
  m_view.SetLabel(kLabelCentreX, "");
  m_view.SetLabel(kLabelCentreY, "");
  m_view.SetLabel(kLabelZone, "");
  m_bArmed = false;
  m_bStarted = false;
  m_nState = kEnded;
  // Shown as tested when the new data was stored, or when nothing was found and older data
  // remains. A failed save shows as untested, although the data is still in memory.
  SetLook(stored || (!found && m_pTrack->HasData) ? kLookTested : kLookUntested);
  m_view.ControlsChanged();
  if (!found) {
    m_pressedKeys.clear();
    // Ends the test that BeginTest opened without saving it; the other way out is EndTest in
    // StoreEndedTest.
    m_ctx.tracks->AbandonTest(*m_pTrack);
    // A box would hold a batch until answered; its summary counts the track
    // as failed.
    if (m_bBatchTest)
      ++m_batchTally.failed;
    else
      m_ctx.prompt->MessageBox(kNoAnimalFoundText, "结束分析", MB_OK | MB_ICONWARNING);
    m_bBatchTest = false;
  }
  // Comes after the state, the tally and the stored data are settled, since it may release the
  // batch's next step.
  if (m_ctx.testEnded) m_ctx.testEnded();
  if (m_ctx.testRunning) *m_ctx.testRunning = false;
}

bool CTestRun::StoreEndedTest() {
  m_pTrack->HasData = true;
  m_pTrack->TrackDuration = m_fTime;
  // Completes the track's results before SaveTrack below writes them, so the order must stay.
  if (m_pAnalyzer) m_pAnalyzer->Finalize(*m_pTrack);
  // A held key gives no row.
  m_pressedKeys.clear();
  m_ctx.tracks->EndTest();
  const bool stored = m_ctx.tracks->SaveTrack(*m_pTrack, m_ctx.experiment);
  // Reads the batch flag before the next line clears it, so each batch test is counted once, as
  // tested or failed.
  if (m_bBatchTest) ++(stored ? m_batchTally.tested : m_batchTally.failed);
  m_bBatchTest = false;
  if (stored) {
    SendToOutbox(WM_TRACK_RESULTS_STORED);
  } else {
    // The samples stay in the shared buffers until Save or the next arming stores them.
    m_pUnsaved = m_pTrack;
    m_ctx.prompt->MessageBox("轨迹数据保存失败,测试数据仍保留在内存中,请保存实验以重试", "保存轨迹",
                             MB_OK | MB_ICONWARNING);
  }
  return stored;
}

bool CTestRun::DrawResultImage() {
  // The image is kept between tests and allocated anew just when the frame size has changed.
  if (m_resultImage.rows != m_nHeight || m_resultImage.cols != m_nWidth)
    m_resultImage.create(m_nHeight, m_nWidth, CV_8UC3);
  if (!CTrackRecord::DrawTrack(m_resultImage, *m_ctx.samples, m_ctx.platform)) {
    // Whitens the image when there is nothing to draw, so that OnStopPlay cannot show an earlier
    // track's result later.
    m_resultImage.setTo(cv::Scalar(255, 255, 255));
    return false;
  }
  m_view.ShowImage(m_resultImage);
  return true;
}

// ---------------------------------------------------------------- background

bool CTestRun::ResampleBackground() {
  if (m_ctx.platform == nullptr || m_ctx.platform->Arithmetic != 1) return false;
  if (m_nActiveTimer != kFileTimer && m_nActiveTimer != kCameraTimer) return false;
  const int timer = m_nActiveTimer;
  // The timer rests while a frame is taken and a box may be open; both ways out start it again
  // with the same period.
  m_view.KillTimer(timer);
  const char* frame = nullptr;
  if (timer == kFileTimer) {
    char* grabbed = nullptr;
    // Takes the next frame of the file, so playing goes on one frame further along.
    if (m_pReader && m_pReader->GrabFrame(&grabbed)) frame = grabbed;
  } else if (m_ctx.camera && m_ctx.camera->CopyFrame(m_cameraBuffer.data())) {
    frame = m_cameraBuffer.data();
  }
  const int period = static_cast<int>(1000 / static_cast<double>(m_nFrameRate));
  if (frame == nullptr) {
    // A missing frame must not become a black background.
    m_ctx.prompt->MessageBox("没有取到视频帧,背景未更新", "背景重采样", MB_OK | MB_ICONWARNING);
    m_view.StartTimer(timer, period);
    return false;
  }
  const int length = m_nWidth * m_nHeight * 3;
  // Width times height pixels of 3 bytes each. View, platform and detector all get this copy and
  // not the reader's or camera's own buffer.
  std::vector<char> copy(frame, frame + length);
  m_view.ShowFrame(copy.data(), m_nWidth, m_nHeight);
  m_ctx.platform->SetBackground(reinterpret_cast<const std::uint8_t*>(copy.data()), length);
  if (m_ctx.detector) m_ctx.detector->ResampleBackground(copy.data(), length);
  m_view.StartTimer(timer, period);
  return true;
}

// ---------------------------------------------------------------- replay

bool CTestRun::StartReplay() {
  if (m_pTrack == nullptr) return false;
  if (!m_ctx.tracks->LoadTrackPoints(*m_pTrack) || m_ctx.samples->GetCount() == 0) {
    m_ctx.prompt->MessageBox(
        "动物运动轨迹记录不存在,原因可能是该未进行该轨迹事件的测试或测试后记录未保存!", "回放轨迹",
        MB_OK | MB_ICONWARNING);
    return false;
  }
  m_replayCanvas.create(m_nHeight, m_nWidth, CV_8UC3);
  m_replayCanvas.setTo(cv::Scalar(255, 255, 255));
  m_replayPath = CTrackPainter::BuildPath(*m_ctx.samples);
  // The replay draws from m_replayPath alone, so the shared buffer is emptied once the path is
  // built; the other order would give an empty path.
  CTrackRecord::ClearPoints(*m_ctx.samples);
  m_nReplayIndex = 0;
  m_nActiveTimer = kReplayTimer;
  m_view.StartTimer(kReplayTimer, kReplayPeriodMs);
  // The same state as an opened video, so OnStopPlay can break off the replay. OnStartTest tells
  // the two apart by the active timer.
  m_nState = kSourceOpen;
  SetLook(kLookReplay);
  m_view.ControlsChanged();
  return true;
}

bool CTestRun::ReplayPointPasses(const cv::Point& p) const {
  const CPlatformSetting* platform = m_ctx.platform;
  // A point is drawn when it lies inside the outline and in neither an interest zone nor a hidden
  // one.
  return !IsOutsideOutline(platform, p.x, p.y) && !IsInInterestZone(platform, p.x, p.y) &&
         !IsInHiddenZone(platform, p.x, p.y);
}

void CTestRun::ReplayStep() {
  const int n = static_cast<int>(m_replayPath.size());
  // OpenCV images keep their channels as blue, green, red, so red is the last value.
  const cv::Scalar red(0, 0, 255), green(0, 255, 0);
  auto segment = [&](int a, int b) {
    // A segment needs both ends in range and both passing, so the line breaks where the animal
    // crossed a zone that is not drawn.
    if (a < 0 || b >= n) return;
    if (ReplayPointPasses(m_replayPath[a]) && ReplayPointPasses(m_replayPath[b]))
      cv::line(m_replayCanvas, m_replayPath[a], m_replayPath[b], green, 1);
  };
  if (m_nReplayIndex > 0 && m_nReplayIndex < n) segment(m_nReplayIndex - 1, m_nReplayIndex);
  // Stops one short of the end, because each step draws on to the next point: a path of 5 points
  // gives 4 segments and leaves the index at 4.
  for (int k = 0; k < kReplayPointsPerTick && m_nReplayIndex < n - 1; ++k, ++m_nReplayIndex) {
    const cv::Point& p = m_replayPath[m_nReplayIndex];
    if (!ReplayPointPasses(p)) continue;
    if (m_nReplayIndex == 0) cv::circle(m_replayCanvas, p, 4, red, cv::FILLED);
    segment(m_nReplayIndex, m_nReplayIndex + 1);
  }
  m_view.ShowImage(m_replayCanvas);
  // More ticks follow until the index reaches the last point. A path of a single point gets here
  // on its first tick and is finished at once.
  if (m_nReplayIndex < n - 1) return;
  if (n > 1) segment(n - 2, n - 1);
  if (n > 0) cv::circle(m_replayCanvas, m_replayPath[n - 1], 4, red, cv::FILLED);
  m_view.ShowImage(m_replayCanvas);
  m_view.KillTimer(kReplayTimer);
  m_nActiveTimer = kNoTimer;
  m_nState = kIdle;
  SetLook(kLookTested);
  m_view.ControlsChanged();
}

// ---------------------------------------------------------------- keys

void CTestRun::OnBehaviourKeyDown(char c) {
  if (!m_bStarted || m_ctx.platform == nullptr) return;
  // Folded to upper case because the range check, the key table lookup and OnBehaviourKeyUp all
  // work with 'A' to 'Z'.
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c < 'A' || c > 'Z' || !m_ctx.platform->GetEventKeys().IsKeyEnabled(c)) return;
  for (const PressedKey& k : m_pressedKeys) {
    if (k.key == c) return;  // a repeating key keeps its first time
  }
  // Stores test time and not clock time, so start and duration fit the times of the samples.
  m_pressedKeys.push_back({c, m_fTime});
}

// A release without a remembered press does nothing, such as that of a key already down when the
// test started.
void CTestRun::OnBehaviourKeyUp(int key) {
  if (!m_bStarted || m_ctx.platform == nullptr || key < 'A' || key > 'Z') return;
  for (auto it = m_pressedKeys.begin(); it != m_pressedKeys.end(); ++it) {
    if (it->key != key) continue;
    const float pressed = it->time;
    // The press time was copied first, as the iterator is no longer valid after the erase.
    m_pressedKeys.erase(it);
    int enabled = 0;
    std::string name, description;
    m_ctx.platform->GetEventKeys().GetKey(static_cast<char>(key), enabled, name, description);
    // Pressed at 3.2 s and released at 5.0 s gives a row at 3.2 with a duration of 1.8.
    const float duration = m_fTime - pressed;
    m_behaviours.Add(CBehaviourList::kManual, name, pressed, duration);
    m_ctx.events->Add(CEventLog::kDurationEvent, name, pressed, duration);
    m_view.BehaviourListChanged();
    return;
  }
}

// ---------------------------------------------------------------- list

void CTestRun::ClearBehaviourList() {
  m_behaviours.Clear();
  m_view.BehaviourListChanged();
}

void CTestRun::FillBehaviourList() {
  m_behaviours.Clear();
  for (int i = 0; i < m_ctx.events->GetCount(); ++i) {
    int type = 0;
    std::string name;
    float start = 0, duration = 0;
    // The log's type is passed to the list unchanged, so both must number their kinds alike: 0
    // manual, 1 zone, 2 exploration.
    if (m_ctx.events->GetEntry(i, type, name, start, duration))
      m_behaviours.Add(type, name, start, duration);
  }
  m_view.BehaviourListChanged();
}

}  // namespace kestrova
