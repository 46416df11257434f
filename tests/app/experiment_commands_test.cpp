/*
 * Drives New, Open, Save and Close through a real main frame, with a scripted prompt in place of
 * the user and a real database and files on disk. The tests compare three things after each
 * command: the shared context with its mode and change flags, the files in the user's folder, and
 * the texts shown. The temp file and the chosen .kestrova file both hold the key of the
 * experiment's row, which is how Open finds it again. Scripted answers and paths must be set
 * before the command that uses them.
 */
#include "app/experiment_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "app/kestrova_app.h"
#include "app/main_frame.h"
#include "core/model/experiment_design.h"
#include "core/model/platform_setting.h"
#include "core/platform/data_root.h"
#include "core/platform/scripted_prompt.h"
#include "core/storage/ado_connection.h"
#include "core/storage/experiment.h"
#include "core/storage/experiment_file.h"
#include "core/storage/experiment_result_table.h"
#include "core/storage/platform_store.h"
#include "core/tracks/track_manager.h"
#include "pages/accounts/program_database.h"
#include "pages/shared/app_context.h"
#include "widgets/tabs/visual_item.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Stands in for a page and notes its index when it is told that an experiment was opened. All
// pages write to one log, so the log also shows their order.
struct OpenedLog : QWidget, IMessageTarget {
  OpenedLog(int index, std::vector<int>* log, QWidget* parent)
      : QWidget(parent), m_index(index), m_log(log) {}
  LRESULT OnMessage(unsigned id, WPARAM, LPARAM) override {
    if (id == WM_EXPERIMENT_OPENED) m_log->push_back(m_index);
    return 0;
  }
  int m_index;
  // Not owned: it points to the fixture's opened list.
  std::vector<int>* m_log;
};

// A user of its own per test, on a real database in the test's data root.
class ExperimentCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own name becomes the user name, so each test has its own folder and database.
    const std::string user = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder = GetDataRoot() / "Database" / user;
    // Clears what an earlier run left behind; a stale temp file or database would change the
    // results.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path db = folder / (user + ".mdb");
    ASSERT_TRUE(
        CAdoConnection::CreateDatabase(prompt, db, GetDatabasePassword(), DatabaseKind::User));
    // The frame is built on the context, so the shared objects have to be there first.
    CKestrovaApp::CreateSharedObjects(context, prompt, user, db);
    frame = std::make_unique<CMainFrame>(context, prompt, [this](int index, QWidget* parent) {
      auto* p = new OpenedLog(index, &opened, parent);
      return PageWindow{p, p};
    });
    frame->Commands().SetProgressAnimation({});
  }
  // The frame goes before the context it was built on. Flags and mode are set back by hand,
  // because some tests call TearDown and SetUp again within one test and go on with the same
  // context object.
  void TearDown() override {
    frame.reset();
    context.Reset();
    context.m_nModifiedFlags = 0;
    context.m_dwPlatformDirty = 0;
    context.m_nExperimentMode = kExperimentNone;
  }

  CExperimentCommands& Commands() { return frame->Commands(); }
  fs::path TempFile() const { return folder / CExperimentFile::kTempFileName; }
  // Asks the first of the four tabs only and takes it for the group.
  bool PagesEnabled() const {
    bool enabled = false;
    context.m_pNewExprFormTab->IsEnabled(enabled);
    return enabled;
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& s : prompt.shown) texts.push_back(s.text);
    return texts;
  }
  // A new experiment with a name, optionally a platform, and changes.
  void StartNew(const std::string& name, bool withPlatform, int flags) {
    // Goes through the real New command, so the row and the temp file exist afterwards. The flags
    // are set after it, replacing whatever New left in them, and the prompt is cleared so that a
    // test counts only its own messages.
    frame->OnNewExperiment();
    ASSERT_TRUE(context.m_pExperiment);
    context.m_pExperiment->SetName(name);
    if (withPlatform) {
      context.m_pPlatformSetting = std::make_unique<CPlatformSetting>();
      context.m_pPlatformSetting->SetName("水迷宫");
    }
    context.m_nModifiedFlags = flags;
    prompt.Clear();
  }
  int KeyOf(const fs::path& file) {
    // An unreadable or absent file gives -1, so a comparison with a row's id fails instead of
    // passing by chance.
    CExperimentFile f(folder, file);
    return f.Read() ? f.GetKey() : -1;
  }

  CScriptedPrompt prompt;
  CAppContext context;
  fs::path folder;
  std::vector<int> opened;
  // Declared last and therefore destroyed first, while the prompt, context and log it refers to
  // still exist.
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(ExperimentCommandsTest, NewEnablesThePagesOnceAndLeavesTheTempFile) {
  frame->OnNewExperiment();
  ASSERT_TRUE(context.m_pExperiment);
  EXPECT_EQ(context.m_nExperimentMode, kExperimentNew);
  EXPECT_TRUE(PagesEnabled());
  // The temp file points to the row just created, which lets a later run find the experiment.
  EXPECT_EQ(KeyOf(TempFile()), context.m_pExperiment->GetId());
  EXPECT_FALSE(frame->NewAction()->isEnabled());
  EXPECT_FALSE(frame->OpenAction()->isEnabled());
  EXPECT_TRUE(frame->NewAction()->isChecked());
  EXPECT_TRUE(opened.empty());  // New tells no page

  // At most one experiment per run.
  CExperiment* first = context.m_pExperiment.get();
  // The pointer is compared, not the id, to show that a second New leaves the very same object in
  // place.
  frame->OnNewExperiment();
  EXPECT_EQ(context.m_pExperiment.get(), first);
}

TEST_F(ExperimentCommandsTest, NewStopsWithPagesDisabledWhenTheRowCannotBeMade) {
  // Makes the write of the new row fail. New then has to leave nothing half done: no experiment,
  // no file, disabled pages and a usable New button.
  context.m_pAdoConnection->InjectWriteFault(1);
  frame->OnNewExperiment();
  EXPECT_FALSE(context.m_pExperiment);
  EXPECT_FALSE(context.m_pExperimentFile);
  EXPECT_FALSE(fs::exists(TempFile()));
  EXPECT_FALSE(PagesEnabled());
  EXPECT_EQ(context.m_nExperimentMode, kExperimentNone);
  EXPECT_TRUE(frame->NewAction()->isEnabled());
  EXPECT_EQ(prompt.LastText(), "创建实验异常");
}

// Closing during a test asks first, with the test paused; No lets it go on,
// Yes has it ended and stored before the save and the exit.
TEST_F(ExperimentCommandsTest, CloseDuringATestAsksAndEndsTheTestBeforeTheSave) {
  // A page with a test running. It answers the query with 1 while testing, records the steps it is
  // asked for, and stops testing only on kExitEndTest.
  struct TestingPage : QWidget, IMessageTarget {
    explicit TestingPage(CAppContext& context) : m_context(context) {}
    LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM) override {
      if (id != WM_EXIT_DURING_TEST) return 0;
      steps.push_back(static_cast<int>(wParam));
      if (wParam == kExitEndTest) {
        testing = false;
        m_context.m_nModifiedFlags |= kModifiedTracks;  // the stored test, as the page does
      }
      return wParam == kExitQuery ? (testing ? 1 : 0) : 1;
    }
    CAppContext& m_context;
    bool testing = true;
    std::vector<int> steps;
  };
  StartNew("实验一", true, 0);
  TestingPage page(context);
  // Kept so that the tab can get its real page back; the local page dies with this test, before
  // TearDown takes the frame apart.
  QWidget* original = context.m_pTrackAnalyzeFormTab->GetWidget();
  IMessageTarget* originalTarget = context.m_pTrackAnalyzeFormTab->GetWnd();
  context.m_pTrackAnalyzeFormTab->SetWnd(&page, &page);

  prompt.answers = {IDNO};
  EXPECT_FALSE(Commands().OnClose());
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, CExperimentCommands::kCloseDuringTestQuestion);
  EXPECT_EQ(prompt.shown[0].caption, "关闭");
  // After No the page is told to resume, so a test paused for the question is not left standing.
  EXPECT_EQ(page.steps, (std::vector<int>{kExitQuery, kExitResume}));
  EXPECT_TRUE(page.testing);

  prompt.Clear();
  page.steps.clear();
  prompt.answers = {IDYES, IDNO};  // go on; then the save question: No
  // StartNew set no change flags; the save question appears because ending the test marks the
  // tracks as changed. This shows that the test is ended before the flags are looked at.
  EXPECT_TRUE(Commands().OnClose());
  EXPECT_EQ(page.steps, (std::vector<int>{kExitQuery, kExitEndTest}));
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[0].text, CExperimentCommands::kCloseDuringTestQuestion);
  EXPECT_NE(prompt.shown[1].text, CExperimentCommands::kCloseQuestion) << "the save asks next";
  // Must come before the test returns, or the tab would keep pointers to a destroyed page.
  context.m_pTrackAnalyzeFormTab->SetWnd(original, originalTarget);
}

TEST_F(ExperimentCommandsTest, CloseWithoutAnExperimentAsksOnlyTheCloseQuestion) {
  // One answer for two closes: the first is refused, and the second runs on the prompt's default,
  // which lets the window close.
  prompt.answers = {IDNO};
  EXPECT_FALSE(Commands().OnClose());
  EXPECT_TRUE(Commands().OnClose());
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[1].text, "是否退出 \"Kestrova   Ordelune\" ");
  EXPECT_EQ(prompt.shown[1].caption, "关闭");
}

TEST_F(ExperimentCommandsTest, CloseOfANewExperimentFollowsTheSaveMatrix) {
  // One row of the matrix: what the experiment has, what the user answers, and what must be left
  // afterwards.
  struct Case {
    const char* what;
    const char* name;
    bool platform;
    // An empty list leaves each question to the prompt's default, which carries on past the close
    // question.
    std::vector<int> answers;
    // With no path the save dialog counts as cancelled.
    std::vector<std::string> paths;
    bool closes;
    // Whether the temp file survives. Declining the save removes it, while cancelling the save
    // dialog keeps it, although the window closes in both cases.
    bool tempLeft;
    bool flagsKept;
    std::vector<std::string> shown;
  };
  const std::string close = CExperimentCommands::kCloseQuestion;
  const std::vector<Case> cases = {
      {"no name", "", true, {}, {}, false, true, true, {close, "请填写实验名称!"}},
      {"no platform",
       "实验",
       false,
       {},
       {},
       false,
       true,
       true,
       {close, "请继续完成实验平台设置,再保存实验!"}},
      {"No to saving",
       "实验",
       true,
       {IDYES, IDNO},
       {},
       true,
       false,
       true,
       {close, "是否保存当前实验?"}},
      {"save dialog cancelled",
       "实验",
       true,
       {IDYES, IDYES},
       {},
       true,
       true,
       true,
       {close, "是否保存当前实验?"}},
      {"saved",
       "实验",
       true,
       {IDYES, IDYES},
       {"chosen"},
       true,
       false,
       false,
       {close, "是否保存当前实验?"}},
  };
  for (const Case& c : cases) {
    // Every case needs a fresh folder, database and frame. The objects of the last case are left
    // for the checks after the loop and for the framework's own TearDown.
    TearDown();
    SetUp();
    // Both flags are set, so a case that keeps its changes differs clearly from the saved one,
    // where they drop to 0.
    StartNew(c.name, c.platform, kModifiedTracks | kModifiedPlatform);
    prompt.answers.assign(c.answers.begin(), c.answers.end());
    for (const std::string& p : c.paths) prompt.paths.push_back((folder / p).string());
    EXPECT_EQ(Commands().OnClose(), c.closes) << c.what;
    EXPECT_EQ(fs::exists(TempFile()), c.tempLeft) << c.what;
    EXPECT_EQ(context.m_nModifiedFlags != 0, c.flagsKept) << c.what;
    EXPECT_EQ(Shown(), c.shown) << c.what;
  }
  // The last case stored everything: platform, its name on the row, the file.
  EXPECT_TRUE(context.m_pPlatformStore->PlatformExists("水迷宫"));
  EXPECT_EQ(KeyOf(folder / "chosen.kestrova"), context.m_pExperiment->GetId());
  EXPECT_TRUE(context.m_pExperimentFile->IsSaved());
  // Loads the experiment back through the table, so the platform name is checked as stored on the
  // row and not as held in the context.
  CExperimentResultTable::OpenedExperiment back;
  ASSERT_TRUE(context.m_pExperimentTable->OpenExperiment(context.m_pExperiment->GetId(),
                                                         *context.m_pPlatformStore,
                                                         *context.m_pTrackManager, nullptr, back));
  EXPECT_EQ(back.experiment->GetPlatformName(), "水迷宫");
}

TEST_F(ExperimentCommandsTest, AFailedStoreKeepsTheChangesAndTheWindowOpen) {
  StartNew("实验", true, kModifiedPlatform);
  prompt.paths = {(folder / "x.kestrova").string()};
  // Set after StartNew, so the fault hits the save and not the creation of the row.
  context.m_pAdoConnection->InjectWriteFault(1);
  EXPECT_FALSE(Commands().OnClose());
  EXPECT_EQ(context.m_nModifiedFlags, kModifiedPlatform);
  EXPECT_TRUE(fs::exists(TempFile()));
  // The file must not appear when the database write failed, since it would point to an experiment
  // that was not stored.
  EXPECT_FALSE(fs::exists(folder / "x.kestrova"));
  EXPECT_FALSE(context.m_pExperimentFile->IsSaved());
  EXPECT_EQ(prompt.LastText(), "实验未能保存,修改仍然保留,请排除问题后再次保存");

  // Once the fault is gone the same save goes through.
  prompt.Clear();
  prompt.paths = {(folder / "x.kestrova").string()};
  EXPECT_TRUE(Commands().OnSaveExperiment());
  EXPECT_EQ(context.m_nModifiedFlags, 0);
  EXPECT_FALSE(fs::exists(TempFile()));
  EXPECT_EQ(KeyOf(folder / "x.kestrova"), context.m_pExperiment->GetId());
}

TEST_F(ExperimentCommandsTest, APointerFileThatCannotBeWrittenKeepsTheTempFile) {
  StartNew("实验", true, kModifiedTracks);
  // The folder does not exist, so the database part can succeed while the file cannot be written.
  prompt.paths = {(folder / "no-such-folder" / "x.kestrova").string()};
  EXPECT_FALSE(Commands().OnSaveExperiment());
  EXPECT_FALSE(Commands().SaveCompleted());
  // The temp file still leads to the row, so the experiment can be found even though the chosen
  // file failed.
  EXPECT_EQ(KeyOf(TempFile()), context.m_pExperiment->GetId());
  EXPECT_EQ(context.m_nModifiedFlags, kModifiedTracks);
  EXPECT_FALSE(context.m_pExperimentFile->IsSaved());
  ASSERT_GE(prompt.shown.size(), 2u);
  // The failure text is the last message but one. Searching backwards from position 0 can match
  // only at the start, so this tests the prefix.
  EXPECT_EQ(prompt.shown[prompt.shown.size() - 2].text.rfind("实验文件保存失败", 0), 0u);
}

TEST_F(ExperimentCommandsTest, ALaterSaveWritesTheFileNamedByNameAndTime) {
  StartNew("迷宫实验", true, kModifiedPlatform);
  prompt.paths = {(folder / "first").string()};
  ASSERT_TRUE(Commands().OnSaveExperiment());
  EXPECT_TRUE(fs::exists(folder / "first.kestrova"));  // the extension is added
  // The titled dialog that adds the extension itself, so its overwrite
  // question is asked for the file really written.
  EXPECT_EQ(prompt.dialogTitles, std::vector<std::string>{"请选择实验结果保存路径"});

  // Nothing changed: nothing is asked.
  prompt.Clear();
  // With no change flags the save counts as done, without a question.
  EXPECT_TRUE(Commands().OnSaveExperiment());
  EXPECT_TRUE(prompt.shown.empty());

  context.m_nModifiedFlags = kModifiedPlatform;
  prompt.answers = {IDNO};
  // No is not a failure: the call returns true, but the flag stays, so the next save asks again.
  EXPECT_TRUE(Commands().OnSaveExperiment());
  EXPECT_EQ(context.m_nModifiedFlags, kModifiedPlatform);
  EXPECT_EQ(prompt.LastText(), "是否保存对当前实验的修改?");

  EXPECT_TRUE(Commands().OnSaveExperiment());
  // A later save asks for no path. The name is built from the experiment's name, an underscore and
  // its time, in the same folder.
  const fs::path named = folder / ("迷宫实验_" + context.m_pExperiment->GetTime() + ".kestrova");
  EXPECT_EQ(KeyOf(named), context.m_pExperiment->GetId());
  EXPECT_EQ(context.m_nModifiedFlags, 0);
}

TEST_F(ExperimentCommandsTest, AFailedOpenKeepsNewAndOpenAndASuccessTellsTheFourPagesInOrder) {
  {
    CExperimentFile lost(folder, folder / "lost.kestrova");
    // Writes a well-formed file whose key belongs to no row of this fresh database, so reading the
    // file works and loading the experiment fails.
    ASSERT_TRUE(lost.WriteSaved(9999));
  }
  prompt.paths = {(folder / "lost.kestrova").string()};
  frame->OnOpenExperiment();
  EXPECT_EQ(prompt.dialogTitles, std::vector<std::string>{"打开实验"});
  EXPECT_EQ(prompt.LastText(), "打开实验失败,实验数据可能已经丢失");
  EXPECT_EQ(prompt.shown.back().caption, "打开实验");
  // The failed open must leave everything as before, so that the user can still choose New or
  // Open.
  EXPECT_FALSE(PagesEnabled());
  EXPECT_EQ(context.m_nExperimentMode, kExperimentNone);
  EXPECT_TRUE(frame->OpenAction()->isEnabled());
  EXPECT_TRUE(opened.empty());

  // Cancelling the dialog changes nothing either.
  frame->OnOpenExperiment();
  EXPECT_TRUE(frame->OpenAction()->isEnabled());

  // The row is made directly in the table, not by New, so the context holds no experiment and Open
  // remains allowed.
  std::unique_ptr<CExperiment> row = context.m_pExperimentTable->CreateExperiment();
  CExperimentFile file(folder, folder / "kept.kestrova");
  ASSERT_TRUE(file.WriteSaved(row->GetId()));
  prompt.paths = {(folder / "kept.kestrova").string()};
  frame->OnOpenExperiment();
  ASSERT_TRUE(context.m_pExperiment);
  EXPECT_EQ(context.m_pExperiment->GetId(), row->GetId());
  EXPECT_EQ(context.m_nExperimentMode, kExperimentOpened);
  EXPECT_TRUE(PagesEnabled());
  // Each page is told once, in the order of its index. New, by contrast, tells none.
  EXPECT_EQ(opened, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(frame->NewAction()->isEnabled());
  EXPECT_TRUE(frame->OpenAction()->isChecked());
  EXPECT_TRUE(context.m_pExperimentFile->IsSaved());
}

TEST_F(ExperimentCommandsTest, AnExperimentWhosePlatformIsGoneOpensWithoutOne) {
  std::unique_ptr<CExperiment> row = context.m_pExperimentTable->CreateExperiment();
  // The row names a platform that was never stored, which is the state left after a platform is
  // deleted.
  row->SetPlatformName("已删除的平台");
  ASSERT_TRUE(row->SavePlatformName());
  CExperimentFile file(folder, folder / "old.kestrova");
  ASSERT_TRUE(file.WriteSaved(row->GetId()));
  prompt.paths = {(folder / "old.kestrova").string()};
  frame->OnOpenExperiment();
  ASSERT_TRUE(context.m_pExperiment);
  // A lost platform does not stop the open: the experiment is there, the pages are told, and the
  // message names what is gone.
  EXPECT_FALSE(context.m_pPlatformSetting);
  EXPECT_EQ(opened, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_NE(prompt.LastText().find("已删除的平台"), std::string::npos);
}

// A crash after New: the next run opens temp.kestrova and goes on with the
// experiment as a new one, with its stored platform or one chosen for it.
TEST_F(ExperimentCommandsTest, ARecoveredExperimentGoesOnAndItsNoticeEndsOnceOpened) {
  // Runs once without and once with a stored platform; only the second should come back with its
  // platform loaded.
  for (const bool storedPlatform : {false, true}) {
    TearDown();
    SetUp();
    frame->OnNewExperiment();
    ASSERT_TRUE(context.m_pExperiment);
    context.m_pExperiment->SetName("恢复的实验");
    // Written to the row at once, because nothing will be saved before the simulated crash and
    // only stored values can come back.
    ASSERT_TRUE(context.m_pExperiment->SaveName());
    if (storedPlatform) {
      CPlatformSetting platform;
      platform.SetName("旧平台");
      ASSERT_TRUE(context.m_pPlatformStore->SaveNewPlatform(platform));
      context.m_pExperiment->SetPlatformName("旧平台");
      ASSERT_TRUE(context.m_pExperiment->SavePlatformName());
    }
    const int id = context.m_pExperiment->GetId();
    // The kill: nothing is closed or saved, the next run starts afresh.
    const std::string user = folder.filename().string();
    // No OnClose, so the temp file stays. SetUp cannot be used for the next run, since it would
    // delete the folder; the shared objects are created again on the same database.
    frame.reset();
    context.Reset();
    context.m_nExperimentMode = kExperimentNone;
    CKestrovaApp::CreateSharedObjects(context, prompt, user, folder / (user + ".mdb"));
    frame = std::make_unique<CMainFrame>(context, prompt, [this](int index, QWidget* parent) {
      auto* p = new OpenedLog(index, &opened, parent);
      return PageWindow{p, p};
    });
    frame->Commands().SetProgressAnimation({});
    prompt.Clear();
    // The new run notices the temp file and announces it.
    EXPECT_TRUE(CKestrovaApp::CheckTempExperimentFile(prompt, folder));

    prompt.paths = {TempFile().string()};
    opened.clear();
    frame->OnOpenExperiment();
    ASSERT_TRUE(context.m_pExperiment);
    EXPECT_EQ(context.m_pExperiment->GetId(), id);
    EXPECT_EQ(context.m_pExperiment->GetName(), "恢复的实验");
    // New, not opened: the workbench makes or loads a platform for it, and
    // its first save asks where to put the file.
    EXPECT_EQ(context.m_nExperimentMode, kExperimentNew);
    EXPECT_FALSE(context.m_pExperimentFile->IsSaved());
    EXPECT_EQ(opened, (std::vector<int>{0, 1, 2, 3}));
    // The platform is found again through the name on the row; without one the context has none,
    // and the test supplies it as the workbench would.
    ASSERT_EQ(static_cast<bool>(context.m_pPlatformSetting), storedPlatform);
    if (!storedPlatform) {
      context.m_pPlatformSetting = std::make_unique<CPlatformSetting>();
      context.m_pPlatformSetting->SetName("新平台");
    }
    context.m_nModifiedFlags = kModifiedPlatform;
    prompt.Clear();
    // One Yes and one path are enough, because a save outside Close puts only the save question.
    prompt.answers = {IDYES};
    prompt.paths = {(folder / "saved").string()};
    ASSERT_TRUE(Commands().OnSaveExperiment());
    EXPECT_EQ(Shown(), std::vector<std::string>{"是否保存当前实验?"});
    EXPECT_EQ(KeyOf(folder / "saved.kestrova"), id);
    // Once the real file exists the temp file is gone, and with it the reason for the notice.
    EXPECT_FALSE(fs::exists(TempFile()));
    EXPECT_FALSE(CKestrovaApp::CheckTempExperimentFile(prompt, folder));
  }
}

TEST_F(ExperimentCommandsTest, ARecoveredExperimentClosedUnsavedKeepsItsFileWithoutTheNotice) {
  frame->OnNewExperiment();
  ASSERT_TRUE(context.m_pExperiment);
  const int id = context.m_pExperiment->GetId();
  // A run that ends normally leaves a new experiment's file for the notice.
  prompt.answers = {IDYES};
  // The change flags were not set by the test, and the experiment has neither name nor platform,
  // yet the close goes through.
  ASSERT_TRUE(Commands().OnClose());
  EXPECT_TRUE(CKestrovaApp::CheckTempExperimentFile(prompt, folder));

  // Puts the mode and the tabs back by hand, so that the same frame can open the file as a later
  // run would.
  context.m_nExperimentMode = kExperimentNone;
  for (TVisualItem* item : {context.m_pNewExprFormTab, context.m_pExprPlatformTab,
                            context.m_pTrackAnalyzeFormTab, context.m_pDataManagementTab})
    item->Enable(false);
  prompt.Clear();
  prompt.paths = {TempFile().string()};
  frame->OnOpenExperiment();
  prompt.answers = {IDYES};
  ASSERT_TRUE(Commands().OnClose());
  // Seen once, it is not announced again, and it still opens.
  EXPECT_EQ(KeyOf(TempFile()), id);
  prompt.Clear();
  EXPECT_FALSE(CKestrovaApp::CheckTempExperimentFile(prompt, folder));
  EXPECT_TRUE(prompt.shown.empty());
}

}  // namespace
}  // namespace kestrova
