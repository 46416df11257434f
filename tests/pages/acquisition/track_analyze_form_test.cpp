// The acquisition page offscreen on a context filled as the running program
// fills it: its tree, a whole test driven through its timer, the behaviour
// list, the keys, the commands, and a batch over a folder with a bad video in
// the middle.
#include "pages/acquisition/track_analyze_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/acquisition/quorvex.h"
#include "core/platform/message_payload.h"
#include "core/testrun/batch_texts.h"
#include "core/testrun/test_run_fixture.h"
#include "pages/acquisition/batch_process_progress_dlg.h"
#include "pages/shared/app_context.h"
#include "widgets/controls/hover_button.h"
#include "widgets/controls/tree_ctrl_x.h"
#include "widgets/tabs/visual_item.h"
#include "widgets/view/my_video_display_window.h"

namespace kestrova::test {
namespace {

// Builds the context the page works on, with message boxes standing in for the other three pages
// so that the tests can count what they are told. Frames are driven by calling the page's timer
// handler, so most tests need no waiting. The batch tests run the event loop instead, because a
// worker sets their pace.
class TrackAnalyzeFormTest : public StorageTest {
 protected:
  // The clip is written once and shared by the tests of this suite. They only read it, so it can
  // stay until the suite ends.
  static void SetUpTestSuite() {
    clipDir = std::make_unique<TempDir>("kestrova-page-clips");
    clipPath = (clipDir->path() / "arena.avi").string();
    ASSERT_TRUE(WriteClip(clipPath, ClipSpec(), nullptr));
  }
  static void TearDownTestSuite() { clipDir.reset(); }

  void SetUp() override {
    StorageTest::SetUp();
    // The texts are Chinese, and the layout test measures them. Without a font that has the
    // characters the widths would mean nothing, so the setup fails early.
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    ASSERT_FALSE(families.isEmpty());
    QFont font = QApplication::font();
    font.setFamilies({families.first()});
    QApplication::setFont(font);

    context.m_pPrompt = &prompt;
    // The track manager is built from references to the database, the point buffer and the event
    // log, so those have to exist before it.
    context.m_pTrackPointBuffer = std::make_unique<CTrackPointBuffer>();
    context.m_pEventLog = std::make_unique<CEventLog>();
    context.m_pPlatformStore = std::make_unique<CPlatformStore>(*db);
    context.m_pPlatformSetting = MakeClipPlatform("水迷宫", clipPath);
    context.m_pExperimentDesign = std::make_unique<CExperimentDesign>();
    // One group with two animals and one with none; the empty group lets a test see when the tree
    // shows it and when it does not.
    ASSERT_TRUE(context.m_pExperimentDesign->SetGroup(0, "对照组", 2, {}));
    ASSERT_TRUE(context.m_pExperimentDesign->SetGroup(1, "空组", 0, {}));
    context.m_pTrackManager =
        std::make_unique<CTrackManager>(*db, *context.m_pTrackPointBuffer, *context.m_pEventLog);
    context.m_pTrackManager->SetPlatform(context.m_pPlatformSetting.get());
    context.m_pTrackManager->SetExperimentDesign(context.m_pExperimentDesign.get());
    context.m_pExperimentTable = std::make_unique<CExperimentResultTable>(*db);
    context.m_pExperiment = context.m_pExperimentTable->CreateExperiment();
    ASSERT_TRUE(context.m_pExperiment);
    context.m_pExperiment->SetName("实验一");
    context.m_pQuorvex = std::make_unique<CQuorvex>();
    ConfigureDetector(*context.m_pQuorvex);
    context.m_strUserFolder = (dir.path() / "user").string();
    context.m_nExperimentMode = kExperimentNew;
    context.m_bExperimentStarted = false;
    context.m_bTestRunning = false;
    context.m_bAcquisitionBusy = false;
    context.m_nModifiedFlags = 0;
    context.m_dwPlatformDirty = 0;
    // These pages have no window, only a box that keeps the messages sent to them.
    design.SetWnd(nullptr, &designBox);
    workbench.SetWnd(nullptr, &workbenchBox);
    results.SetWnd(nullptr, &resultsBox);
    context.m_pNewExprFormTab = &design;
    context.m_pExprPlatformTab = &workbench;
    context.m_pDataManagementTab = &results;

    // The page is made after the context and the other tabs are filled in, as it keeps using that
    // context from here on.
    form = std::make_unique<CTrackAnalyzeForm>(context);
    acquisition.SetWnd(form.get(), form.get());
    context.m_pTrackAnalyzeFormTab = &acquisition;
    form->resize(1280, 800);
    form->show();
    // Takes the place of the name dialog. It notes the proposed name and answers with the next
    // queued name, or accepts the proposal when none is queued.
    form->SetTrackNameAsker([this](const std::string& proposal) -> std::optional<std::string> {
      proposals.push_back(proposal);
      if (names.empty()) return proposal;
      std::string n = names.front();
      names.erase(names.begin());
      return n;
    });
    const std::string name = "实验一";
    // The page learns of the experiment by messages, as from the design and platform pages: the
    // name first, then the groups and animals, then the arena's shape.
    form->OnMessage(WM_DESIGN_CHANGED, 0, PackPayload<WM_DESIGN_CHANGED>(name.c_str()));
    form->OnMessage(WM_DESIGN_CHANGED, 1, 0);
    form->OnMessage(WM_SHAPE_EDITED, 0, 0);
  }

  // Takes things down in the order of their use: the page goes first because it works on the
  // context, then the tab pointers, then the track manager before the design, platform, log and
  // buffer it was given.
  void TearDown() override {
    form.reset();
    context.m_pTrackAnalyzeFormTab = context.m_pNewExprFormTab = context.m_pExprPlatformTab =
        context.m_pDataManagementTab = nullptr;
    context.m_pQuorvex.reset();
    context.m_pTrackManager.reset();
    context.m_pExperiment.reset();
    context.m_pExperimentTable.reset();
    context.m_pExperimentDesign.reset();
    context.m_pPlatformStore.reset();
    context.m_pPlatformSetting.reset();
    context.m_pEventLog.reset();
    context.m_pTrackPointBuffer.reset();
    context.m_pPrompt = nullptr;
  }

  // Walks the whole tree and returns the first item with this text, or null if there is none.
  QTreeWidgetItem* Item(const std::string& text) const {
    for (QTreeWidgetItemIterator it(form->Tree()); *it; ++it)
      if ((*it)->text(0).toStdString() == text) return *it;
    return nullptr;
  }

  // Adds a track under the animal through the menu command; the new item.
  QTreeWidgetItem* AddTrack(const std::string& animal) {
    QTreeWidgetItem* a = Item(animal);
    EXPECT_NE(a, nullptr) << animal;
    // The number of children before the command tells whether a track was added. If it did not
    // grow, the result is null, and that is how the tests recognise a refusal.
    const int before = a ? a->childCount() : 0;
    form->OnAddTrack(a);
    return a && a->childCount() > before ? a->child(a->childCount() - 1) : nullptr;
  }

  // Plays and tests the track through the page's buttons, frames by its timer's
  // handler, to the end of the test.
  void RunTest(QTreeWidgetItem* item) {
    // A failed assertion here leaves only this helper, so the calling tests check the stored
    // record themselves.
    form->Tree()->setCurrentItem(item);
    form->ButtonById(CTrackAnalyzeForm::kStartPlay)->click();
    ASSERT_TRUE(form->Timer(CTestRun::kFileTimer).isActive()) << prompt.LastText();
    form->ButtonById(CTrackAnalyzeForm::kStartTest)->click();
    ASSERT_EQ(form->Run().GetState(), CTestRun::kTesting) << prompt.LastText();
    // The event loop does not run inside this loop, so each call advances the test by one step.
    // The limit of 1000 keeps a test that never ends from hanging the suite.
    for (int i = 0; i < 1000 && form->Run().GetState() != CTestRun::kIdle; ++i)
      form->OnTimer(CTestRun::kFileTimer);
  }

  static inline std::unique_ptr<TempDir> clipDir;
  static inline std::string clipPath;
  CAppContext context;
  Outbox designBox, workbenchBox, resultsBox;
  TVisualItem design{0, "实验设计"}, workbench{1, "平台设计"}, acquisition{2, "采集分析"},
      results{3, "数据管理"};
  std::unique_ptr<CTrackAnalyzeForm> form;
  std::vector<std::string> proposals, names;
};

// Follows the tree through a design change, a new track, an opened experiment and a new name.
// Throughout there must be a single root item.
TEST_F(TrackAnalyzeFormTest, TreeShowsGroupsAnimalsAndTracks) {
  QTreeWidget* tree = form->findChild<QTreeWidget*>("trackTree");
  ASSERT_EQ(tree, form->Tree());
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree->topLevelItem(0);
  EXPECT_EQ(root->text(0).toStdString(), "实验一");
  ASSERT_EQ(root->childCount(), 1) << "a group without animals has no item after a design change";
  EXPECT_EQ(root->child(0)->childCount(), 2);
  EXPECT_EQ(root->child(0)->child(1)->text(0).toStdString(), "对照组-动物 2");

  QTreeWidgetItem* track = AddTrack("对照组-动物 1");
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(proposals.back(), "对照组-动物 1-1");
  EXPECT_EQ(track->data(0, CTrackAnalyzeForm::kLevelRole).toInt(), CTrackAnalyzeForm::kTrackLevel);
  // Adding a track marks the tracks as changed and tells the design page, once, that the
  // experiment is locked.
  EXPECT_EQ(context.m_nModifiedFlags & kModifiedTracks, kModifiedTracks);
  EXPECT_EQ(designBox.Count(WM_EXPERIMENT_LOCKED), 1);

  // Open: every group gets an item; a new name then renames the one root.
  form->OnMessage(WM_EXPERIMENT_OPENED, 0, 0);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
  EXPECT_NE(Item("对照组-动物 1-1"), nullptr);
  const std::string renamed = "实验二";
  form->OnMessage(WM_DESIGN_CHANGED, 0, PackPayload<WM_DESIGN_CHANGED>(renamed.c_str()));
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "实验二");

  // The tab click selects the root.
  tree->setCurrentItem(Item("对照组-动物 1-1"));
  form->OnMessage(WM_TAB_CLICKED, 0, 2);
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
}

// The typed names are refused for animal 2 while the existing track belongs to animal 1, which
// shows that a track name must be unique in the whole experiment.
TEST_F(TrackAnalyzeFormTest, AddTrackRefusals) {
  ASSERT_NE(AddTrack("对照组-动物 1"), nullptr);
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"对照组-动物 1-1", "该实验中已有同名轨迹,请换一个名称"},
      {"a/b", nullptr},
      {"..", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The queued name is used up by the next AddTrack. Where the table has no text, only the
    // message's caption is checked.
    names = {c.name};
    EXPECT_EQ(AddTrack("对照组-动物 2"), nullptr);
    if (c.text) {
      EXPECT_EQ(prompt.LastText(), c.text);
    }
    EXPECT_EQ(prompt.shown.back().caption, "添加新轨迹");
  }
  EXPECT_EQ(context.m_pTrackManager->GetTrackCount(), 1);

  // No name is queued now, so the proposal would be accepted; the missing outline is what stops
  // the command.
  context.m_pPlatformSetting->SetOutline(CShapeRef());
  EXPECT_EQ(AddTrack("对照组-动物 2"), nullptr);
  EXPECT_EQ(prompt.LastText(), "请先设置平台轮廓图");
}

// A whole test through the page: the labels move, the list fills, the track
// is stored and the two pages are told.
TEST_F(TrackAnalyzeFormTest, WholeTestThroughThePage) {
  // Sets a test length of 2 seconds, long enough for the 35 frames checked by hand below.
  context.m_pPlatformSetting->EndDelay = 2;
  QTreeWidgetItem* item = AddTrack("对照组-动物 1");
  ASSERT_NE(item, nullptr);
  form->Tree()->setCurrentItem(item);
  form->ButtonById(CTrackAnalyzeForm::kStartPlay)->click();
  EXPECT_EQ(form->Label(kLabelSource)->text().toStdString(), "arena.avi");
  EXPECT_EQ(form->Label(1048)->text().toStdString(), "对照组");
  EXPECT_EQ(form->Label(1050)->text().toStdString(), "1");
  EXPECT_FALSE(form->RecordSwitch()->isChecked()) << "a file source records nothing";
  form->ButtonById(CTrackAnalyzeForm::kStartTest)->click();
  EXPECT_TRUE(context.m_bTestRunning);
  for (int i = 0; i < 30; ++i) form->OnTimer(CTestRun::kFileTimer);
  // A frame lasts 0.04 s and the first one stands at time 0, so 30 frames end at 29 * 0.04 = 1.160
  // s.
  EXPECT_EQ(form->Label(kLabelTestTime)->text().toStdString(), "1.160 s");
  EXPECT_FALSE(form->Label(kLabelCentreX)->text().isEmpty());
  EXPECT_FALSE(form->Label(kLabelZone)->text().isEmpty());
  // A key pressed on the tree and released later gives one manual row.
  QTest::keyPress(form->Tree(), Qt::Key_A, Qt::NoModifier);
  for (int i = 0; i < 5; ++i) form->OnTimer(CTestRun::kFileTimer);
  QTest::keyRelease(form->Tree(), Qt::Key_A, Qt::NoModifier);
  for (int i = 0; i < 1000 && form->Run().GetState() != CTestRun::kIdle; ++i)
    form->OnTimer(CTestRun::kFileTimer);

  EXPECT_FALSE(form->Timer(CTestRun::kFileTimer).isActive());
  EXPECT_FALSE(context.m_bTestRunning);
  EXPECT_TRUE(context.m_bExperimentStarted);
  EXPECT_EQ(workbenchBox.Count(WM_EXPERIMENT_LOCKED), 1);
  EXPECT_EQ(resultsBox.Count(WM_TRACK_RESULTS_STORED), 1);
  // The live values are cleared once the test has ended.
  EXPECT_TRUE(form->Label(kLabelCentreX)->text().isEmpty());
  const CTrackRecord* track = context.m_pTrackManager->FindTrack("对照组-动物 1-1");
  ASSERT_GE(track->TrackRecordID, 0);
  QTableWidget* list = form->BehaviourList();
  ASSERT_GT(list->rowCount(), 0);
  // The list also holds events found by the tracking, so the manual rows are picked out by their
  // text before they are counted.
  int manual = 0;
  for (int r = 0; r < list->rowCount(); ++r) {
    if (list->item(r, 0)->text() == QString::fromUtf8("手动记录行为")) {
      ++manual;
      EXPECT_EQ(list->item(r, 1)->text().toStdString(), "1.160");
      EXPECT_EQ(list->item(r, 3)->text().toStdString(), "0.200");
    }
  }
  EXPECT_EQ(manual, 1);
  EXPECT_EQ(form->Tree()->FindStyle("对照组-动物 1-1")->colour.has_value(), true);

  // Selecting it again shows its stored events; the play radios are enabled.
  form->Tree()->setCurrentItem(form->RootItem());
  // The handler is called directly, first for the root and then for the track, so that the choice
  // really changes.
  form->OnTreeSelChanged(form->RootItem());
  form->OnTreeSelChanged(item);
  EXPECT_EQ(form->BehaviourList()->rowCount(), list->rowCount());
  EXPECT_TRUE(form->Run().ArePlayRadiosEnabled());
  // Looking at a stored test must not put its events back into the log that a running test writes
  // to.
  EXPECT_EQ(context.m_pEventLog->GetCount(), 0);
}

// A row that goes in near the top of a long list is the one scrolled into
// view, not the list's end; a long list scrolls only up and down.
TEST_F(TrackAnalyzeFormTest, InsertedBehaviourRowIsScrolledIntoView) {
  // Forty events from 10 s to 49 s fill more rows than fit. The one at 0.5 s is added last but
  // sorts to row 0, so scrolling to the end would hide it.
  for (int i = 0; i < 40; ++i)
    context.m_pEventLog->Add(CEventLog::kPointEvent, "Zone1", 10.0f + i, 0.0f);
  context.m_pEventLog->Add(CEventLog::kPointEvent, "Zone2", 0.5f, 0.0f);
  form->Run().FillBehaviourList();
  QTableWidget* list = form->BehaviourList();
  ASSERT_EQ(list->rowCount(), 41);
  ASSERT_EQ(list->item(0, 2)->text().toStdString(), "Zone2");
  // The rectangle is given in the viewport's coordinates; a row scrolled out of sight lies above
  // or below the visible area.
  const QRect first = list->visualItemRect(list->item(0, 0));
  EXPECT_TRUE(list->viewport()->rect().intersects(first)) << "row 0 at y " << first.top();
  // A row added at the end is shown too, though the list just grew.
  context.m_pEventLog->Add(CEventLog::kPointEvent, "Zone3", 60.0f, 0.0f);
  // At 60 s this event is the latest and becomes row 41. It must be visible in full, which fails
  // if the scrolling is done before the list knows its new height.
  form->Run().FillBehaviourList();
  const QRect last = list->visualItemRect(list->item(41, 0));
  EXPECT_TRUE(list->viewport()->rect().contains(last)) << "row 41 at y " << last.top();
  // The columns fit beside the vertical scroll bar.
  EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
}

// Deleting a tested track; a delete that fails changes nothing.
TEST_F(TrackAnalyzeFormTest, DeleteTrackChangesTheLookOnlyWhenItWasDeleted) {
  context.m_pPlatformSetting->EndDelay = 1;
  QTreeWidgetItem* item = AddTrack("对照组-动物 1");
  RunTest(item);
  ASSERT_GE(context.m_pTrackManager->FindTrack("对照组-动物 1-1")->TrackRecordID, 0);
  // Cleared so that the flags seen later come from the deletion and not from adding or testing the
  // track.
  context.m_nModifiedFlags = 0;
  const int stored = resultsBox.Count(WM_TRACK_RESULTS_STORED);

  // The trigger makes SQLite abort the delete after the user has said Yes. The flags, the message
  // to the results page and the item's colour must then stay as they were.
  Exec("CREATE TRIGGER refuse BEFORE DELETE ON TrackRecord BEGIN SELECT RAISE(ABORT, 'x'); END");
  prompt.answers = {IDYES};
  form->OnDeleteTrack(item);
  EXPECT_EQ(context.m_nModifiedFlags, 0);
  EXPECT_EQ(resultsBox.Count(WM_TRACK_RESULTS_STORED), stored);
  EXPECT_EQ(form->Tree()->FindStyle("对照组-动物 1-1")->colour.has_value(), true);

  Exec("DROP TRIGGER refuse");
  // The delete would work now, but the answer is No, so again nothing may be marked as changed.
  prompt.answers = {IDNO};
  form->OnDeleteTrack(item);
  EXPECT_EQ(context.m_nModifiedFlags, 0);
  prompt.answers = {IDYES};
  form->OnDeleteTrack(item);
  EXPECT_EQ(prompt.shown.back().text, "是否删除轨迹:对照组-动物 1-1");
  EXPECT_EQ(context.m_nModifiedFlags, kModifiedTracks);
  EXPECT_EQ(resultsBox.Count(WM_TRACK_RESULTS_STORED), stored + 1);
  // Deleting removes the stored test and keeps the track, which can be tested again under the same
  // name.
  EXPECT_FALSE(context.m_pTrackManager->FindTrack("对照组-动物 1-1")->HasData);
  EXPECT_NE(Item("对照组-动物 1-1"), nullptr) << "the item stays";

  form->OnCopyTrackImage();
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
  EXPECT_EQ(prompt.LastText(), "轨迹图复制成功,请将其黏贴至画图工具");
}

// While a test or a replay runs, the commands that change tracks and animals
// are refused with a message and change nothing; the other pages are told
// through the context's m_bAcquisitionBusy.
TEST_F(TrackAnalyzeFormTest, TrackCommandsAreRefusedWhileATestOrReplayRuns) {
  // Needs one track with a stored test and a second one whose test is under way, because deleting
  // either of them must be refused.
  context.m_pPlatformSetting->EndDelay = 2;
  QTreeWidgetItem* tested = AddTrack("对照组-动物 1");
  RunTest(tested);
  CTrackRecord* record = context.m_pTrackManager->FindTrack("对照组-动物 1-1");
  ASSERT_GE(record->TrackRecordID, 0);
  const int id = record->TrackRecordID;
  QTreeWidgetItem* next = AddTrack("对照组-动物 2");
  form->Tree()->setCurrentItem(next);
  form->ButtonById(CTrackAnalyzeForm::kStartPlay)->click();
  form->ButtonById(CTrackAnalyzeForm::kStartTest)->click();
  ASSERT_EQ(form->Run().GetState(), CTestRun::kTesting) << prompt.LastText();
  for (int i = 0; i < 25; ++i) form->OnTimer(CTestRun::kFileTimer);
  EXPECT_TRUE(context.m_bAcquisitionBusy);

  // The samples taken so far are counted, so that a refused command which still emptied the buffer
  // would be noticed.
  const int samples = context.m_pTrackPointBuffer->GetCount();
  ASSERT_GT(samples, 0);
  prompt.Clear();
  // Were a question asked, it would get a Yes and the deletion would go ahead. The refusal
  // therefore has to come before any question.
  prompt.answers = {IDYES, IDYES, IDYES, IDYES};
  form->OnDeleteTrack(tested);
  form->OnDeleteTrack(next);
  form->OnAddTrack(Item("对照组-动物 1"));
  // Were it not refused, its dialog would wait for the user.
  QTimer::singleShot(2000, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
  });
  form->OnEditAnimalField(Item("对照组-动物 1"));
  // One message for each of the four commands, and each names the command that was refused.
  ASSERT_EQ(prompt.shown.size(), 4u);
  const char* texts[] = {"删除轨迹", "删除轨迹", "添加新轨迹", "编辑动物属性"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(prompt.shown[i].text, std::string("正在采集分析数据,此时不能") + texts[i]);
    EXPECT_EQ(prompt.shown[i].caption, texts[i]);
  }
  EXPECT_EQ(record->TrackRecordID, id);
  EXPECT_TRUE(record->HasData);
  EXPECT_EQ(context.m_pTrackManager->GetTrackCount(), 2);
  EXPECT_EQ(context.m_pTrackPointBuffer->GetCount(), samples);

  for (int i = 0; i < 1000 && form->Run().GetState() != CTestRun::kIdle; ++i)
    form->OnTimer(CTestRun::kFileTimer);
  EXPECT_FALSE(context.m_bAcquisitionBusy);
  CTrackRecord* second = context.m_pTrackManager->FindTrack("对照组-动物 2-1");
  // The 2 seconds that were set and one more frame of 0.04 s; a test disturbed by the refused
  // commands would not reach that length.
  EXPECT_FLOAT_EQ(second->TrackDuration, 2.04f) << "the test ran whole";

  // A replay of the first track holds it as well.
  form->Tree()->setCurrentItem(tested);
  form->OnTreeSelChanged(tested);
  // Starting a track that holds a stored test replays it, on a timer of its own, so the loop below
  // drives that timer.
  form->ButtonById(CTrackAnalyzeForm::kStartPlay)->click();
  ASSERT_EQ(form->Run().GetActiveTimer(), CTestRun::kReplayTimer);
  EXPECT_TRUE(context.m_bAcquisitionBusy);
  prompt.Clear();
  form->OnDeleteTrack(tested);
  EXPECT_EQ(prompt.LastText(), "正在采集分析数据,此时不能删除轨迹");
  for (int i = 0; i < 1000 && form->Run().GetState() != CTestRun::kIdle; ++i)
    form->OnTimer(CTestRun::kReplayTimer);
  EXPECT_FALSE(context.m_bAcquisitionBusy);
  // The same command on the same track succeeds once nothing runs, so the refusal was a matter of
  // the moment.
  prompt.answers = {IDYES};
  form->OnDeleteTrack(tested);
  EXPECT_FALSE(record->HasData);
}

// The main window asks before it closes during a test: the test is paused for
// the question, and going on ends and stores it where it was.
TEST_F(TrackAnalyzeFormTest, ClosingDuringATestPausesThenEndsAndStoresIt) {
  // The query answers 0 when nothing runs and 1 when a test does, and in the second case it also
  // pauses the test.
  EXPECT_EQ(form->OnMessage(WM_EXIT_DURING_TEST, kExitQuery, 0), 0) << "nothing runs";
  QTreeWidgetItem* item = AddTrack("对照组-动物 1");
  form->Tree()->setCurrentItem(item);
  form->ButtonById(CTrackAnalyzeForm::kStartPlay)->click();
  form->ButtonById(CTrackAnalyzeForm::kStartTest)->click();
  ASSERT_EQ(form->Run().GetState(), CTestRun::kTesting) << prompt.LastText();
  for (int i = 0; i < 25; ++i) form->OnTimer(CTestRun::kFileTimer);

  EXPECT_EQ(form->OnMessage(WM_EXIT_DURING_TEST, kExitQuery, 0), 1);
  EXPECT_FALSE(form->Timer(CTestRun::kFileTimer).isActive());
  // Resuming stands for the user deciding to stay: the timer runs again and the next frame is
  // taken as usual.
  form->OnMessage(WM_EXIT_DURING_TEST, kExitResume, 0);
  EXPECT_TRUE(form->Timer(CTestRun::kFileTimer).isActive());
  form->OnTimer(CTestRun::kFileTimer);

  EXPECT_EQ(form->OnMessage(WM_EXIT_DURING_TEST, kExitQuery, 0), 1);
  // The test had 25 frames before the first question and one after it. The 26th stands at 25 *
  // 0.04 = 1.0 s, which is the duration stored: the pauses add no time.
  form->OnMessage(WM_EXIT_DURING_TEST, kExitEndTest, 0);
  EXPECT_EQ(form->Run().GetState(), CTestRun::kIdle);
  CTrackRecord* track = context.m_pTrackManager->FindTrack("对照组-动物 1-1");
  EXPECT_GE(track->TrackRecordID, 0);
  EXPECT_FLOAT_EQ(track->TrackDuration, 25 * 0.04f);
  EXPECT_FALSE(context.m_bTestRunning);
  EXPECT_FALSE(context.m_bAcquisitionBusy);
  EXPECT_EQ(form->OnMessage(WM_EXIT_DURING_TEST, kExitQuery, 0), 0);
}

// Three tracks over three videos, the middle one unreadable, paced by the
// worker through the page's event loop: two stored tracks, one logged failure.
TEST_F(TrackAnalyzeFormTest, BatchFinishesOverABadVideo) {
  context.m_pPlatformSetting->EndDelay = 1;
  const std::string bad = (dir.path() / "bad.avi").string();
  std::ofstream(bad) << "not a video";
  const std::vector<std::string> videos = {clipPath, bad, clipPath};
  for (const char* animal : {"对照组-动物 1", "对照组-动物 2", "对照组-动物 1"})
    ASSERT_NE(AddTrack(animal), nullptr);
  // Stands in for the settings dialog: it gives each track its source as the dialog does and
  // returns true for accepted.
  form->SetBatchDialog([&] {
    const auto tracks = context.m_pTrackManager->GetAllTrackNames();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      CTrackRecord* t = context.m_pTrackManager->FindTrack(tracks[i]);
      t->VideoSourceType = 1;
      t->SetVideoSourcePath(videos[i]);
    }
    return true;
  });
  form->OnBatchProcess();
  ASSERT_TRUE(form->IsBatchRunning());
  CBatchProcessProgressDlg* progress = form->ProgressDialog();
  ASSERT_NE(progress, nullptr);
  bool enabled = true;
  // The page's tab is locked while the batch runs, and its return to enabled is used below as the
  // sign that the batch is over.
  acquisition.IsEnabled(enabled);
  EXPECT_FALSE(enabled);

  // Closing is refused while steps remain.
  progress->reject();
  EXPECT_EQ(prompt.LastText(), "正在批处理测试录像,不能中断操作...");
  EXPECT_TRUE(progress->isVisible());

  // qWait lets the event loop run, which the worker needs to get its steps done by the page. The
  // deadline turns a batch that hangs into a failure.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (std::chrono::steady_clock::now() < deadline) {
    acquisition.IsEnabled(enabled);
    // Both conditions are needed: the tab free again and no test still running.
    if (enabled && form->Run().GetState() == CTestRun::kIdle) break;
    QTest::qWait(20);
  }
  ASSERT_TRUE(enabled) << "the batch never finished";
  // The failed video counts as done too, otherwise the display would stop at 2/3.
  EXPECT_EQ(progress->GetDone(), 3);
  EXPECT_EQ(progress->CountLabel()->text().toStdString(), "3/3");
  // A line per step, then the summary, also shown in a box.
  ASSERT_EQ(progress->Log()->count(), 4);
  EXPECT_EQ(progress->Log()->item(3)->text().toStdString(), BatchSummaryText(2, 1));
  EXPECT_EQ(prompt.LastText(), BatchSummaryText(2, 1));
  int failures = 0, storedTracks = 0;
  // Each contains() gives 0 or 1, so the sum is the number of lines that report a failure.
  for (int i = 0; i < 3; ++i) failures += progress->Log()->item(i)->text().contains("失败");
  for (const std::string& name : context.m_pTrackManager->GetAllTrackNames())
    storedTracks += context.m_pTrackManager->FindTrack(name)->TrackRecordID >= 0;
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(storedTracks, 2);
  // With no steps left the same call that was refused before now closes the dialog.
  progress->reject();
  EXPECT_FALSE(progress->isVisible());
}

// Two batches in one run, the second after the test duration changed: both
// run, both stores hold what they measured, and each ends with its summary.
TEST_F(TrackAnalyzeFormTest, TwoBatchesInARow) {
  // The second batch runs over the same two tracks with another test length. It would show state
  // left over from the first, either in the worker or in the stored records.
  for (const char* animal : {"对照组-动物 1", "对照组-动物 2"})
    ASSERT_NE(AddTrack(animal), nullptr);
  form->SetBatchDialog([&] {
    for (const std::string& name : context.m_pTrackManager->GetAllTrackNames()) {
      CTrackRecord* t = context.m_pTrackManager->FindTrack(name);
      t->VideoSourceType = 1;
      t->SetVideoSourcePath(clipPath);
    }
    return true;
  });
  // An assertion inside the lambda returns from the lambda alone, so the calls are wrapped in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well.
  auto runBatch = [&] {
    prompt.Clear();
    form->OnBatchProcess();
    ASSERT_TRUE(form->IsBatchRunning()) << prompt.LastText();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (form->IsBatchRunning() && std::chrono::steady_clock::now() < deadline) QTest::qWait(20);
    ASSERT_FALSE(form->IsBatchRunning()) << "the batch never finished";
    EXPECT_EQ(prompt.LastText(), BatchSummaryText(2, 0));
    EXPECT_EQ(prompt.shown.back().caption, "批处理录像");
    ASSERT_NE(form->ProgressDialog(), nullptr);
    EXPECT_EQ(form->ProgressDialog()->GetDone(), 2);
    form->ProgressDialog()->reject();
  };
  context.m_pPlatformSetting->EndDelay = 1;
  ASSERT_NO_FATAL_FAILURE(runBatch());
  // The record ids of the first batch are kept to see whether the second one reuses the rows or
  // adds new ones.
  std::vector<int> ids;
  for (const std::string& name : context.m_pTrackManager->GetAllTrackNames()) {
    const CTrackRecord* t = context.m_pTrackManager->FindTrack(name);
    ASSERT_GE(t->TrackRecordID, 0) << name;
    // One second as set, plus a frame of 0.04 s.
    EXPECT_FLOAT_EQ(t->TrackDuration, 1.04f) << name;
    ids.push_back(t->TrackRecordID);
  }
  const int stored = resultsBox.Count(WM_TRACK_RESULTS_STORED);

  context.m_pPlatformSetting->EndDelay = 2;
  ASSERT_NO_FATAL_FAILURE(runBatch());
  std::size_t i = 0;
  for (const std::string& name : context.m_pTrackManager->GetAllTrackNames()) {
    const CTrackRecord* t = context.m_pTrackManager->FindTrack(name);
    EXPECT_EQ(t->TrackRecordID, ids[i++]) << name << ": the stored test is replaced";
    EXPECT_FLOAT_EQ(t->TrackDuration, 2.04f) << name;
  }
  // The results page hears of each stored track, so two more messages are expected.
  EXPECT_EQ(resultsBox.Count(WM_TRACK_RESULTS_STORED), stored + 2);
  bool enabled = false;
  acquisition.IsEnabled(enabled);
  EXPECT_TRUE(enabled);
}

// Choosing an untested track after a tested one shows nothing of the tested
// one; 结束分析 shows a stop picture; a long source name is cut in the middle
// with the whole name as tooltip.
TEST_F(TrackAnalyzeFormTest, TrackChoiceAndLabelsShowOnlyTheChosenTrack) {
  // A finished test fills the labels and the list first; without that, the empty fields expected
  // later would prove nothing.
  context.m_pPlatformSetting->EndDelay = 1;
  const std::string longName = "dark640_xvid_25fps_30s.avi";
  std::filesystem::copy_file(clipPath, dir.path() / longName);
  // The tracks have no source of their own here, so the platform's video is the one played and
  // named in the label.
  context.m_pPlatformSetting->SetVideoFilePath((dir.path() / longName).string());
  QTreeWidgetItem* tested = AddTrack("对照组-动物 1");
  RunTest(tested);
  QLabel* source = form->Label(kLabelSource);
  EXPECT_EQ(source->toolTip().toStdString(), longName);
  EXPECT_NE(source->text().toStdString(), longName);
  // The shortened text has to fit the label, while the tooltip keeps the full name.
  EXPECT_LE(source->sizeHint().width(), source->width());
  QTreeWidgetItem* fresh = AddTrack("对照组-动物 2");
  // The tested track is chosen again to fill the page, and the fresh one right after it has to
  // clear everything.
  form->OnTreeSelChanged(tested);
  ASSERT_GT(form->BehaviourList()->rowCount(), 0);
  EXPECT_EQ(form->Label(1050)->text().toStdString(), "1");

  form->OnTreeSelChanged(fresh);
  EXPECT_EQ(form->BehaviourList()->rowCount(), 0);
  for (int id :
       {kLabelSource, kLabelStartTime, kLabelTestTime, kLabelZone, kLabelCentreX, kLabelCentreY}) {
    EXPECT_TRUE(form->Label(id)->text().isEmpty()) << id;
    EXPECT_TRUE(form->Label(id)->toolTip().isEmpty()) << id;
  }
  // The group and the animal's number belong to the chosen track itself, so these two labels are
  // filled even without a test.
  EXPECT_EQ(form->Label(1048)->text().toStdString(), "对照组");
  EXPECT_EQ(form->Label(1050)->text().toStdString(), "2");

  // Before 开始播放, 开始分析 says what to do.
  prompt.Clear();
  form->ButtonById(CTrackAnalyzeForm::kStartTest)->click();
  EXPECT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown.back().caption, "开始分析");

  // A pause sign has a gap in its middle, so one opaque pixel there is enough to tell the two
  // pictures apart.
  const QImage stop =
      static_cast<CHoverButton*>(form->ButtonById(CTrackAnalyzeForm::kStopTest))->InIcon();
  EXPECT_GT(qAlpha(stop.pixel(10, 10)), 0) << "a stop square, not the gap of a pause";
}

// The page goes while the worker waits for a test to end: it is stopped first.
TEST_F(TrackAnalyzeFormTest, ClosingThePageDuringABatchStopsTheWorker) {
  // A test of 600 seconds cannot end within the short wait, so the worker is certain to be waiting
  // when the page goes.
  context.m_pPlatformSetting->EndDelay = 600;
  ASSERT_NE(AddTrack("对照组-动物 1"), nullptr);
  ASSERT_NE(AddTrack("对照组-动物 2"), nullptr);
  form->SetBatchDialog([&] {
    for (const std::string& name : context.m_pTrackManager->GetAllTrackNames())
      context.m_pTrackManager->FindTrack(name)->SetVideoSourcePath(clipPath);
    return true;
  });
  form->OnBatchProcess();
  QTest::qWait(150);
  EXPECT_EQ(form->Run().GetState(), CTestRun::kTesting);
  // Destroying the page must stop the worker and join it first. The reset in TearDown then finds
  // nothing left to destroy.
  form.reset();  // ASan and the test's time limit watch the join
  SUCCEED();
}

}  // namespace
}  // namespace kestrova::test
namespace kestrova::test {
namespace {

// Nothing is cut off or overlaps: captions and labels fit their texts, the
// buttons stand in a row with their tooltips, the video keeps its 4:3 box.
TEST_F(TrackAnalyzeFormTest, LayoutFitsTheChineseTexts) {
  // A running test is needed, since the labels then carry live values and the widths are measured
  // on real texts.
  QTreeWidgetItem* item = AddTrack("对照组-动物 1");
  form->Tree()->setCurrentItem(item);
  form->OnStartPlay();
  form->OnStartTest();
  for (int i = 0; i < 30; ++i) form->OnTimer(CTestRun::kFileTimer);
  for (QLabel* label : form->findChildren<QLabel*>()) {
    if (label->text().isEmpty() || !label->isVisible()) continue;
    // A label whose preferred width exceeds its actual width would cut off its text. Empty and
    // hidden labels have nothing to show and are skipped.
    EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
  }
  const int ids[] = {CTrackAnalyzeForm::kStartPlay,    CTrackAnalyzeForm::kStopPlay,
                     CTrackAnalyzeForm::kStartTest,    CTrackAnalyzeForm::kStopTest,
                     CTrackAnalyzeForm::kShowPlatform, CTrackAnalyzeForm::kResample,
                     CTrackAnalyzeForm::kHeadTail,     CTrackAnalyzeForm::kCopyTrack};
  const char* tips[] = {"开始播放",      "结束播放",   "开始分析",         "结束分析",
                        "显示/隐藏平台", "背景重采样", "手动切换老鼠头尾", "复制轨迹"};
  // Holds the geometry of the button before. Each button must start to the right of it, and after
  // the loop it is the last button, against which the video's top is measured.
  QRect previous;
  for (int i = 0; i < 8; ++i) {
    QAbstractButton* b = form->ButtonById(ids[i]);
    EXPECT_EQ(b->toolTip().toStdString(), tips[i]);
    EXPECT_EQ(b->height(), 25);
    if (i > 0) {
      EXPECT_GT(b->geometry().left(), previous.right());
    }
    previous = b->geometry();
  }
  const QRect video = form->VideoView()->geometry();
  // 480 by 360 is the 4:3 box. The next lines place it under the buttons, above the behaviour list
  // and to the right of the tree.
  EXPECT_EQ(video.size(), QSize(480, 360));
  EXPECT_GT(video.top(), previous.bottom());
  EXPECT_LT(video.bottom(), form->BehaviourList()->geometry().top());
  EXPECT_LT(form->Tree()->geometry().right(), video.left());
  EXPECT_FALSE(form->ButtonById(CTrackAnalyzeForm::kHeadTail)->isEnabled())
      << "head and tail change only with three-point tracking";
}

}  // namespace
}  // namespace kestrova::test
