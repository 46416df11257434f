// CTestRun: the test loop of the acquisition page without the page. It opens a
// source (a video file through the reader, or the camera wrapper's shared
// frame), arms a test, works one frame per timer tick, ends the test and stores
// the track; it also replays a stored track and records the manual keys.
//
// The page owns the timers and the widgets; this class only asks for them
// through ITestRunView, so a whole test runs in a unit test frame by frame by
// calling OnTimer. Time comes from the injected clock.
//
// Invariants:
// - a frame handed out by the reader is never freed while it is worked on: an
//   end that a frame asks for (trigger, duration) runs after that frame;
// - the shared sample buffer and event log are never emptied while they hold
//   a finished test that could not be stored: the next arming stores it first
//   and is refused while that keeps failing;
// - every refused arming leaves the test-running flag false and changes no
//   stored data.
#pragma once

#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "core/platform/window_messages.h"
#include "core/testrun/behaviour_list.h"

namespace kestrova {

class CQuorvex;
class CStramel;
class CVideoCamera;
class CVideoRecorder;

class CEventLog;
class CExperiment;
class CPlatformSetting;
class CPlatformStore;
class CTrackAnalyzer;
class CTrackManager;
class CTrackPointBuffer;
class CTrackRecord;
class IPrompt;

// Label ids of the page written by the loop.
enum : int {
  kLabelStartTime = 1030,
  kLabelTestTime = 1032,
  kLabelZone = 1034,
  kLabelCentreX = 1036,
  kLabelCentreY = 1037,
  kLabelSource = 1065,
};

// Tree item looks of a track.
enum : int { kLookUntested = 0, kLookReplay = 1, kLookRunning = 2, kLookTested = 3 };

// What the loop needs from its page.
class ITestRunView {
 public:
  virtual ~ITestRunView() = default;
  virtual void SetLabel(int id, const std::string& text) = 0;
  virtual void BehaviourListChanged() = 0;
  virtual void SetTrackLook(const std::string& track, int look) = 0;
  // The current frame in the video view (frame bytes valid during the call).
  virtual void ShowFrame(const char* frame, int width, int height) = 0;
  // A picture (track picture, replay canvas) in the video view.
  virtual void ShowImage(const cv::Mat& image) = 0;
  virtual void ClearView() = 0;
  virtual void SetSourceSize(int width, int height) = 0;
  virtual void StartTimer(int id, int periodMs) = 0;
  virtual void KillTimer(int id) = 0;
  // Switch, radios and button images are read back from the loop.
  virtual void ControlsChanged() = 0;
};

// Where the loop finds the shared objects. The page fills it from its context
// before every call; tests fill it once. Null members are allowed where noted.
struct TestRunContext {
  CPlatformSetting* platform = nullptr;
  CTrackManager* tracks = nullptr;
  CPlatformStore* platformStore = nullptr;  // null: nothing to store at a first test
  CExperiment* experiment = nullptr;        // null: no track list is written
  CTrackPointBuffer* samples = nullptr;
  CEventLog* events = nullptr;
  CQuorvex* detector = nullptr;  // null: frames are skipped and no test can be armed
  CVideoCamera* camera = nullptr;
  IPrompt* prompt = nullptr;
  IMessageTarget* outbox = nullptr;  // WM_EXPERIMENT_LOCKED and WM_TRACK_RESULTS_STORED
  int* modifiedFlags = nullptr;
  std::uint32_t* platformDirty = nullptr;
  int* experimentMode = nullptr;
  bool* experimentStarted = nullptr;
  bool* testRunning = nullptr;
  std::string userFolder;
  std::string experimentName;
  std::function<void()> testEnded;  // sets the batch event when a batch runs
};

class CTestRun {
 public:
  using Clock = std::function<long long()>;  // ms, monotonic
  using RecorderFactory = std::function<std::unique_ptr<CVideoRecorder>(
      const std::string& path, int width, int height, int frameRate)>;

  enum State : int { kIdle = 0, kSourceOpen = 1, kTesting = 2, kEnded = 3 };
  enum Timer : int { kNoTimer = -1, kFileTimer = 0, kCameraTimer = 1, kReplayTimer = 2 };
  static constexpr int kCameraFrameRate = 15;
  static constexpr int kReplayPeriodMs = 40;
  static constexpr int kReplayPointsPerTick = 25;
  static constexpr const char* kNoAnimalFoundText =
      "本次测试没有在任何一帧中检测到动物,测试结果未保存。请检查识别参数、延迟开始和测试时长。";

  CTestRun(TestRunContext& context, ITestRunView& view, Clock clock = {},
           RecorderFactory recorders = {});
  ~CTestRun();
  CTestRun(const CTestRun&) = delete;
  CTestRun& operator=(const CTestRun&) = delete;

  // 开始播放 on a track: opens its source or starts its replay (state 0 only).
  bool OnStartPlay(CTrackRecord* track);
  // 开始分析: arms a test in state 1 for an untested track or play option 1;
  // before any source plays it says to play one first.
  bool OnStartTest();
  // 结束分析, after the page's question was answered Yes: ends the test in
  // state 2 and leaves the source playing.
  void OnStopTest();
  // 结束分析 as the page's button gives it: asks "是否停止测试并分析轨迹数据？"
  // with the source paused, so the test ends at the frame the button was
  // pressed on; Yes ends the test (OnStopTest). Either way the source plays on
  // afterwards. True when the test was ended.
  bool AskStopTest();
  // The source's timer stops and the test clock with it (a camera test
  // leaves the paused time out), until ResumeSource.
  void PauseSource();
  void ResumeSource();
  bool IsPaused() const { return m_bPaused; }
  // 结束播放, and every automatic end.
  void OnStopPlay();
  void OnTimer(int id);

  bool OpenCamera();
  // A video of another frame size than the platform's is refused once the
  // platform has a detection method: its zones and detector fit no other size.
  bool OpenVideoFile(const std::string& path);
  bool StartTest(bool batch);
  // One track of a batch: its video opened and its test armed without dialog
  // data or recording. The result is the progress line to log; a step that
  // fails still counts and lets the batch go on (testEnded is called). A video
  // of the wrong size is only logged, so no box stops the batch.
  std::string BatchStep(CTrackRecord* track, bool& ok);
  // What the tests of a batch came to: stored, and failed (not opened, not
  // armed or not stored). Counted from ResetBatchTally on.
  struct BatchTally {
    int tested = 0;
    int failed = 0;
  };
  void ResetBatchTally() { m_batchTally = {}; }
  const BatchTally& GetBatchTally() const { return m_batchTally; }
  void EndTest();
  void StopSource();
  void ResetControls(bool radios);
  bool StartReplay();
  // Button 1040; false when refused.
  bool ResampleBackground();

  void OnBehaviourKeyDown(char c);
  void OnBehaviourKeyUp(int key);

  // The behaviour list filled from the event log, in log order.
  void FillBehaviourList();
  void ClearBehaviourList();
  const CBehaviourList& GetBehaviourList() const { return m_behaviours; }
  // A track picture of the buffered samples in the result image, shown.
  bool DrawResultImage();

  // The track a play or test works on (not owned); null for none.
  void SetCurrentTrack(CTrackRecord* track);
  // A track chosen in the tree: it becomes current, and nothing of the track
  // shown before stays (test labels, behaviour list).
  void SelectTrack(CTrackRecord* track);
  // Deletes a track's stored data; when that track is the one shown, its
  // labels, events and picture go with it, as for an untested track.
  bool DeleteTrackData(const std::string& name);
  CTrackRecord* GetCurrentTrack() const { return m_pTrack; }
  // Stores a finished test kept after a failed store; true when nothing is
  // left unstored.
  bool StorePendingTest();
  bool HasPendingTest() const { return m_pUnsaved != nullptr; }
  // A test stores metrics of the current platform, so its unsaved changes are
  // stored first, after a question; false when declined or the store failed.
  // The first test of a new experiment stores the platform unasked.
  bool SavePlatformBeforeTest();

  int GetState() const { return m_nState; }
  // A test is armed or running, or a replay plays: the tracks are in use.
  bool IsBusy() const { return m_nState == kTesting || m_nActiveTimer == kReplayTimer; }
  int GetActiveTimer() const { return m_nActiveTimer; }
  bool IsArmed() const { return m_bArmed; }
  bool IsStarted() const { return m_bStarted; }
  float GetTestTime() const { return m_fTime; }
  int GetTestDuration() const { return m_nTestDuration; }
  void SetTestDuration(int seconds) { m_nTestDuration = seconds; }
  int GetRecordSwitch() const { return m_nRecordSwitch; }
  void SetRecordSwitch(int on) { m_nRecordSwitch = on; }
  int GetPlayOption() const { return m_nPlayOption; }
  void SetPlayOption(int option) { m_nPlayOption = option; }
  bool ArePlayRadiosEnabled() const { return m_bRadiosEnabled; }
  void SetPlayRadiosEnabled(bool on) {
    m_bRadiosEnabled = on;
    if (!on) m_nPlayOption = -1;
    m_view.ControlsChanged();
  }
  bool IsRecordSwitchEnabled() const { return m_bRecordSwitchEnabled; }
  int GetFrameWidth() const { return m_nWidth; }
  int GetFrameHeight() const { return m_nHeight; }
  // The frame size of the platform; the camera buffer follows it.
  void SetFrameSize(int width, int height);
  int GetFrameRate() const { return m_nFrameRate; }
  const std::string& GetRecordingPath() const { return m_strRecordPath; }
  const cv::Mat& GetResultImage() const { return m_resultImage; }
  const cv::Mat& GetReplayCanvas() const { return m_replayCanvas; }
  int GetReplayIndex() const { return m_nReplayIndex; }
  int GetReplayPathLength() const { return static_cast<int>(m_replayPath.size()); }

 private:
  // refusal null: a size refusal is shown in a box; else it is written there.
  bool OpenVideo(const std::string& path, std::string* refusal);
  void ProcessFrame(char* frame, bool camera);
  void ReplayStep();
  bool RefuseArming(const std::string& text, const std::string& caption);
  bool StoreFirstTestPlatform();
  // Finalises and stores the ended test; false when the store failed (the
  // test is kept for the next arming or Save).
  bool StoreEndedTest();
  void PrepareRecording();
  bool SendToOutbox(unsigned id);
  void SetLook(int look);
  bool ReplayPointPasses(const cv::Point& p) const;
  std::string LocalTimeText(const char* format) const;

  TestRunContext& m_ctx;
  ITestRunView& m_view;
  Clock m_clock;
  RecorderFactory m_makeRecorder;

  int m_nState = kIdle;
  int m_nActiveTimer = kNoTimer;
  CTrackRecord* m_pTrack = nullptr;
  std::string m_strTrackName;
  CTrackAnalyzer* m_pAnalyzer = nullptr;
  int m_nTestDuration = 600;
  int m_nRecordSwitch = 1;
  bool m_bRecordSwitchEnabled = true;
  int m_nPlayOption = -1;
  bool m_bRadiosEnabled = false;
  bool m_bArmed = false;
  bool m_bStarted = false;
  bool m_bStopPending = false;
  bool m_bPaused = false;
  long long m_nPauseTick = 0;
  long long m_nDelayStartTick = 0;
  long long m_nTestStartTick = 0;
  float m_fElapsedDelay = 0.0f;
  float m_fTime = 0.0f;
  int m_nFrameCounter = 0;
  int m_nWidth = 640;
  int m_nHeight = 480;
  int m_nFrameRate = 25;
  float m_fSecondsPerFrame = 1.0f / 25.0f;
  std::vector<char> m_cameraBuffer;
  cv::Mat m_resultImage;
  std::unique_ptr<CStramel> m_pReader;
  std::string m_strSourcePath;  // the file the reader was opened on
  std::string m_strRecordPath;
  std::unique_ptr<CVideoRecorder> m_pRecorder;
  CTrackRecord* m_pUnsaved = nullptr;
  bool m_bBatchTest = false;  // the armed test is a batch step
  BatchTally m_batchTally;

  cv::Mat m_replayCanvas;
  std::vector<cv::Point> m_replayPath;
  int m_nReplayIndex = 0;

  struct PressedKey {
    char key;
    float time;
  };
  std::vector<PressedKey> m_pressedKeys;
  CBehaviourList m_behaviours;
};

}  // namespace kestrova
