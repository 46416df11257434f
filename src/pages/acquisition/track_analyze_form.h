// CTrackAnalyzeForm: the third tab page, 采集分析: the experiment's tree of
// groups, animals and tracks, the video view, the test state labels and the
// behaviour list. A thin widget: the test loop, the replay and the manual keys
// are CTestRun's, the batch pacing CBatchRunner's; the page's QTimers only call
// the loop, and its buttons, menu commands and messages hand on to it.
//
// Messages answered: WM_EXPERIMENT_OPENED, WM_DESIGN_CHANGED, WM_SHAPE_EDITED,
// WM_TAB_CLICKED (lParam 2 selects the root), WM_PLATFORM_PARAMS_CHANGED.
// Sent: WM_EXPERIMENT_LOCKED to the workbench at the first test of a new
// experiment and to the design page when a track is added to one;
// WM_TRACK_RESULTS_STORED to the results page after a track was stored or
// deleted.
//
// The tree (objectName "trackTree") has the levels experiment / group /
// animal / track; an item's level is its data kLevelRole.
#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/platform/window_messages.h"
#include "core/testrun/test_run.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QRadioButton;
class QTableWidget;
class QTreeWidgetItem;

namespace kestrova {

class CAppContext;

class CBatchProcessProgressDlg;
class CBatchRunner;
class CMyVideoDisplayWindow;
class CTreeCtrlX;

class CTrackAnalyzeForm : public QWidget, public IMessageTarget, public ITestRunView {
  Q_OBJECT
 public:
  enum Level : int { kRootLevel = 0, kGroupLevel = 1, kAnimalLevel = 2, kTrackLevel = 3 };
  static constexpr int kLevelRole = Qt::UserRole + 1;
  // Button ids, left to right in the button row.
  enum Button : int {
    kStartPlay = 1045,
    kStopPlay = 1051,
    kStartTest = 1038,
    kStopTest = 1039,
    kShowPlatform = 1042,
    kResample = 1040,
    kHeadTail = 1056,
    kCopyTrack = 1041,
  };

  // Asks for a new track's name starting from the proposal; none: cancelled.
  using TrackNameAsker = std::function<std::optional<std::string>(const std::string& proposal)>;
  // Runs the batch settings dialog; true when it ended with OK (tracks paired).
  using BatchDialog = std::function<bool()>;

  explicit CTrackAnalyzeForm(CAppContext& context, QWidget* parent = nullptr);
  ~CTrackAnalyzeForm() override;

  LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) override;

  void OnInitialUpdate();
  void BuildExperimentTree(bool rebuild);
  void OnDesignChanged(WPARAM wParam, LPARAM lParam);
  void OnExperimentOpened();
  void LoadPlatform();
  void OnTreeSelChanged(QTreeWidgetItem* item);
  void OnTreeRClick(QTreeWidgetItem* item, const QPoint& globalPos);

  // Timers 0, 1 and 2: a file frame, a camera frame, a replay step.
  void OnTimer(int id);
  void OnStartPlay();
  void OnStopPlay();
  void OnStartTest();
  void OnStopTest();
  void OnShowPlatform();
  void OnResampleBackground();
  void OnExchangeHeadTail();
  void OnCopyTrackImage();
  void OnAddTrack(QTreeWidgetItem* animalItem);
  void OnEditAnimalField(QTreeWidgetItem* animalItem);
  void OnDeleteTrack(QTreeWidgetItem* trackItem);
  void OnBatchProcess();
  // WM_EXIT_DURING_TEST: the window is to close (kExitQuery, kExitEndTest,
  // kExitResume).
  LRESULT OnExitDuringTest(WPARAM step);

  void SetTrackNameAsker(TrackNameAsker asker) { m_askTrackName = std::move(asker); }
  void SetBatchDialog(BatchDialog dialog) { m_batchDialog = std::move(dialog); }

  // ITestRunView
  void SetLabel(int id, const std::string& text) override;
  void BehaviourListChanged() override;
  void SetTrackLook(const std::string& track, int look) override;
  void ShowFrame(const char* frame, int width, int height) override;
  void ShowImage(const cv::Mat& image) override;
  void ClearView() override;
  void SetSourceSize(int width, int height) override;
  void StartTimer(int id, int periodMs) override;
  void KillTimer(int id) override;
  void ControlsChanged() override;

  CTestRun& Run() { return *m_pRun; }
  CTreeCtrlX* Tree() const { return m_pTree; }
  QTableWidget* BehaviourList() const { return m_pList; }
  CMyVideoDisplayWindow* VideoView() const { return m_pVideo; }
  QLabel* Label(int id) const;
  QAbstractButton* ButtonById(int id) const;
  QCheckBox* RecordSwitch() const { return m_pRecord; }
  QTimer& Timer(int id) { return m_timers[static_cast<std::size_t>(id)]; }
  QTreeWidgetItem* RootItem() const { return m_pRoot; }
  CBatchProcessProgressDlg* ProgressDialog() const { return m_pProgress.get(); }
  bool IsBatchRunning() const;
  // A test, a replay or a batch runs: commands that change tracks, animals,
  // groups, the design or the platform are refused.
  bool IsBusy() const { return m_pRun->IsBusy() || m_bBatchActive; }
  const std::string& ExperimentName() const { return m_strExprName; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Outbox : IMessageTarget {
    explicit Outbox(CAppContext& context) : m_context(context) {}
    LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) override;
    CAppContext& m_context;
  };

  void BindContext();
  void Layout();
  QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const std::string& text, int level);
  void FillTree(bool everyGroup);
  QTreeWidgetItem* FindTrackItem(const std::string& name) const;
  CTrackRecord* TrackOf(QTreeWidgetItem* item) const;
  // The group and animal number labels of a track item.
  void ShowTrackPlace(QTreeWidgetItem* trackItem);
  void BatchStep(const std::string& track);
  void BatchFinished();
  // After every call that can end a test: once every track of the batch has
  // ended its test (or failed), says what came of them.
  void CheckBatchDone();
  // The context's m_bAcquisitionBusy follows IsBusy.
  void UpdateBusy();

  CAppContext& m_context;
  TestRunContext m_ctx;
  Outbox m_outbox;
  std::unique_ptr<CTestRun> m_pRun;
  std::array<QTimer, 3> m_timers;

  CTreeCtrlX* m_pTree = nullptr;
  QTreeWidgetItem* m_pRoot = nullptr;
  bool m_bTreeBuilt = false;
  std::string m_strExprName;
  CMyVideoDisplayWindow* m_pVideo = nullptr;
  QTableWidget* m_pList = nullptr;
  QLabel* m_pTreeTitle = nullptr;
  QLabel* m_pVideoTitle = nullptr;
  QLabel* m_pListTitle = nullptr;
  std::map<int, QLabel*> m_labels;
  std::map<int, QLabel*> m_captions;  // the fixed texts in front of the labels
  std::map<int, QAbstractButton*> m_buttons;
  std::map<int, bool> m_buttonRunning;
  QCheckBox* m_pRecord = nullptr;
  QRadioButton* m_pPlayTrack = nullptr;
  QRadioButton* m_pPlayVideo = nullptr;
  bool m_bShowZones = true;
  bool m_bInitialised = false;

  TrackNameAsker m_askTrackName;
  BatchDialog m_batchDialog;
  std::unique_ptr<CBatchProcessProgressDlg> m_pProgress;
  std::shared_ptr<bool> m_pBatchAlive;
  bool m_bBatchActive = false;  // from the start to the summary
  int m_nBatchTotal = 0;
  int m_nBatchEnded = 0;                   // tests ended and steps failed
  std::unique_ptr<CBatchRunner> m_pBatch;  // after everything it uses: stopped first
};

}  // namespace kestrova
