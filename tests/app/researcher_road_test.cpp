// The researcher's road through the running program, nothing stubbed: the real
// main window with its real pages over a data root of its own, a scripted
// prompt, and generated recordings of a known path. Log in; a new experiment
// designed on its page; a platform on a recording with a drawn outline cut
// into 3 x 3 cells, an interest zone, a trigger, the ruler and detection;
// one test by hand and a batch of the rest; the results and their export;
// Save, close, a fresh start and Open showing the same design, tracks and
// results. Dialogs are answered while they are up, as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/kestrova_app.h"
#include "app/main_frame.h"
#include "app/shared_gdi_objects.h"
#include "core/analysis/analysis_parameters.h"
#include "core/analysis/track_analyzer.h"
#include "core/excel/xls_test_support.h"
#include "core/model/event_option.h"
#include "core/model/experiment_design.h"
#include "core/model/platform_setting.h"
#include "core/model/ruler.h"
#include "core/model/shape.h"
#include "core/model/track_point.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"
#include "core/model/zone_metrics.h"
#include "core/platform/data_root.h"
#include "core/platform/scripted_prompt.h"
#include "core/storage/experiment.h"
#include "core/storage/experiment_file.h"
#include "core/storage/tiepai_table.h"
#include "core/tracks/track_manager.h"
#include "pages/accounts/account_manager.h"
#include "pages/accounts/program_database.h"
#include "pages/acquisition/add_track_dlg.h"
#include "pages/acquisition/batch_process_dlg.h"
#include "pages/acquisition/batch_process_progress_dlg.h"
#include "pages/acquisition/track_analyze_form.h"
#include "pages/design/new_expr_form.h"
#include "pages/results/data_management.h"
#include "pages/results/data_management_rules.h"
#include "pages/shared/app_context.h"
#include "pages/workbench/cell_names_dlg.h"
#include "pages/workbench/event_and_option_input_dlg.h"
#include "pages/workbench/expr_platform.h"
#include "pages/workbench/new_platform_dlg.h"
#include "pages/workbench/settings_tree.h"
#include "pages/workbench/time_segment_input_dlg.h"
#include "pages/workbench/video_source_dlg.h"
#include "pages/workbench/zone_info_input_dlg.h"
#include "support/synthetic_video.h"
#include "support/test_env.h"
#include "widgets/controls/grid_ctrl.h"
#include "widgets/controls/grid_in_place_edit.h"
#include "widgets/controls/tree_ctrl_x.h"
#include "widgets/tabs/visual_item.h"
#include "widgets/view/my_video_display_window.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "研究员甲";
constexpr const char* kPassword = "maze-2026";
constexpr const char* kExperimentName = "水迷宫学习";
constexpr const char* kPlatformName = "水迷宫一号";
constexpr int kFps = 25;
constexpr int kTestSeconds = 2;
constexpr const char* kTriggerZone = "Zone8";
constexpr int kRulerPixels = 245;  // from x 5 to x 250
constexpr int kRulerMm = 1000;

// Answers the next modal dialog of type Dlg with fill once it is up. A dialog
// that never comes, or that fill leaves open, fails the test instead of
// hanging it.
template <class Dlg>
void AnswerNextDialog(std::function<void(Dlg&)> fill) {
  auto* timer = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(timer, &QTimer::timeout, [timer, started, fill] {
    if (auto* dlg = dynamic_cast<Dlg*>(QApplication::activeModalWidget())) {
      timer->deleteLater();
      fill(*dlg);
      if (dlg->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        dlg->reject();
      }
      return;
    }
    if (started->elapsed() > 5000) {
      timer->deleteLater();
      ADD_FAILURE() << "the expected dialog never showed";
    }
  });
  timer->start(10);
}

// One run of the program: start-up's steps with a log-in through the account
// rules (the log-in dialog only forwards to them), then the main window; the
// destructor is exit.
class CRunningProgram {
 public:
  CRunningProgram(CAppContext& context, CScriptedPrompt& prompt)
      : m_context(context), m_prompt(prompt) {}
  ~CRunningProgram() {
    m_frame.reset();
    DeleteSharedGdiObjects(m_context);
    m_context.Reset();
    // What a new process starts with.
    m_context.m_nModifiedFlags = 0;
    m_context.m_dwPlatformDirty = 0;
    m_context.m_nExperimentMode = kExperimentNone;
    m_context.m_bExperimentStarted = false;
    m_context.m_bTestRunning = false;
    m_context.m_bAcquisitionBusy = false;
    m_context.m_strUserName.clear();
    m_context.m_strUserFolder.clear();
    m_context.m_strOwnerName.clear();
    m_context.m_pPrompt = nullptr;
  }

  // Logs in (registering first when asked) and shows the main window.
  void Start(bool registerUser) {
    m_context.m_pPrompt = &m_prompt;
    CKestrovaApp::PrepareLogIn(m_context, m_prompt);
    CAccountManager accounts(m_prompt);
    if (registerUser) {
      ASSERT_TRUE(CAccountManager::CheckRegistration(m_prompt, accounts.GetUsers(), kUser,
                                                     kPassword, kPassword))
          << m_prompt.LastText();
      ASSERT_TRUE(accounts.Register(kUser, kPassword)) << m_prompt.LastText();
    }
    ASSERT_TRUE(accounts.LogIn(std::string(kUser), kPassword)) << m_prompt.LastText();
    {
      CTiepaiTable owner(m_prompt, GetProgramDatabasePath(), GetDatabasePassword());
      m_context.m_strOwnerName = owner.GetOwnerName();
    }
    CKestrovaApp::CreateSharedObjects(m_context, m_prompt, accounts.GetUserName(),
                                      accounts.GetDatabasePath());
    EXPECT_FALSE(CKestrovaApp::CheckTempExperimentFile(m_prompt, m_context.m_strUserFolder));
    m_frame = std::make_unique<CMainFrame>(m_context, m_prompt);
    m_frame->setWindowTitle(QString::fromUtf8(kMainTitle));
    m_frame->resize(1366, 768);
    m_frame->show();
    QApplication::processEvents();
  }

  CMainFrame& Frame() { return *m_frame; }

  // Clicks a tab as the user does: through the frame's command.
  void ShowTab(int tab) {
    m_frame->OnViewTab(tab);
    QApplication::processEvents();
  }

  CNewExprForm* Design() const {
    return m_context.m_pNewExprFormTab
               ? dynamic_cast<CNewExprForm*>(m_context.m_pNewExprFormTab->GetWidget())
               : nullptr;
  }
  CTrackAnalyzeForm* Acquisition() const {
    return m_context.m_pTrackAnalyzeFormTab
               ? dynamic_cast<CTrackAnalyzeForm*>(m_context.m_pTrackAnalyzeFormTab->GetWidget())
               : nullptr;
  }
  CDataManagement* Results() const {
    return m_context.m_pDataManagementTab
               ? dynamic_cast<CDataManagement*>(m_context.m_pDataManagementTab->GetWidget())
               : nullptr;
  }
  CExprPlatform* Workbench() const {
    return m_context.m_pExprPlatformTab
               ? dynamic_cast<CExprPlatform*>(m_context.m_pExprPlatformTab->GetWidget())
               : nullptr;
  }

 private:
  CAppContext& m_context;
  CScriptedPrompt& m_prompt;
  std::unique_ptr<CMainFrame> m_frame;
};

// Key presses carrying text, one per character (QTest's own typing knows
// only Latin-1).
void TypeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

// Clicks a grid cell, types the text and ends the edit with Enter.
void EditCell(CGridCtrl& grid, int row, int col, const std::string& text) {
  RECT rc;
  ASSERT_TRUE(grid.GetCellRect(row, col, &rc));
  const QPoint p((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  QWidget* vp = grid.viewport();
  QTest::mouseClick(vp, Qt::LeftButton, {}, p);
  ASSERT_EQ(grid.GetFocusCell(), (CellId{row, col}));
  const QString typed = QString::fromStdString(text);
  TypeText(&grid, typed.left(1));
  CGridInPlaceEdit* edit = grid.GetInPlaceEdit();
  ASSERT_TRUE(edit && !edit->IsClosed());
  TypeText(edit, typed.mid(1));
  QTest::keyClick(edit, Qt::Key_Return);
}

// The outline's corners in the view (the clip and the view are both 640 x 480).
constexpr QRect kOutline(QPoint(40, 30), QPoint(600, 450));

// A mouse drag over the view from one corner of rect to the other.
void Drag(QWidget& view, const QRect& rect) {
  const auto send = [&view](QEvent::Type type, QPoint at, Qt::MouseButton button,
                            Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(view.mapToGlobal(at)), button, buttons, {});
    QApplication::sendEvent(&view, &event);
  };
  send(QEvent::MouseButtonPress, rect.topLeft(), Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, rect.center(), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseMove, rect.bottomRight(), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, rect.bottomRight(), Qt::LeftButton, Qt::NoButton);
}

QTreeWidgetItem* FindItem(QTreeWidget& tree, const std::string& text) {
  for (QTreeWidgetItemIterator it(&tree); *it; ++it)
    if ((*it)->text(0).toStdString() == text) return *it;
  return nullptr;
}

// Plays and tests the track through the page's buttons, each frame by its
// timer's handler, to the end of the test; midway, when given, runs once a
// second into the test.
void RunTest(CTrackAnalyzeForm& form, QTreeWidgetItem* track,
             const std::function<void()>& midway = {}) {
  form.Tree()->setCurrentItem(track);
  form.ButtonById(CTrackAnalyzeForm::kStartPlay)->click();
  ASSERT_TRUE(form.Timer(CTestRun::kFileTimer).isActive());
  form.ButtonById(CTrackAnalyzeForm::kStartTest)->click();
  ASSERT_EQ(form.Run().GetState(), CTestRun::kTesting);
  for (int i = 0; i < 1000 && form.Run().GetState() != CTestRun::kIdle; ++i) {
    form.OnTimer(CTestRun::kFileTimer);
    if (i == kFps && midway) midway();
  }
  ASSERT_EQ(form.Run().GetState(), CTestRun::kIdle);
}

void ExpectSameMetrics(const ZoneMetrics& stored, const ZoneMetrics& recomputed) {
  SCOPED_TRACE(stored.GetName());
  EXPECT_EQ(stored.GetName(), recomputed.GetName());
  EXPECT_EQ(stored.Visits, recomputed.Visits);
  const std::pair<const char*, float ZoneMetrics::*> fields[] = {
      {"Duration", &ZoneMetrics::Duration},
      {"Distance", &ZoneMetrics::Distance},
      {"Latency", &ZoneMetrics::Latency},
      {"Speed", &ZoneMetrics::Speed},
      {"Immobility", &ZoneMetrics::Immobility},
      {"MaxSpeed", &ZoneMetrics::MaxSpeed},
      {"DistanceRate", &ZoneMetrics::DistanceRate},
      {"DurationRate", &ZoneMetrics::DurationRate},
      {"StillDurationRate", &ZoneMetrics::StillDurationRate},
      {"MaxVisitDuration", &ZoneMetrics::MaxVisitDuration},
      {"MinVisitDuration", &ZoneMetrics::MinVisitDuration},
      {"FirstLeaveTime", &ZoneMetrics::FirstLeaveTime},
      {"LatencyDistance", &ZoneMetrics::LatencyDistance},
  };
  for (const auto& [name, field] : fields)
    EXPECT_FLOAT_EQ(stored.*field, recomputed.*field) << name;
}

// The length of the drawn path over the frames the samples cover: the first
// sample is matched to the frame whose centre lies nearest to it.
double KnownDistance(const CTrackPointBuffer& samples,
                     const std::vector<test::AnimalPose>& truths) {
  const TrackPoint* s = samples.GetData();
  const int count = samples.GetCount();
  std::size_t first = 0;
  double best = 1e9;
  for (std::size_t f = 0; f < std::min<std::size_t>(truths.size(), 10); ++f) {
    const double d = std::hypot(truths[f].x - s[0].centreX, truths[f].y - s[0].centreY);
    if (d < best) best = d, first = f;
  }
  double length = 0;
  for (std::size_t f = first + 1; f < std::min(truths.size(), first + count); ++f)
    length += std::hypot(truths[f].x - truths[f - 1].x, truths[f].y - truths[f - 1].y);
  return length;
}

// The recording chosen as the platform's video on the workbench's source page,
// as a user picks it in the file dialog; the preview then plays it.
void ChooseRecording(CExprPlatform& workbench, CScriptedPrompt& prompt, const std::string& clip) {
  QTreeWidgetItem* sourceNode = workbench.Tree()->Node(SettingsNode::VideoSource);
  ASSERT_NE(sourceNode, nullptr);
  emit workbench.Tree()->itemClicked(sourceNode, 0);
  auto* source = dynamic_cast<CVideoSourceDlg*>(workbench.ShownPage());
  ASSERT_NE(source, nullptr);
  prompt.paths.push_back(clip);
  source->OnSelChange(source->Combo()->count() - 1);
  ASSERT_TRUE(workbench.Preview().IsVideoOpen()) << prompt.LastText();
}

// The results page with the metrics that choose() checks in its tree (given
// the tree's root) applied; null (with a failure) when the page is missing or
// its tree has fewer than minGroups groups.
CDataManagement* ApplyMetrics(CRunningProgram& program, int minGroups,
                              const std::function<void(QTreeWidgetItem&)>& choose) {
  program.ShowTab(3);
  CDataManagement* results = program.Results();
  if (results == nullptr) {
    ADD_FAILURE() << "no results page";
    return nullptr;
  }
  QTreeWidgetItem* root = results->MetricTree()->topLevelItem(0);
  if (root == nullptr || root->childCount() < minGroups) {
    ADD_FAILURE() << "the metric tree has fewer than " << minGroups << " groups";
    return nullptr;
  }
  choose(*root);
  results->ApplyButton()->click();
  return results;
}

// The results page with the arena's metrics (its whole group) applied.
CDataManagement* ApplyArenaMetrics(CRunningProgram& program) {
  return ApplyMetrics(program, 1,
                      [](QTreeWidgetItem& root) { root.child(0)->setCheckState(0, Qt::Checked); });
}

// The used part of a grid, its non-empty cells.
test::TextGrid GridCells(const CGridCtrl& grid) {
  test::TextGrid cells;
  cells.rows = grid.GetUsedRowCount();
  cells.columns = grid.GetColumnCount();
  for (int r = 0; r < cells.rows; ++r)
    for (int c = 0; c < cells.columns; ++c)
      if (std::string text = grid.GetItemText(r, c); !text.empty()) cells.Set(r, c, text);
  return cells;
}

// The time at which the drawn path's centre is first inside the named zone.
double EntryTime(const CPlatformSetting& platform, const char* zoneName,
                 const std::vector<test::AnimalPose>& truths) {
  CShapeRef zone;
  if (!platform.FindGeneralZone(zoneName, zone)) return -1.0;
  for (std::size_t f = 0; f < truths.size(); ++f)
    if (zone->PtInZone(static_cast<int>(truths[f].x), static_cast<int>(truths[f].y)))
      return static_cast<double>(f) / kFps;
  return -1.0;
}

// Waits until the batch has ended and the page is usable again.
void WaitForBatch(const CAppContext& context, CTrackAnalyzeForm& form) {
  ASSERT_TRUE(form.IsBatchRunning());
  QElapsedTimer waited;
  waited.start();
  bool enabled = false;
  while (waited.elapsed() < 120000) {
    context.m_pTrackAnalyzeFormTab->IsEnabled(enabled);
    CBatchProcessProgressDlg* progress = form.ProgressDialog();
    if (enabled && form.Run().GetState() == CTestRun::kIdle && progress != nullptr &&
        progress->GetDone() == context.m_pTrackManager->GetTrackCount()) {
      // Its progress window closes once every step is done.
      progress->reject();
      EXPECT_FALSE(progress->isVisible());
      return;
    }
    QTest::qWait(20);
  }
  FAIL() << "the batch never finished";
}

// Every file and folder below root, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    out.insert(fs::relative(entry.path(), root).generic_string());
  return out;
}

class ResearcherRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* before = std::getenv("KESTROVA_HOME");
    m_savedHome = before ? before : "";
    m_root = test::MakeTempDir("kestrova-road");
    ::setenv("KESTROVA_HOME", m_root.c_str(), 1);
    // The recordings lie outside the data root, as a researcher's files do.
    m_clipDir = test::MakeTempDir("kestrova-road-clips");
    test::SceneSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.fps = kFps;
    spec.frames = kFps * (kTestSeconds + 1);
    m_clip = (m_clipDir / "第一天.avi").string();
    ASSERT_TRUE(test::WriteClip(m_clip, spec, &m_truths));
  }
  void TearDown() override {
    ::setenv("KESTROVA_HOME", m_savedHome.c_str(), 1);
    std::error_code ec;
    fs::remove_all(m_root, ec);
    fs::remove_all(m_clipDir, ec);
  }

  // The stored metrics are what the stored samples give, and the arena
  // distance follows the drawn path within the detector's error.
  void ExpectStoredMetricsFromSamples(CTrackRecord& track) {
    EXPECT_GE(track.TrackRecordID, 0);
    const CTrackAnalyzer* stored = m_context.m_pTrackManager->FindAnalyzer(track.GetTrackName());
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(m_context.m_pTrackManager->LoadTrackPoints(track));
    const CTrackPointBuffer& samples = *m_context.m_pTrackPointBuffer;
    ASSERT_GT(samples.GetCount(), 10);
    CTrackAnalyzer recomputed(m_context.m_pPlatformSetting.get(), samples);
    recomputed.Recompute(track);
    ExpectSameMetrics(stored->GetArenaMetrics(), recomputed.GetArenaMetrics());
    ASSERT_EQ(stored->GetZoneCount(), recomputed.GetZoneCount());
    EXPECT_EQ(stored->GetZoneCount(), 9);
    for (int i = 0; i < stored->GetZoneCount(); ++i)
      ExpectSameMetrics(stored->GetZoneMetrics(i), recomputed.GetZoneMetrics(i));

    // The arena distance follows the drawn path within the detector's error.
    const float mmPerPixel =
        AnalysisParameters::FromPlatform(m_context.m_pPlatformSetting.get()).mmPerPixel;
    const double known = KnownDistance(samples, m_truths);
    const double measured = stored->GetArenaMetrics().Distance / mmPerPixel;
    ASSERT_GT(known, 100.0);
    EXPECT_NEAR(measured, known, 0.05 * known);
  }

  fs::path m_root;
  fs::path m_clipDir;
  std::string m_clip;
  std::vector<test::AnimalPose> m_truths;
  CScriptedPrompt prompt;
  // What each run of the program is handed; every run leaves it empty.
  CAppContext m_context;

 private:
  std::string m_savedHome;
};

TEST_F(ResearcherRoadTest, ADayOfTestsIsStoredExportedAndOpensUnchanged) {
  const fs::path userFolder = m_root / "Database" / kUser;
  const fs::path saved = userFolder / "水迷宫学习.kestrova";
  test::TextGrid gridBefore;
  {
    CRunningProgram program(m_context, prompt);
    ASSERT_NO_FATAL_FAILURE(program.Start(true));
    CMainFrame& frame = program.Frame();
    EXPECT_EQ(frame.OwnerLabel()->text().isEmpty(), m_context.m_strOwnerName.empty());

    // New: the pages come alive, the design page first.
    ASSERT_TRUE(frame.Commands().CanCreateOrOpen());
    frame.OnNewExperiment();
    ASSERT_TRUE(m_context.m_pExperiment) << prompt.LastText();
    EXPECT_TRUE(fs::exists(userFolder / CExperimentFile::kTempFileName));
    EXPECT_FALSE(frame.Commands().CanCreateOrOpen());
    program.ShowTab(0);
    CNewExprForm* design = program.Design();
    ASSERT_NE(design, nullptr);
    ASSERT_NE(design->Grid(), nullptr);

    design->NameEdit()->setText(QString::fromUtf8(kExperimentName));
    design->DescriptionEdit()->setPlainText(QString::fromUtf8("两组各三只,五天训练"));
    EXPECT_EQ(m_context.m_pExperiment->GetName(), kExperimentName);
    CGridCtrl& grid = *design->Grid();
    ASSERT_TRUE(grid.IsEditable());
    ASSERT_NO_FATAL_FAILURE(EditCell(grid, 1, 1, "对照组"));
    ASSERT_NO_FATAL_FAILURE(EditCell(grid, 1, 2, "3"));
    ASSERT_NO_FATAL_FAILURE(EditCell(grid, 2, 1, "给药组"));
    ASSERT_NO_FATAL_FAILURE(EditCell(grid, 2, 2, "3"));
    ASSERT_EQ(m_context.m_pExperimentDesign->GetGroupCount(), 2) << prompt.LastText();

    // The platform: New through its own name dialog, then Save.
    program.ShowTab(1);
    CExprPlatform* workbench = program.Workbench();
    ASSERT_NE(workbench, nullptr);
    AnswerNextDialog<CNewPlatformDlg>([](CNewPlatformDlg& dlg) {
      dlg.NameEdit()->setText(QString::fromUtf8(kPlatformName));
      dlg.OnOK();
    });
    workbench->OnCommand(CExprPlatform::IDC_NEW_PLATFORM);
    ASSERT_TRUE(m_context.m_pPlatformSetting) << prompt.LastText();
    EXPECT_EQ(m_context.m_pPlatformSetting->GetName(), kPlatformName);
    ASSERT_NE(workbench->Tree()->Root(), nullptr);
    EXPECT_EQ(workbench->Tree()->Root()->text(0).toStdString(), kPlatformName);

    // Its video: the recording chosen on the source page.
    ASSERT_NO_FATAL_FAILURE(ChooseRecording(*workbench, prompt, m_clip));
    EXPECT_EQ(m_context.m_pPlatformSetting->GetVideoFilePath(), m_clip);

    // The outline drawn with the rectangle tool and named in its dialog.
    prompt.colours.push_back(RGB(255, 0, 0));
    AnswerNextDialog<CZoneInfoInputDlg>([](CZoneInfoInputDlg& dlg) {
      dlg.NameEdit()->setText(QString::fromUtf8("外框"));
      dlg.RoleButton(ZONE_ROLE_OUTLINE)->setChecked(true);
      dlg.OnOK();
    });
    workbench->OnCommand(CExprPlatform::IDC_DRAW_RECT);
    ASSERT_NO_FATAL_FAILURE(Drag(*workbench->View(), kOutline));
    ASSERT_TRUE(m_context.m_pPlatformSetting->GetOutline()) << prompt.LastText();
    EXPECT_EQ(m_context.m_pPlatformSetting->GetOutline()->GetName(), "外框");

    // Cut into 3 x 3 cells under the names the dialog proposes.
    AnswerNextDialog<CCellNamesDlg>([](CCellNamesDlg& dlg) { dlg.OnOK(); });
    workbench->OnCommand(CExprPlatform::IDC_GRID_3);
    EXPECT_EQ(m_context.m_pPlatformSetting->GetGeneralZoneCount(), 9) << prompt.LastText();

    // An interest zone drawn inside the middle of the arena.
    prompt.colours.push_back(RGB(0, 0, 255));
    AnswerNextDialog<CZoneInfoInputDlg>([](CZoneInfoInputDlg& dlg) {
      dlg.NameEdit()->setText(QString::fromUtf8("平台区"));
      dlg.RoleButton(ZONE_ROLE_INTEREST)->setChecked(true);
      dlg.OnOK();
    });
    workbench->OnCommand(CExprPlatform::IDC_DRAW_RECT);
    ASSERT_NO_FATAL_FAILURE(Drag(*workbench->View(), QRect(QPoint(260, 180), QPoint(380, 300))));
    EXPECT_EQ(m_context.m_pPlatformSetting->GetInterestZoneCount(), 1) << prompt.LastText();

    // A trigger that stops the test once the animal is in the bottom middle cell.
    AnswerNextDialog<CEventAndOptionInputDlg>([](CEventAndOptionInputDlg& dlg) {
      dlg.EventNameEdit()->setText(QString::fromUtf8("到达"));
      const int zone = dlg.ZoneCombo()->findText(QString::fromUtf8(kTriggerZone));
      ASSERT_GE(zone, 0);
      dlg.ZoneCombo()->setCurrentIndex(zone);
      dlg.StayEdit()->setText(QStringLiteral("0"));
      dlg.StopButton()->setChecked(true);
      dlg.OnOK();
    });
    workbench->OnCommand(CExprPlatform::ID_ADD_TRIGGER);
    ASSERT_NE(m_context.m_pPlatformSetting->GetTrigger(), nullptr) << prompt.LastText();

    // The ruler dragged out to 245 pixels and given its length in millimetres.
    workbench->OnCommand(CExprPlatform::IDC_RULER_TOOL);
    ASSERT_NO_FATAL_FAILURE(Drag(*workbench->View(), QRect(QPoint(50, 10), QPoint(250, 10))));
    workbench->OnMessage(WM_ZONE_INFO_CHANGED, 1, kRulerMm);
    ASSERT_TRUE(m_context.m_pPlatformSetting->GetRuler());
    EXPECT_EQ(m_context.m_pPlatformSetting->GetRuler()->GetLength(), kRulerPixels)
        << prompt.LastText();
    EXPECT_FLOAT_EQ(m_context.m_pPlatformSetting->GetMmPerPixel(), kRulerMm / float(kRulerPixels));

    // Detection as its pages set it: grey level, a dark animal on a light
    // arena; the test lasts two seconds.
    workbench->OnMessage(WM_DETECT_METHOD_CHANGED, 0, 0);
    workbench->OnMessage(WM_BINARY_THRESH_CHANGED, 1, 0);
    workbench->OnMessage(WM_BINARY_THRESH_CHANGED, 0, 100);
    workbench->OnMessage(WM_TEST_DELAY_CHANGED, 1, kTestSeconds);

    prompt.Clear();
    workbench->OnCommand(CExprPlatform::IDC_SAVE_PLATFORM);
    EXPECT_EQ(prompt.LastText(), "平台保存成功");
    EXPECT_EQ(m_context.m_pExperiment->GetPlatformName(), kPlatformName);

    // The first animal's test from the recording, through the acquisition page.
    program.ShowTab(2);
    CTrackAnalyzeForm* acquisition = program.Acquisition();
    ASSERT_NE(acquisition, nullptr);
    QTreeWidgetItem* animal = FindItem(*acquisition->Tree(), "对照组-动物 1");
    ASSERT_NE(animal, nullptr);
    AnswerNextDialog<CAddTrackDlg>([](CAddTrackDlg& dlg) { dlg.accept(); });
    acquisition->OnAddTrack(animal);
    ASSERT_EQ(animal->childCount(), 1) << prompt.LastText();
    const std::string trackName = animal->child(0)->text(0).toStdString();
    // A delete tried a second into the test is refused with a message, and the
    // test goes on to store the whole track.
    auto tryDelete = [&] {
      prompt.Clear();
      prompt.answers.push_back(IDYES);
      acquisition->OnDeleteTrack(animal->child(0));
      ASSERT_FALSE(prompt.shown.empty());
      EXPECT_EQ(prompt.LastText(), "正在采集分析数据,此时不能删除轨迹");
      EXPECT_GT(m_context.m_pTrackPointBuffer->GetCount(), 0);
      prompt.answers.clear();
    };
    ASSERT_NO_FATAL_FAILURE(RunTest(*acquisition, animal->child(0), tryDelete));
    ASSERT_NO_FATAL_FAILURE(
        ExpectStoredMetricsFromSamples(*m_context.m_pTrackManager->FindTrack(trackName)));
    EXPECT_EQ(m_context.m_pTrackPointBuffer->GetAt(0)->time, 0.0f)
        << "the stored track starts at 0";
    const CTrackRecord* track = m_context.m_pTrackManager->FindTrack(trackName);
    ASSERT_NE(track, nullptr);
    EXPECT_GE(track->TrackRecordID, 0) << prompt.LastText();
    EXPECT_TRUE(m_context.m_bExperimentStarted);
    // The trigger ended it where the path enters its cell, before the set time.
    const double entered = EntryTime(*m_context.m_pPlatformSetting, kTriggerZone, m_truths);
    ASSERT_GT(entered, 0.0);
    ASSERT_LT(entered, kTestSeconds - 0.5);
    EXPECT_GE(track->TrackDuration, entered - 1.0 / kFps);
    EXPECT_LE(track->TrackDuration, entered + 0.3);

    // The other two animals of the group get tracks, and the batch tests all
    // three from a folder of recordings, one per track in the dialog's order.
    for (const char* name : {"对照组-动物 2", "对照组-动物 3"}) {
      QTreeWidgetItem* other = FindItem(*acquisition->Tree(), name);
      ASSERT_NE(other, nullptr) << name;
      AnswerNextDialog<CAddTrackDlg>([](CAddTrackDlg& dlg) { dlg.accept(); });
      acquisition->OnAddTrack(other);
      ASSERT_EQ(other->childCount(), 1) << prompt.LastText();
    }
    const fs::path batchFolder = m_clipDir / "批处理";
    fs::create_directories(batchFolder);
    for (const char* clip : {"1.avi", "2.avi", "3.avi"}) fs::copy_file(m_clip, batchFolder / clip);
    prompt.paths.push_back(batchFolder.string());
    AnswerNextDialog<CBatchProcessDlg>([](CBatchProcessDlg& dlg) {
      dlg.OnBrowse();
      dlg.OnStartBatch();
    });
    acquisition->OnBatchProcess();
    ASSERT_NO_FATAL_FAILURE(WaitForBatch(m_context, *acquisition));
    ASSERT_EQ(m_context.m_pTrackManager->GetTrackCount(), 3);
    for (const std::string& name : m_context.m_pTrackManager->GetAllTrackNames()) {
      const CTrackRecord* tested = m_context.m_pTrackManager->FindTrack(name);
      EXPECT_GE(tested->TrackRecordID, 0) << name << ": " << prompt.LastText();
      EXPECT_LE(tested->TrackDuration, entered + 0.3) << name;
    }

    // The results: the arena's metrics chosen in the tree, the track's row
    // in the grid, exported and read back cell for cell.
    CDataManagement* results = ApplyArenaMetrics(program);
    ASSERT_NE(results, nullptr);
    gridBefore = GridCells(*results->Grid());
    ASSERT_GE(gridBefore.rows, 2);
    for (const std::string& name : m_context.m_pTrackManager->GetAllTrackNames()) {
      bool shown = false;
      for (const auto& [at, text] : gridBefore.cells) shown |= text == name;
      EXPECT_TRUE(shown) << name;
    }
    const fs::path workbook = m_clipDir / "结果.xls";
    prompt.paths.push_back(workbook.string());
    results->ExportButton()->click();
    ASSERT_EQ(prompt.LastText(), "表格导出成功");
    const fs::path gridFile = m_clipDir / "grid.txt";
    gridBefore.Save(gridFile);
    std::string out;
    EXPECT_EQ(
        test::RunChecker("xls_check.py", {"cells", workbook.string(), gridFile.string()}, &out), 0)
        << out;

    // Save asks, takes the file name and keeps nothing modified.
    prompt.paths.push_back(saved.string());
    frame.OnSaveExperiment();
    EXPECT_TRUE(frame.Commands().SaveCompleted()) << prompt.LastText();
    EXPECT_EQ(m_context.m_nModifiedFlags, 0);
    ASSERT_TRUE(fs::exists(saved));

    // Closing asks once more and closes the window.
    prompt.Clear();
    EXPECT_TRUE(frame.close());
    ASSERT_FALSE(prompt.shown.empty());
    EXPECT_EQ(prompt.shown.front().text, CExperimentCommands::kCloseQuestion);
  }

  // A fresh start: the saved experiment opens as it was left.
  {
    CRunningProgram program(m_context, prompt);
    ASSERT_NO_FATAL_FAILURE(program.Start(false));
    CMainFrame& frame = program.Frame();
    prompt.paths.push_back(saved.string());
    frame.OnOpenExperiment();
    ASSERT_TRUE(m_context.m_pExperiment) << prompt.LastText();
    EXPECT_EQ(m_context.m_nExperimentMode, kExperimentOpened);

    program.ShowTab(0);
    CNewExprForm* design = program.Design();
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->NameEdit()->text().toStdString(), kExperimentName);
    EXPECT_EQ(design->DescriptionEdit()->toPlainText().toStdString(), "两组各三只,五天训练");
    CGridCtrl& grid = *design->Grid();
    EXPECT_EQ(grid.GetItemText(1, 1), "对照组");
    EXPECT_EQ(grid.GetItemText(1, 2), "3");
    EXPECT_EQ(grid.GetItemText(2, 1), "给药组");
    EXPECT_EQ(grid.GetItemText(2, 2), "3");
    EXPECT_EQ(grid.GetItemText(3, 1), "");

    program.ShowTab(1);
    ASSERT_TRUE(m_context.m_pPlatformSetting);
    EXPECT_EQ(m_context.m_pPlatformSetting->GetName(), kPlatformName);
    EXPECT_EQ(m_context.m_pPlatformSetting->GetVideoFilePath(), m_clip);
    ASSERT_TRUE(m_context.m_pPlatformSetting->GetOutline());
    EXPECT_EQ(m_context.m_pPlatformSetting->GetOutline()->GetName(), "外框");
    EXPECT_EQ(m_context.m_pPlatformSetting->GetGeneralZoneCount(), 9);
    EXPECT_EQ(m_context.m_pPlatformSetting->GetInterestZoneCount(), 1);
    ASSERT_NE(m_context.m_pPlatformSetting->GetTrigger(), nullptr);
    EXPECT_FLOAT_EQ(m_context.m_pPlatformSetting->GetMmPerPixel(), kRulerMm / float(kRulerPixels));
    CExprPlatform* workbench = program.Workbench();
    ASSERT_NE(workbench, nullptr);
    ASSERT_NE(workbench->Tree()->Root(), nullptr);
    EXPECT_EQ(workbench->Tree()->Root()->text(0).toStdString(), kPlatformName);

    program.ShowTab(2);
    CTrackAnalyzeForm* acquisition = program.Acquisition();
    ASSERT_NE(acquisition, nullptr);
    QTreeWidgetItem* animal = FindItem(*acquisition->Tree(), "对照组-动物 1");
    ASSERT_NE(animal, nullptr);
    ASSERT_EQ(animal->childCount(), 1);
    CTrackRecord* track =
        m_context.m_pTrackManager->FindTrack(animal->child(0)->text(0).toStdString());
    ASSERT_NE(track, nullptr);
    EXPECT_GE(track->TrackRecordID, 0);

    EXPECT_EQ(m_context.m_pTrackManager->GetTrackCount(), 3);
    for (const std::string& name : m_context.m_pTrackManager->GetAllTrackNames()) {
      SCOPED_TRACE(name);
      ASSERT_NO_FATAL_FAILURE(
          ExpectStoredMetricsFromSamples(*m_context.m_pTrackManager->FindTrack(name)));
    }

    // The results page shows the same grid once the same metrics are chosen.
    CDataManagement* results = ApplyArenaMetrics(program);
    ASSERT_NE(results, nullptr);
    const test::TextGrid gridAfter = GridCells(*results->Grid());
    EXPECT_EQ(gridAfter.rows, gridBefore.rows);
    EXPECT_EQ(gridAfter.columns, gridBefore.columns);
    EXPECT_EQ(gridAfter.cells, gridBefore.cells);

    // A time segment (never stored) added on the workbench shows as its own
    // group on the results page.
    program.ShowTab(1);
    AnswerNextDialog<CTimeSegmentInputDlg>([](CTimeSegmentInputDlg& dlg) {
      dlg.NameEdit()->setText(QString::fromUtf8("前半程"));
      dlg.StartEdit()->setText(QStringLiteral("0"));
      dlg.EndEdit()->setText(QStringLiteral("1"));
      dlg.OnOK();
    });
    workbench->OnCommand(CExprPlatform::ID_ADD_TIME_SEGMENT);
    ASSERT_EQ(m_context.m_pPlatformSetting->GetTimeSegmentCount(), 1) << prompt.LastText();
    results = ApplyArenaMetrics(program);
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->Rules().ShowsSegments());
    bool segmentShown = false;
    for (const auto& [at, text] : GridCells(*results->Grid()).cells)
      segmentShown |= text.find("前半程") != std::string::npos;
    EXPECT_TRUE(segmentShown);

    prompt.Clear();
    EXPECT_TRUE(frame.close());
  }

  // The program keeps nothing outside its two databases' places and its
  // settings file.
  for (const std::string& path : FilesBelow(m_root)) {
    const bool allowed = path == "kestrova.conf" || path.rfind("Kestrova.mdb", 0) == 0 ||
                         path == "Database" || path.rfind(std::string("Database/") + kUser, 0) == 0;
    EXPECT_TRUE(allowed) << path;
  }
  EXPECT_TRUE(fs::exists(m_root / "Kestrova.mdb"));
  EXPECT_FALSE(fs::exists(userFolder / CExperimentFile::kTempFileName));
}

// Zones drawn before the outline is cut into cells keep their results through
// Save, a fresh start, Open and a refresh: the test in the first run and the
// recompute in the second measure in the one zone order, so every metric and
// every result column stays where it was.
namespace zone_order {

// Every metric the results page offers, arena and zones, chosen and applied.
CDataManagement* ApplyEveryMetric(CRunningProgram& program) {
  return ApplyMetrics(program, 2, [](QTreeWidgetItem& root) {
    for (int n = 0; n < root.childCount(); ++n)
      for (int i = 0; i < root.child(n)->childCount(); ++i)
        root.child(n)->child(i)->setCheckState(0, Qt::Checked);
  });
}

std::vector<ZoneMetrics> Records(const CTrackAnalyzer& analyzer) {
  std::vector<ZoneMetrics> out = {analyzer.GetArenaMetrics()};
  for (int i = 0; i < analyzer.GetZoneCount(); ++i) out.push_back(analyzer.GetZoneMetrics(i));
  return out;
}

}  // namespace zone_order

TEST_F(ResearcherRoadTest, ZonesDrawnBeforeTheCellsKeepTheirResultsAfterReopenAndRefresh) {
  using namespace zone_order;
  const fs::path saved = m_root / "Database" / kUser / "区域顺序.kestrova";
  // The middle zone lies over the first second of the path, inside the cells.
  int left = 640, top = 480, right = 0, bottom = 0;
  for (std::size_t f = 0; f < std::min<std::size_t>(m_truths.size(), kFps); ++f) {
    left = std::min(left, static_cast<int>(m_truths[f].x));
    top = std::min(top, static_cast<int>(m_truths[f].y));
    right = std::max(right, static_cast<int>(m_truths[f].x));
    bottom = std::max(bottom, static_cast<int>(m_truths[f].y));
  }
  const QRect mid(QPoint(left - 30, top - 30), QPoint(right + 30, bottom + 30));
  ASSERT_TRUE(kOutline.contains(mid));
  std::string trackName;
  test::TextGrid gridBefore;
  std::vector<ZoneMetrics> before;
  {
    CRunningProgram program(m_context, prompt);
    ASSERT_NO_FATAL_FAILURE(program.Start(true));
    program.Frame().OnNewExperiment();
    ASSERT_TRUE(m_context.m_pExperiment) << prompt.LastText();
    program.ShowTab(0);
    CNewExprForm* design = program.Design();
    ASSERT_NE(design, nullptr);
    design->NameEdit()->setText(QStringLiteral("区域顺序"));
    ASSERT_NO_FATAL_FAILURE(EditCell(*design->Grid(), 1, 1, "对照组"));
    ASSERT_NO_FATAL_FAILURE(EditCell(*design->Grid(), 1, 2, "1"));

    program.ShowTab(1);
    CExprPlatform* workbench = program.Workbench();
    ASSERT_NE(workbench, nullptr);
    AnswerNextDialog<CNewPlatformDlg>([](CNewPlatformDlg& dlg) {
      dlg.NameEdit()->setText(QStringLiteral("先画后分"));
      dlg.OnOK();
    });
    workbench->OnCommand(CExprPlatform::IDC_NEW_PLATFORM);
    ASSERT_TRUE(m_context.m_pPlatformSetting) << prompt.LastText();
    ASSERT_NO_FATAL_FAILURE(ChooseRecording(*workbench, prompt, m_clip));

    // The outline, then the general zone "mid", then the 2 x 2 cells.
    const std::pair<const char*, int> drawn[] = {{"外框", ZONE_ROLE_OUTLINE},
                                                 {"mid", ZONE_ROLE_GENERAL}};
    for (const auto& [name, role] : drawn) {
      prompt.colours.push_back(RGB(255, 0, 0));
      AnswerNextDialog<CZoneInfoInputDlg>([name = name, role = role](CZoneInfoInputDlg& dlg) {
        dlg.NameEdit()->setText(QString::fromUtf8(name));
        dlg.RoleButton(role)->setChecked(true);
        dlg.OnOK();
      });
      workbench->OnCommand(role == ZONE_ROLE_OUTLINE ? CExprPlatform::IDC_DRAW_RECT
                                                     : CExprPlatform::IDC_DRAW_ELLIPSE);
      ASSERT_NO_FATAL_FAILURE(Drag(*workbench->View(), role == ZONE_ROLE_OUTLINE ? kOutline : mid));
    }
    AnswerNextDialog<CCellNamesDlg>([](CCellNamesDlg& dlg) { dlg.OnOK(); });
    workbench->OnCommand(CExprPlatform::IDC_GRID_2);
    ASSERT_EQ(m_context.m_pPlatformSetting->GetGeneralZoneCount(), 5) << prompt.LastText();
    workbench->OnMessage(WM_DETECT_METHOD_CHANGED, 0, 0);
    workbench->OnMessage(WM_BINARY_THRESH_CHANGED, 1, 0);
    workbench->OnMessage(WM_BINARY_THRESH_CHANGED, 0, 100);
    workbench->OnMessage(WM_TEST_DELAY_CHANGED, 1, kTestSeconds);
    prompt.Clear();
    workbench->OnCommand(CExprPlatform::IDC_SAVE_PLATFORM);
    ASSERT_EQ(prompt.LastText(), "平台保存成功");

    program.ShowTab(2);
    CTrackAnalyzeForm* acquisition = program.Acquisition();
    ASSERT_NE(acquisition, nullptr);
    QTreeWidgetItem* animal = FindItem(*acquisition->Tree(), "对照组-动物 1");
    ASSERT_NE(animal, nullptr);
    AnswerNextDialog<CAddTrackDlg>([](CAddTrackDlg& dlg) { dlg.accept(); });
    acquisition->OnAddTrack(animal);
    ASSERT_EQ(animal->childCount(), 1) << prompt.LastText();
    trackName = animal->child(0)->text(0).toStdString();
    ASSERT_NO_FATAL_FAILURE(RunTest(*acquisition, animal->child(0)));
    const CTrackAnalyzer* live = m_context.m_pTrackManager->FindAnalyzer(trackName);
    ASSERT_NE(live, nullptr);
    before = Records(*live);

    CDataManagement* results = ApplyEveryMetric(program);
    ASSERT_NE(results, nullptr);
    gridBefore = GridCells(*results->Grid());
    prompt.paths.push_back(saved.string());
    program.Frame().OnSaveExperiment();
    ASSERT_TRUE(program.Frame().Commands().SaveCompleted()) << prompt.LastText();
    EXPECT_TRUE(program.Frame().close());
  }
  {
    CRunningProgram program(m_context, prompt);
    ASSERT_NO_FATAL_FAILURE(program.Start(false));
    prompt.paths.push_back(saved.string());
    program.Frame().OnOpenExperiment();
    ASSERT_TRUE(m_context.m_pExperiment) << prompt.LastText();
    program.ShowTab(1);
    ASSERT_TRUE(m_context.m_pPlatformSetting);
    program.ShowTab(3);
    CDataManagement* results = program.Results();
    ASSERT_NE(results, nullptr);
    prompt.Clear();
    results->RefreshButton()->click();
    ASSERT_EQ(prompt.LastText(), "是否刷新指标?");
    const CTrackAnalyzer* refreshed = m_context.m_pTrackManager->FindAnalyzer(trackName);
    ASSERT_NE(refreshed, nullptr);
    const std::vector<ZoneMetrics> after = Records(*refreshed);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
      ASSERT_NO_FATAL_FAILURE(ExpectSameMetrics(before[i], after[i]));
    results = ApplyEveryMetric(program);
    ASSERT_NE(results, nullptr);
    const test::TextGrid gridAfter = GridCells(*results->Grid());
    EXPECT_EQ(gridAfter.rows, gridBefore.rows);
    EXPECT_EQ(gridAfter.columns, gridBefore.columns);
    EXPECT_EQ(gridAfter.cells, gridBefore.cells);
    prompt.Clear();
    EXPECT_TRUE(program.Frame().close());
  }
}

}  // namespace
}  // namespace kestrova
