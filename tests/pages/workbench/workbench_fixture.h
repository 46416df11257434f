// The workbench's plain classes over a real user database in the test's data
// root, with a context of the test's own filled as start-up would, a scripted prompt,
// page items whose windows record what they are sent, a detector link that
// records every call (and forwards to the real detector), a fake camera and a
// host that stands for the page widget.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/acquisition/camera_frame_source.h"
#include "core/acquisition/quorvex.h"
#include "core/acquisition/video_camera.h"
#include "core/model/event_log.h"
#include "core/model/platform_setting.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"
#include "core/storage/experiment.h"
#include "core/storage/experiment_result_table.h"
#include "core/storage/platform_store.h"
#include "core/storage/storage_fixture.h"
#include "core/tracks/track_manager.h"
#include "pages/shared/app_context.h"
#include "pages/workbench/detector.h"
#include "pages/workbench/platform_life_cycle.h"
#include "pages/workbench/platform_preview.h"
#include "pages/workbench/preview_host.h"
#include "pages/workbench/quorvex_detector.h"
#include "pages/workbench/workbench_host.h"
#include "pages/workbench/workbench_messages.h"
#include "widgets/tabs/visual_item.h"

namespace kestrova::test {

// Both parameters are widened to a signed type so expected lists can hold plain integers. With a
// 64-bit WPARAM, a -1 sent as an unsigned value comes back as -1 and compares equal.
struct SentMessage {
  std::string page;
  unsigned id;
  long long wParam;
  long long lParam;
  // Compares the page name along with the numbers, so EXPECT_EQ on two vectors checks who was
  // told, what and in which order.
  bool operator==(const SentMessage&) const = default;
};

// The recorders of several pages write to one shared log, which keeps the order of messages across
// pages. The log is held by reference and must outlive the recorder.
class CMessageRecorder : public IMessageTarget {
 public:
  CMessageRecorder(std::string page, std::vector<SentMessage>& log)
      : m_page(std::move(page)), m_log(log) {}
  LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) override {
    m_log.push_back({m_page, id, static_cast<long long>(wParam), static_cast<long long>(lParam)});
    // The answer is non-zero whatever the message, so a sender that looks at the result never sees
    // 0 from these pages.
    return 1;
  }

 private:
  std::string m_page;
  std::vector<SentMessage>& m_log;
};

// Records each call as text and forwards it to the real detector.
class CRecordingDetector : public IDetector {
 public:
  // Neither object is owned. The real detector and the call list must both outlive this link.
  CRecordingDetector(CQuorvex& real, std::vector<std::string>& calls)
      : m_real(real), m_calls(calls) {}
  int Quorvex(const char* f, int w, int h, QV_MouseTarget* t) override {
    // Counted instead of logged, so the call list holds the setting calls alone and can be
    // compared exactly however often this runs.
    ++quorvexCalls;
    return m_real.Quorvex(f, w, h, t);
  }
  // The comma operator logs first and forwards second; both halves return void, so the statement
  // has no value to lose.
  void SetVideoSize(int w, int h) override { Log("SetVideoSize", w, h), m_real.SetVideoSize(w, h); }
  void SetDetectMethod(int m) override { Log("SetDetectMethod", m), m_real.SetDetectMethod(m); }
  bool ResampleBackground(const char* f, int n) override {
    // The size alone goes into the text, not the picture: a 640 x 480 image of 3 bytes per pixel
    // reads "ResampleBackground(921600)".
    Log("ResampleBackground", n);
    return m_real.ResampleBackground(f, n);
  }
  void SetMouseContrast(int c) override { Log("SetMouseContrast", c), m_real.SetMouseContrast(c); }
  void SetCurrentImageWeight(float w) override {
    // Written as a whole percentage to keep float digits out of the text: 0.4 becomes 40.5 after
    // the added half and is cut to "40%". The real detector still gets the weight unrounded.
    m_calls.push_back("SetCurrentImageWeight(" + std::to_string(static_cast<int>(w * 100 + 0.5f)) +
                      "%)");
    m_real.SetCurrentImageWeight(w);
  }
  void SetBinaryMinThresh(int v) override {
    Log("SetBinaryMinThresh", v), m_real.SetBinaryMinThresh(v);
  }
  void SetBinaryMaxThresh(int v) override {
    Log("SetBinaryMaxThresh", v), m_real.SetBinaryMaxThresh(v);
  }
  void SetDetectPosition(int p) override {
    Log("SetDetectPosition", p), m_real.SetDetectPosition(p);
  }
  void SetMouseSize(int a, int b, int c, int d) override {
    Log("SetMouseSize", a, b, c, d);
    m_real.SetMouseSize(a, b, c, d);
  }
  void SetDilateErosionParam(int m, int d, int e) override {
    Log("SetDilateErosionParam", m, d, e);
    m_real.SetDilateErosionParam(m, d, e);
  }
  void SetDetectContour(const ScanLineMap& o) override {
    Log("SetDetectContour"), m_real.SetDetectContour(o);
  }
  void ClearDetectZone() override { Log("ClearDetectZone"), m_real.ClearDetectZone(); }
  void SetInterestZone(const ScanLineMap* const* m, int n) override {
    // Just the number of zones is logged; a test that cares about their shapes has to look at the
    // real detector.
    Log("SetInterestZone", n);
    m_real.SetInterestZone(m, n);
  }
  void ClearInterestZone() override { Log("ClearInterestZone"), m_real.ClearInterestZone(); }
  void SetHiddenZone(const ScanLineMap* const* m, int n) override {
    Log("SetHiddenZone", n);
    m_real.SetHiddenZone(m, n);
  }
  void ClearHiddenZone() override { Log("ClearHiddenZone"), m_real.ClearHiddenZone(); }
  void ExchangeMouseHeadTail() override {
    Log("ExchangeMouseHeadTail"), m_real.ExchangeMouseHeadTail();
  }

  int quorvexCalls = 0;

 private:
  // Folds over the arguments and puts a comma before each but the first, so 5, 50, 6, 60 gives
  // "SetMouseSize(5,50,6,60)". With no arguments the fold is empty and the text is a bare
  // "ClearDetectZone()".
  template <class... A>
  void Log(const char* name, A... args) {
    std::string text = std::string(name) + "(";
    bool first = true;
    ((text += (first ? "" : ",") + std::to_string(args), first = false), ...);
    m_calls.push_back(text + ")");
  }
  CQuorvex& m_real;
  std::vector<std::string>& m_calls;
};

// A camera that delivers a given frame (or nothing when told), counting requests.
class CFakeCameraSource : public ICameraFrameSource {
 public:
  int GetDeviceCount() override { return devices; }
  bool GetDeviceName(int n, char* buffer, int size) override {
    // The name is one letter and its terminator, so a buffer below two bytes is refused before it
    // is written to.
    if (n < 0 || n >= devices || size < 2) return false;
    buffer[0] = 'C';
    buffer[1] = 0;
    return true;
  }
  // The requested size is ignored: the frame below keeps its own size whatever the caller asks
  // for.
  bool Open(int n, int, int) override { return n >= 0 && n < devices; }
  const cv::Mat* QueryFrame() override {
    // Counted before the check, so requests that deliver nothing count as well.
    ++queries;
    if (!deliver) return nullptr;
    // Points at the member itself, so the frame stays owned here and a test may repaint it between
    // requests.
    return &frame;
  }
  void Close() override {}

  int devices = 1;
  bool deliver = true;
  int queries = 0;
  // The constructor takes rows before columns: this is 640 wide and 480 high, the size SetUp gives
  // the video camera.
  cv::Mat frame = cv::Mat(480, 640, CV_8UC3, cv::Scalar(200, 200, 200));
};

// Stands for the page widget: answers the dialogs from a script and records the rest.
class CFakeHost : public IWorkbenchHost, public IPreviewHost {
 public:
  // The context is kept by reference because the platform in it changes during a test; the tree
  // functions read whichever one is current when they are called.
  explicit CFakeHost(const CAppContext& context) : m_context(context) {}

  bool AskPlatformName(bool saveAs, std::string& name) override {
    // Noted before the answer is looked up, so a cancelled dialog appears in the list too.
    asked.push_back(saveAs ? "save-as" : "new");
    // An empty queue cancels and leaves the name as it was. An empty string also cancels, but it
    // is used up and overwrites the name.
    if (names.empty()) return false;
    name = names.front();
    names.pop_front();
    return !name.empty();
  }
  bool AskPlatformToLoad(std::string& name) override {
    asked.push_back("load");
    // Draws from the same queue as AskPlatformName, so answers must be queued in the order the
    // dialogs will open.
    if (names.empty()) return false;
    name = names.front();
    names.pop_front();
    return !name.empty();
  }
  bool HasTree() const override { return hasTree; }
  void BuildSettingsTree() override {
    ++builds;
    // Building without a current platform leaves no tree and an empty root name, yet still adds to
    // the build count.
    hasTree = m_context.m_pPlatformSetting != nullptr;
    rootName = hasTree ? m_context.m_pPlatformSetting->GetName() : "";
  }
  void ClearSettingsTree() override {
    hasTree = false;
    rootName.clear();
  }
  void SetRootName(const std::string& name) override { rootName = name; }
  void ShowEmptyPlatform() override { ++emptied; }
  void SetViewLocked(bool locked) override { viewLocked = locked; }
  void EnableSubdivisionButtons(bool enable) override { subdivisionEnabled = enable; }
  void EnableHeadTailButton(bool enable) override { headTailEnabled = enable; }
  void EnableEventKeyPage(bool enable) override { keyPageEnabled = enable; }

  // No timer really runs, so a test makes the ticks itself. Starting an id again replaces its
  // period, and killing an unknown id does nothing.
  void StartTimer(int id, int periodMs) override { timers[id] = periodMs; }
  void KillTimer(int id) override { timers.erase(id); }
  void ShowFrame(const std::uint8_t*, int width, int height) override {
    ++framesShown;
    shownWidth = width;
    shownHeight = height;
  }
  void SetSourceSize(int width, int height) override {
    sourceWidth = width;
    sourceHeight = height;
  }

  std::deque<std::string> names;  // answers of the name dialogs; "" cancels
  std::vector<std::string> asked;
  bool hasTree = false;
  int builds = 0;
  int emptied = 0;
  std::string rootName;
  bool viewLocked = false;
  // Starts enabled, like the event key page, so that a call which disables it is visible; the
  // head-tail button starts disabled for the opposite check.
  bool subdivisionEnabled = true;
  bool headTailEnabled = false;
  bool keyPageEnabled = true;
  std::map<int, int> timers;  // running timers and their periods
  int framesShown = 0;
  int shownWidth = 0, shownHeight = 0;
  int sourceWidth = 0, sourceHeight = 0;

 private:
  const CAppContext& m_context;
};

// Builds the workbench from the inside out: storage and models first, then preview, life cycle and
// messages, each of which is given the ones before it. TearDown takes them apart in reverse.
class WorkbenchTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    context.m_pPrompt = &prompt;
    context.m_pPlatformStore = std::make_unique<CPlatformStore>(*db);
    context.m_pTrackPointBuffer = std::make_unique<CTrackPointBuffer>();
    context.m_pEventLog = std::make_unique<CEventLog>();
    // The manager is given references to the point buffer and the event log, so both have to exist
    // by now and be released after it.
    context.m_pTrackManager =
        std::make_unique<CTrackManager>(*db, *context.m_pTrackPointBuffer, *context.m_pEventLog);
    context.m_pExperimentTable = std::make_unique<CExperimentResultTable>(*db);
    context.m_pExperiment = context.m_pExperimentTable->CreateExperiment();
    // A failure here ends SetUp with the later members still null. TearDown runs all the same, and
    // resetting a null pointer is harmless.
    ASSERT_TRUE(context.m_pExperiment);
    auto camera = std::make_unique<CFakeCameraSource>();
    // Taken before the move, since the video camera owns the source afterwards. The pointer
    // dangles once TearDown has released that camera.
    cameraSource = camera.get();
    context.m_pVideoCamera = std::make_unique<CVideoCamera>(640, 480, std::move(camera));
    context.m_nModifiedFlags = 0;
    context.m_dwPlatformDirty = 0;
    context.m_nExperimentMode = kExperimentNew;
    context.m_bExperimentStarted = false;
    context.m_bTestRunning = false;
    context.m_bAcquisitionBusy = false;
    acquisitionItem.SetWnd(nullptr, &acquisitionPage);
    resultsItem.SetWnd(nullptr, &resultsPage);
    designItem.SetWnd(nullptr, &designPage);
    context.m_pTrackAnalyzeFormTab = &acquisitionItem;
    context.m_pDataManagementTab = &resultsItem;
    context.m_pNewExprFormTab = &designItem;
    // The preview gets functions instead of pointers because platform and detector come and go.
    // The life cycle does not exist yet at this point, so the second function may not be called
    // before it has been created.
    preview = std::make_unique<CPlatformPreview>(
        prompt, host, [this] { return context.m_pPlatformSetting.get(); },
        [this] { return life->Detector(); }, [this] { return context.m_pVideoCamera.get(); });
    // Each detector the life cycle asks to have wrapped gets a new recorder. All of them append to
    // one call list, while the recorder pointer follows the latest.
    life = std::make_unique<CPlatformLifeCycle>(context, host, *preview, [this](CQuorvex& q) {
      auto d = std::make_unique<CRecordingDetector>(q, detectorCalls);
      recorder = d.get();
      return d;
    });
    messages = std::make_unique<CWorkbenchMessages>(context, host, *life, *preview);
  }

  void TearDown() override {
    // The order matters: messages refers to the life cycle and the preview, and the life cycle to
    // the preview, so each goes before what it uses.
    messages.reset();
    life.reset();
    preview.reset();
    context.m_pQuorvex.reset();
    context.m_pPlatformSetting.reset();
    context.m_pExperiment.reset();
    context.m_pTrackManager.reset();
    context.m_pExperimentTable.reset();
    context.m_pPlatformStore.reset();
    context.m_pTrackPointBuffer.reset();
    context.m_pEventLog.reset();
    context.m_pVideoCamera.reset();
    // These point at members of the fixture, which are destroyed before the context is, so they
    // are cleared rather than left dangling.
    context.m_pTrackAnalyzeFormTab = context.m_pDataManagementTab = context.m_pNewExprFormTab =
        nullptr;
    context.m_pPrompt = nullptr;
    context.m_nExperimentMode = kExperimentNone;
  }

  // A stored platform of the name (a default one unless given).
  void StorePlatform(const std::string& name, std::unique_ptr<CPlatformSetting> p = nullptr) {
    if (!p) p = std::make_unique<CPlatformSetting>();
    // Replaces whatever name the given platform already carried.
    p->SetName(name);
    // A failed ASSERT leaves this helper but not the test that called it, which carries on without
    // the stored platform.
    ASSERT_TRUE(context.m_pPlatformStore->SaveNewPlatform(*p)) << prompt.LastText();
  }

  // Makes the named stored platform current, as a Load would.
  void LoadCurrent(const std::string& name) {
    // Goes to the back of the queue, so an unused earlier answer would be taken in its place; the
    // check of the name below catches that.
    host.names.push_back(name);
    life->OnLoadPlatform();
    ASSERT_TRUE(context.m_pPlatformSetting) << prompt.LastText();
    ASSERT_EQ(context.m_pPlatformSetting->GetName(), name);
  }

  // A stored track naming the platform, with its analyzer in the manager.
  void StoreTrackOn(const std::string& platform) {
    auto record = std::make_unique<CTrackRecord>("组1-动物 1");
    record->SetTrackName("组1-动物 1-1");
    record->SetPlatformName(platform);
    record->FrameRate = 25;
    // Kept because the next line gives the record away; the manager owns it from then on.
    CTrackRecord* raw = record.get();
    ASSERT_TRUE(context.m_pTrackManager->AddTrack(std::move(record)));
    ASSERT_TRUE(context.m_pTrackManager->BeginTest(*raw));
    // No points are fed in here, so the flag is set by hand before saving.
    raw->HasData = true;
    ASSERT_TRUE(context.m_pTrackManager->SaveTrack(*raw, context.m_pExperiment.get()))
        << prompt.LastText();
  }

  // The experiment row's PlatformName column as stored.
  std::string StoredExperimentPlatform() {
    // Reads the row itself, so a name changed just in memory and never saved does not pass.
    CStatement s = db->Prepare("SELECT PlatformName FROM ExperimentResult WHERE id = ?");
    s.BindInt(1, context.m_pExperiment->GetId());
    EXPECT_EQ(s.Next(), CStatement::Step::Row);
    return s.GetText(0);
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& s : prompt.shown) out.push_back(s.text);
    return out;
  }

  // First, so that everything referring to it goes before it.
  CAppContext context;
  // Declared ahead of the recorders, which hold a reference to it from construction to
  // destruction.
  std::vector<SentMessage> sent;
  CMessageRecorder acquisitionPage{"acquisition", sent};
  CMessageRecorder resultsPage{"results", sent};
  CMessageRecorder designPage{"design", sent};
  TVisualItem acquisitionItem{2, "采集分析"};
  TVisualItem resultsItem{3, "数据管理"};
  TVisualItem designItem{0, "实验设计"};
  CFakeCameraSource* cameraSource = nullptr;
  CFakeHost host{context};
  std::vector<std::string> detectorCalls;
  // Not owned: the life cycle is handed the object, and this stays null until a detector has first
  // been wrapped.
  CRecordingDetector* recorder = nullptr;
  std::unique_ptr<CPlatformPreview> preview;
  std::unique_ptr<CPlatformLifeCycle> life;
  std::unique_ptr<CWorkbenchMessages> messages;
};

}  // namespace kestrova::test
