#include "pages/results/data_management_rules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QTreeWidgetItem>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/excel/xls_test_support.h"
#include "core/storage/ado_connection.h"
#include "core/storage/experiment_file.h"
#include "core/storage/platform_dirty.h"
#include "core/storage/statement.h"
#include "core/tracks/track_store_fixture.h"
#include "pages/results/data_management.h"
#include "pages/results/grid_export.h"
#include "pages/shared/app_context.h"
#include "widgets/controls/grid_cell_base.h"
#include "widgets/controls/grid_ctrl.h"
#include "widgets/controls/grid_model.h"
#include "widgets/controls/tree_ctrl_x.h"

namespace kestrova {
namespace {

// A context member that holds an object the fixture owns, for the test's length.
template <class T>
struct Lend {
  std::unique_ptr<T>& member;
  Lend(std::unique_ptr<T>& m, T* object) : member(m) { member.reset(object); }
  ~Lend() { (void)member.release(); }
  Lend(const Lend&) = delete;
  Lend& operator=(const Lend&) = delete;
};

struct ProgressRecorder : IMessageTarget {
  std::vector<int> percents;
  LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM) override {
    if (id == WM_PROGRESS) percents.push_back(static_cast<int>(wParam));
    return 1;
  }
};

class ResultsPageTest : public test::TrackStoreTest {
 protected:
  void SetUp() override {
    TrackStoreTest::SetUp();
    context.m_pPrompt = &prompt;
    context.m_pMainFrame = &progress;
    lends.push_back(std::make_shared<Lend<CTrackManager>>(context.m_pTrackManager, manager.get()));
    lends.push_back(
        std::make_shared<Lend<CPlatformSetting>>(context.m_pPlatformSetting, platform.get()));
    lends.push_back(
        std::make_shared<Lend<CTrackPointBuffer>>(context.m_pTrackPointBuffer, &samples));
    lends.push_back(std::make_shared<Lend<CEventLog>>(context.m_pEventLog, &events));
    lends.push_back(
        std::make_shared<Lend<CExperimentDesign>>(context.m_pExperimentDesign, &design));
    lends.push_back(std::make_shared<Lend<CExperiment>>(context.m_pExperiment, experiment.get()));
    rules.SetGridRect(600, 400);
  }
  void TearDown() override { lends.clear(); }

  // Two tested tracks and one without a test.
  void AddTracks() {
    design.SetGroup(0, "组1", 2, {});
    RunTest(AddTrack("组1-动物 1", 1), 1, 200);
    ASSERT_TRUE(manager->SaveTrack(*manager->FindTrack("组1-动物 1-1"), experiment.get()));
    RunTest(AddTrack("组1-动物 2", 1), 2, 300);
    ASSERT_TRUE(manager->SaveTrack(*manager->FindTrack("组1-动物 2-1"), experiment.get()));
    AddTrack("组1-动物 2", 2);
  }

  std::string Cell(int row, int col) const { return grid.GetItemText(row, col); }
  std::vector<std::string> Row(int row) const {
    std::vector<std::string> cells;
    for (int c = 0; c < grid.GetColumnCount(); ++c) cells.push_back(Cell(row, c));
    return cells;
  }

  CAppContext context;
  std::vector<std::shared_ptr<void>> lends;
  ProgressRecorder progress;
  CGridModel grid;
  CDataManagementRules rules{context, grid};
};

TEST_F(ResultsPageTest, RebuildShowsOneRowPerTrackWithDataUnderItsColumns) {
  AddTracks();
  rules.DesignListsChanged(ResultNameLists::kAll);
  EXPECT_EQ(grid.GetUsedRowCount(), 3 + 2);
  EXPECT_EQ(Cell(2, 3), "组1-动物 1-1");
  EXPECT_EQ(Cell(3, 3), "组1-动物 2-1");
  EXPECT_EQ(Cell(4, 3), "");  // the untested track has no row
  EXPECT_EQ(Cell(0, 5), "总区域");
}

TEST_F(ResultsPageTest, RefreshAnsweredNoChangesNothing) {
  AddTracks();
  rules.DesignListsChanged(ResultNameLists::kAll);
  const auto before = Row(2);
  prompt.answers.push_back(IDNO);
  EXPECT_FALSE(rules.Refresh());
  EXPECT_EQ(Row(2), before);
  EXPECT_TRUE(progress.percents.empty());
  EXPECT_EQ(context.m_nModifiedFlags, 0);
}

TEST_F(ResultsPageTest, RefreshRecomputesStoresAndShowsRealProgress) {
  AddTracks();
  rules.DesignListsChanged(ResultNameLists::kAll);
  prompt.answers.push_back(IDYES);
  ASSERT_TRUE(rules.Refresh());
  // Three tracks, one without data: progress by tracks done, then hidden.
  EXPECT_EQ(progress.percents, (std::vector<int>{0, 33, 66, 100, 0}));
  EXPECT_EQ(context.m_nModifiedFlags & kModifiedTracks, kModifiedTracks);
  // The stored metrics are now the recompute of the stored samples.
  CTrackRecord* track = manager->FindTrack("组1-动物 1-1");
  CTrackAnalyzer* analyzer = manager->FindAnalyzer("组1-动物 1-1");
  ASSERT_TRUE(manager->LoadTrackPoints(*track));
  analyzer->Recompute(*track);
  const float distance = analyzer->GetArenaMetrics().Distance;
  samples.Clear();
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(distance));
  EXPECT_EQ(Cell(2, 5), text);
  EXPECT_EQ(samples.GetCount(), 0);
}

// With the user's connection shared the refresh stores every track in one
// transaction: it must be committed (another connection sees the recomputed
// metrics) and the stored samples must stay as they were.
TEST_F(ResultsPageTest, RefreshCommitsEveryTrackAndKeepsTheStoredSamples) {
  AddTracks();
  Lend<CAdoConnection> connection(context.m_pAdoConnection, db.get());
  const std::string samplesQuery =
      "SELECT group_concat(hex(TrackSet)) FROM (SELECT TrackSet FROM TrackSamples "
      "ORDER BY TrackRecordID)";
  auto text = [](CAdoConnection& on, const std::string& sql) {
    CStatement s = on.Prepare(sql);
    return s.IsValid() && s.Next() == CStatement::Step::Row ? s.GetText(0) : std::string("?");
  };
  const std::string samplesBefore = text(*db, samplesQuery);
  Exec("UPDATE TrackAnalyze SET Distance = -1");  // stale stored metrics
  rules.DesignListsChanged(ResultNameLists::kAll);
  prompt.answers.push_back(IDYES);
  ASSERT_TRUE(rules.Refresh());

  CAdoConnection other(prompt, path, test::kTestPassword);
  ASSERT_TRUE(other.IsOpen());
  EXPECT_EQ(text(other, "SELECT count(*) FROM TrackAnalyze WHERE Distance = -1"), "0");
  EXPECT_NE(text(other, "SELECT count(*) FROM TrackAnalyze"), "0");
  EXPECT_EQ(text(other, samplesQuery), samplesBefore);
  EXPECT_NE(samplesBefore, "");
  // Nothing is left open: a later store commits on its own.
  Exec("UPDATE TrackAnalyze SET Distance = -2");
  EXPECT_NE(text(other, "SELECT count(*) FROM TrackAnalyze WHERE Distance = -2"), "0");
}

// Stored metrics belong to the stored platform: a refresh after an unsaved
// ruler change first asks to save the platform; declined, nothing changes,
// neither the stored platform nor the stored metrics nor the grid.
TEST_F(ResultsPageTest, RefreshWithUnsavedPlatformChangesSavesThePlatformFirstOrDoesNothing) {
  AddTracks();
  Lend<CPlatformStore> stores(context.m_pPlatformStore, store.get());
  context.m_dwPlatformDirty = 0;
  auto storedDistances = [this] {
    CStatement s = db->Prepare(
        "SELECT group_concat(Distance) FROM (SELECT Distance FROM TrackAnalyze ORDER BY rowid)");
    return s.IsValid() && s.Next() == CStatement::Step::Row ? s.GetText(0) : std::string("?");
  };
  rules.DesignListsChanged(ResultNameLists::kAll);
  prompt.answers.push_back(IDYES);
  ASSERT_TRUE(rules.Refresh());
  const auto rowBefore = Row(2);
  const std::string distancesBefore = storedDistances();
  context.m_nModifiedFlags = 0;

  platform->CalibrationValue = 200;  // the ruler's 400 mm become 200 mm, not saved
  context.m_dwPlatformDirty = PLATFORM_DIRTY_THRESHOLDS | PLATFORM_DIRTY_TIME_SEGMENTS;
  prompt.Clear();
  prompt.answers = {IDYES, IDNO};
  EXPECT_FALSE(rules.Refresh());
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[1].caption, "刷新指标");
  EXPECT_NE(prompt.shown[1].text.find("迷宫"), std::string::npos);
  EXPECT_EQ(Row(2), rowBefore);
  EXPECT_EQ(storedDistances(), distancesBefore);
  EXPECT_EQ(store->LoadPlatform("迷宫")->CalibrationValue, 400);
  EXPECT_EQ(context.m_dwPlatformDirty, PLATFORM_DIRTY_THRESHOLDS | PLATFORM_DIRTY_TIME_SEGMENTS);
  EXPECT_EQ(context.m_nModifiedFlags, 0);

  prompt.answers = {IDYES, IDYES};
  ASSERT_TRUE(rules.Refresh());
  EXPECT_EQ(context.m_dwPlatformDirty, 0u);
  std::unique_ptr<CPlatformSetting> reloaded = store->LoadPlatform("迷宫");
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->CalibrationValue, 200);
  EXPECT_NE(storedDistances(), distancesBefore);
  // What the grid shows is what the stored platform gives, as a reopening recomputes it.
  CTrackRecord* track = manager->FindTrack("组1-动物 1-1");
  ASSERT_TRUE(manager->LoadTrackPoints(*track));
  CTrackAnalyzer recompute(reloaded.get(), samples);
  recompute.Recompute(*track);
  samples.Clear();
  char text[32];
  std::snprintf(text, sizeof text, "%.2f",
                static_cast<double>(recompute.GetArenaMetrics().Distance));
  EXPECT_EQ(Cell(2, 5), text);

  // Saved, or only time segments changed (they are never stored): no question.
  context.m_dwPlatformDirty = PLATFORM_DIRTY_TIME_SEGMENTS;
  prompt.Clear();
  prompt.answers = {IDYES};
  ASSERT_TRUE(rules.Refresh());
  EXPECT_EQ(prompt.shown.size(), 1u);
  context.m_dwPlatformDirty = 0;
}

// The chosen metrics stay with the experiment: applied, then the experiment
// reopened in a fresh page, the same options show in the grid and the tree,
// zones taken by name even when a zone was added before them meanwhile.
TEST_F(ResultsPageTest, ChosenMetricsComeBackWhenTheExperimentIsReopened) {
  AddTracks();
  const std::filesystem::path saved = dir.path() / "实验.kestrova";
  auto first = std::make_unique<CExperimentFile>(dir.path());
  ASSERT_TRUE(first->WriteTemp(experiment->GetId()));
  first->SetPath(saved);
  ASSERT_TRUE(first->WriteSaved(experiment->GetId())) << first->GetLastError();
  Lend<CExperimentFile> files(context.m_pExperimentFile, first.get());
  rules.DesignListsChanged(ResultNameLists::kAll);
  ASSERT_TRUE(rules.Apply(0x3, {0, 0x41, 0}));
  const auto titles = Row(1);
  ASSERT_NE(std::find(titles.begin(), titles.end(), "首次进入前路程(mm)"), titles.end());

  // Opened again in a later run: a new file object, a new page.
  CExperimentFile reopened(dir.path(), saved);
  ASSERT_TRUE(reopened.Read());
  (void)context.m_pExperimentFile.release();
  context.m_pExperimentFile.reset(&reopened);
  CDataManagement page(context);
  page.OnMessage(WM_DESIGN_LISTS_CHANGED, static_cast<WPARAM>(-1), 0);
  page.OnMessage(WM_EXPERIMENT_OPENED, 0, 0);
  const CGridModel& cells = page.Grid()->Model();
  std::vector<std::string> shown;
  for (int c = 0; c < cells.GetColumnCount(); ++c) shown.push_back(cells.GetItemText(1, c));
  EXPECT_EQ(shown, titles);
  EXPECT_EQ(page.Rules().Options().arenaBits, 0x3);
  EXPECT_EQ(page.Rules().Options().zoneBits, (std::vector<int>{0, 0x41, 0}));
  QTreeWidgetItem* root = page.MetricTree()->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->child(0)->child(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(root->child(0)->child(2)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(root->child(2)->child(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(root->child(2)->child(6)->checkState(0), Qt::Checked);
  EXPECT_EQ(root->child(2)->child(1)->checkState(0), Qt::Unchecked);

  // A zone put before the others meanwhile: the options stay with 区1.
  platform->AddPriorityZone(test::NamedRect("入口", 2, 0, 400, 50, 450));
  CDataManagement later(context);
  later.OnMessage(WM_DESIGN_LISTS_CHANGED, static_cast<WPARAM>(-1), 0);
  later.OnMessage(WM_EXPERIMENT_OPENED, 0, 0);
  EXPECT_EQ(later.Rules().Options().zoneBits, (std::vector<int>{0, 0, 0x41, 0}));
}

TEST_F(ResultsPageTest, CommandsAreRefusedWhileATestRuns) {
  AddTracks();
  rules.DesignListsChanged(ResultNameLists::kAll);
  const auto before = Row(2);
  context.m_bTestRunning = true;
  prompt.Clear();
  EXPECT_FALSE(rules.Refresh());
  EXPECT_FALSE(rules.Apply(0x3, {}));
  EXPECT_FALSE(rules.Filter({"组1-动物 1-1"}));
  ASSERT_EQ(prompt.shown.size(), 3u);
  for (const auto& box : prompt.shown) {
    EXPECT_EQ(box.text, CDataManagementRules::kTestRunningText);
    EXPECT_EQ(box.caption, "刷新指标");
  }
  EXPECT_EQ(Row(2), before);
  // A replay, or a batch between two of its tests, holds the tracks as well.
  context.m_bTestRunning = false;
  context.m_bAcquisitionBusy = true;
  prompt.Clear();
  EXPECT_FALSE(rules.Refresh());
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, CDataManagementRules::kTestRunningText);
  EXPECT_EQ(Row(2), before);
}

TEST_F(ResultsPageTest, RefreshWithoutTracksKeepsTheHeadersAndSendsNoProgress) {
  prompt.answers.push_back(IDYES);
  ASSERT_TRUE(rules.Refresh());
  EXPECT_TRUE(progress.percents.empty());
  EXPECT_EQ(Cell(0, 5), "总区域");
  EXPECT_EQ(grid.GetUsedRowCount(), 2);
}

TEST_F(ResultsPageTest, SegmentRowsOnlyAfterApplyOrASegmentChange) {
  AddTracks();
  platform->AddTimeSegment("前段", 0, 4);
  platform->AddTimeSegment("后段", 4, 12);
  rules.DesignListsChanged(ResultNameLists::kAll);
  EXPECT_FALSE(rules.ShowsSegments());
  ASSERT_TRUE(rules.Apply(0, {}));
  EXPECT_TRUE(rules.ShowsSegments());
  EXPECT_EQ(Cell(0, 5), "时间分段");
  EXPECT_EQ(Cell(2, 5), "前段");
  EXPECT_EQ(Cell(3, 5), "后段");
  EXPECT_EQ(Cell(4, 3), "组1-动物 2-1");
  EXPECT_EQ(samples.GetCount(), 0);  // the buffers are emptied again
  EXPECT_EQ(events.GetCount(), 0);
  // The filter lays the columns out without segments before its whole-track rows.
  ASSERT_TRUE(rules.Filter({"组1-动物 2-1"}));
  EXPECT_FALSE(rules.ShowsSegments());
  EXPECT_EQ(Cell(0, 5), "总区域");
  EXPECT_EQ(Cell(2, 3), "组1-动物 2-1");
  EXPECT_EQ(Cell(3, 3), "");
  progress.percents.clear();
  rules.TimeSegmentsChanged();
  EXPECT_TRUE(rules.ShowsSegments());
  // Real progress while the segment rows are computed: tracks done out of three.
  EXPECT_EQ(progress.percents, (std::vector<int>{0, 33, 66, 100, 0}));
  rules.Rebuild(false);  // a stored track or an opened experiment
  EXPECT_FALSE(rules.ShowsSegments());
}

TEST_F(ResultsPageTest, FilterWritesOnlyCheckedTracksWithData) {
  AddTracks();
  rules.DesignListsChanged(ResultNameLists::kAll);
  const auto first = Row(2);
  // Nothing checked empties the data rows; a track without a test never gets one.
  ASSERT_TRUE(rules.Filter({}));
  EXPECT_EQ(Cell(2, 3), "");
  ASSERT_TRUE(rules.Filter({"组1-动物 2-2"}));
  EXPECT_EQ(Cell(2, 3), "");
  ASSERT_TRUE(rules.Filter({"组1-动物 2-2", "组1-动物 1-1"}));
  EXPECT_EQ(Row(2), first);
  EXPECT_EQ(Cell(3, 3), "");
}

TEST_F(ResultsPageTest, MoreThanTenSegmentsAreSaidAndLaidOutAsTen) {
  for (int i = 0; i < 12; ++i) platform->AddTimeSegment("段" + std::to_string(i), i, i + 1);
  AddTracks();
  prompt.Clear();
  rules.RebuildWithPlatformSegments();
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_NE(prompt.shown[0].text.find("前10个"), std::string::npos);
  EXPECT_EQ(grid.GetUsedRowCount(), 3 * 10 + 2);
}

TEST_F(ResultsPageTest, WithoutAPlatformNothingIsReadAndTheExportIsEmpty) {
  AddTracks();
  context.m_pPlatformSetting.release();
  rules.DesignListsChanged(ResultNameLists::kAll);
  rules.RebuildWithPlatformSegments();
  EXPECT_EQ(grid.GetUsedRowCount(), 0);
  prompt.answers.push_back(IDYES);
  EXPECT_TRUE(rules.Refresh());
  const auto path = dir.path() / "empty.xls";
  prompt.Clear();
  rules.Export(path.string());
  EXPECT_EQ(prompt.LastText(), "表格导出成功");
  EXPECT_TRUE(std::filesystem::exists(path));
  context.m_pPlatformSetting.reset(platform.get());
}

TEST_F(ResultsPageTest, ExportRefusesMoreThan255ColumnsOrRowsASheetCannotHold) {
  CGridModel wide;
  wide.SetRowCount(3);
  wide.SetUsedRowCount(3);
  wide.SetColumnCount(255);
  const auto path = dir.path() / "wide.xls";
  EXPECT_EQ(CGridExport::ExportGridToExcel(wide, path.string(), prompt), CGridExport::kWritten);
  wide.SetColumnCount(256);
  std::filesystem::remove(path);
  EXPECT_EQ(CGridExport::ExportGridToExcel(wide, path.string(), prompt), CGridExport::kRefused);
  EXPECT_EQ(prompt.LastText(), "当前表格有256列,而EXCEL最多只支持255列,请适当筛选备选指标项!");
  EXPECT_EQ(prompt.shown.back().caption, "导出EXCEL表");
  EXPECT_FALSE(std::filesystem::exists(path));
  wide.SetColumnCount(6);
  wide.SetUsedRowCount(65537);
  EXPECT_EQ(CGridExport::ExportGridToExcel(wide, path.string(), prompt), CGridExport::kRefused);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ResultsPageTest, ExportKeepsAReadOnlyFileAndSaysWhyAWriteFailed) {
  CGridModel small;
  small.SetRowCount(2);
  small.SetUsedRowCount(2);
  small.SetColumnCount(2);
  small.SetItemText(0, 0, "x");
  const auto path = dir.path() / "kept.xls";
  { std::ofstream(path) << "mine"; }
  ::chmod(path.c_str(), 0444);
  EXPECT_EQ(CGridExport::ExportGridToExcel(small, path.string(), prompt), CGridExport::kRefused);
  EXPECT_NE(prompt.LastText().find("只读"), std::string::npos);
  std::ifstream in(path);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "mine");
}

TEST_F(ResultsPageTest, ExportFailureIsShown) {
  CGridModel small;
  small.SetRowCount(1);
  small.SetUsedRowCount(1);
  small.SetColumnCount(1);
  small.SetItemText(0, 0, "x");
  const auto path = dir.path() / "no-such-folder" / "out.xls";
  EXPECT_EQ(CGridExport::ExportGridToExcel(small, path.string(), prompt), CGridExport::kFailed);
  EXPECT_EQ(prompt.LastText(), "表格导出失败: 文件夹不存在");
}

TEST_F(ResultsPageTest, ExportedWorkbookEqualsTheGridCellForCell) {
  AddTracks();
  rules.DesignListsChanged(ResultNameLists::kAll);
  ASSERT_TRUE(rules.Apply(0x3, {0x7F, 0x1, 0x48}));
  const auto path = dir.path() / "结果.xls";
  rules.Export(path.string());
  ASSERT_EQ(prompt.LastText(), "表格导出成功");
  test::TextGrid expected;
  expected.rows = grid.GetUsedRowCount();
  expected.columns = grid.GetColumnCount();
  for (int r = 0; r < expected.rows; ++r)
    for (int c = 0; c < expected.columns; ++c)
      if (!Cell(r, c).empty()) expected.Set(r, c, Cell(r, c));
  const auto gridFile = dir.path() / "grid.txt";
  expected.Save(gridFile);
  std::string out;
  EXPECT_EQ(test::RunChecker("xls_check.py", {"cells", path.string(), gridFile.string()}, &out), 0)
      << out;
}

TEST_F(ResultsPageTest, PageTreeTakesTheArenaNodeByItsPlace) {
  // A zone called 总区域 must not take the arena's options.
  platform->AddGeneralZone(test::NamedRect("总区域", 1, 300, 300, 400, 400));
  AddTracks();
  CDataManagement page(context);
  // The page starts with the six information columns and no data.
  EXPECT_EQ(page.Grid()->Model().GetColumnCount(), 6);
  EXPECT_EQ(page.Grid()->Model().GetItemText(0, 5), "");
  EXPECT_EQ(page.Grid()->Model().GetItemText(2, 3), "");
  EXPECT_EQ(page.MetricTree()->topLevelItem(0)->childCount(), 1);  // only 总区域
  page.OnMessage(WM_DESIGN_LISTS_CHANGED, static_cast<WPARAM>(-1), 0);
  QTreeWidgetItem* root = page.MetricTree()->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->childCount(), 1 + 4);
  QTreeWidgetItem* named = root->child(4);
  ASSERT_EQ(named->text(0), QStringLiteral("总区域"));
  named->setCheckState(0, Qt::Checked);  // the cascade checks its seven options
  for (int i = 0; i < named->childCount(); ++i)
    EXPECT_EQ(named->child(i)->checkState(0), Qt::Checked);
  root->child(0)->child(1)->setCheckState(0, Qt::Checked);
  int arena = 0;
  std::vector<int> zones;
  page.ReadMetricTree(arena, zones);
  EXPECT_EQ(arena, 0x2);
  EXPECT_EQ(zones, (std::vector<int>{0, 0, 0, 0x7F}));
  page.OnApplyMetrics();
  EXPECT_EQ(page.Rules().Options().arenaBits, 0x2);
  // After a zones change the tree shows nothing checked; the grid keeps the options.
  page.OnMessage(WM_DESIGN_LISTS_CHANGED, 0, 0);
  EXPECT_EQ(page.MetricTree()->topLevelItem(0)->child(4)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(page.Rules().Options().zoneBits.back(), 0x7F);
  EXPECT_EQ(page.OnMessage(WM_DESIGN_LISTS_CHANGED, 7, 0), 1);
}

// Every option of the tree, by its place: its label, the title its bit adds,
// and under that title the record field it shows. Checked one at a time and
// all at once, so a bit skipped or miscounted anywhere moves a title off its
// value in that zone or a later one.
TEST_F(ResultsPageTest, EveryOptionBitShowsItsLabelTitleAndField) {
  struct Option {
    const char* label;
    const char* title;  // null: no column in the group
    float ZoneMetrics::*field;
  };
  const std::vector<Option> arenaOptions = {
      {"最大速度", "最大速度(mm/s)", &ZoneMetrics::MaxSpeed},
      {"静止时间百分比", "静止时间比例(%)", &ZoneMetrics::StillDurationRate},
      {"手动持续时间", nullptr, nullptr}};
  const std::vector<Option> zoneOptions = {
      {"路程百分比", "路程比例(%)", &ZoneMetrics::DistanceRate},
      {"持续时间百分比", "持续时间比例(%)", &ZoneMetrics::DurationRate},
      {"静止时间百分比", "静止时间比例(%)", &ZoneMetrics::StillDurationRate},
      {"最长访问时间", "最长访问时间(s)", &ZoneMetrics::MaxVisitDuration},
      {"最短访问时间", "最短访问时间(s)", &ZoneMetrics::MinVisitDuration},
      {"首次离开时间", "首次离开时间(s)", &ZoneMetrics::FirstLeaveTime},
      {"首次进入前路程", "首次进入前路程(mm)", &ZoneMetrics::LatencyDistance}};
  AddTracks();
  // A value of its own in every field an option shows, none a sentinel.
  auto value = [](int option, int zone) { return 100.25f + 10.0f * option + zone; };
  for (bool on = manager->MoveFirst(); on; on = manager->MoveNext()) {
    CTrackRecord* record = nullptr;
    CTrackAnalyzer* analyzer = nullptr;
    ASSERT_TRUE(manager->GetCurrent(record, analyzer));
    ZoneMetrics arena = analyzer->GetArenaMetrics();
    for (int i = 0; i < 2; ++i) arena.*(arenaOptions[i].field) = value(i, -1);
    analyzer->SetArenaMetrics(arena);
    for (int z = 0; z < analyzer->GetZoneCount(); ++z) {
      ZoneMetrics m = analyzer->GetZoneMetrics(z);
      for (int i = 0; i < 7; ++i) m.*(zoneOptions[i].field) = value(i, z);
      analyzer->SetZoneMetrics(z, m);
    }
  }
  auto text = [](float v) {
    char out[32];
    std::snprintf(out, sizeof out, "%.2f", static_cast<double>(v));
    return std::string(out);
  };
  CDataManagement page(context);
  page.OnMessage(WM_DESIGN_LISTS_CHANGED, static_cast<WPARAM>(-1), 0);
  QTreeWidgetItem* root = page.MetricTree()->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->childCount(), 4);
  for (int n = 0; n < 4; ++n) {
    const std::vector<Option>& options = n == 0 ? arenaOptions : zoneOptions;
    ASSERT_EQ(root->child(n)->childCount(), static_cast<int>(options.size()));
    for (std::size_t i = 0; i < options.size(); ++i)
      EXPECT_EQ(root->child(n)->child(static_cast<int>(i))->text(0),
                QString::fromUtf8(options[i].label));
  }
  const CGridModel& cells = page.Grid()->Model();
  auto groupStart = [&cells](const std::string& title) {
    for (int c = 0; c < cells.GetColumnCount(); ++c)
      if (cells.GetItemText(0, c) == title) return c;
    return -1;
  };
  // The options of node n checked as bits says, then applied.
  auto apply = [&](int n, int bits) {
    for (int i = 0; i < root->child(n)->childCount(); ++i)
      root->child(n)->child(i)->setCheckState(0, (bits & (1 << i)) ? Qt::Checked : Qt::Unchecked);
    page.OnApplyMetrics();
  };
  apply(0, 0);
  const int bare = cells.GetColumnCount();
  const int row = CResultGrid::kFirstDataRow;

  for (int i = 0; i < 3; ++i) {
    apply(0, 1 << i);
    const int arena = groupStart("总区域");
    const Option& o = arenaOptions[i];
    EXPECT_EQ(page.Rules().Options().arenaBits, 1 << i);
    if (o.title == nullptr) {
      EXPECT_FALSE(cells.GetItemText(0, arena + 4).empty()) << o.label;  // the next group
      continue;
    }
    EXPECT_EQ(cells.GetColumnCount(), bare + 1) << o.label;
    EXPECT_EQ(cells.GetItemText(1, arena + 4), o.title);
    EXPECT_EQ(cells.GetItemText(row, arena + 4), text(value(i, -1))) << o.label;
  }
  for (int i = 0; i < 7; ++i) {
    apply(2, 1 << i);  // the second zone, 区1
    const int zone = groupStart("区1");
    const Option& o = zoneOptions[i];
    EXPECT_EQ(page.Rules().Options().zoneBits, (std::vector<int>{0, 1 << i, 0})) << o.label;
    EXPECT_EQ(cells.GetColumnCount(), bare + 1) << o.label;
    EXPECT_EQ(cells.GetItemText(1, zone + 6), o.title);
    EXPECT_EQ(cells.GetItemText(row, zone + 6), text(value(i, 1))) << o.label;
    EXPECT_EQ(cells.GetItemText(1, zone + 7), "路程(mm)");  // the next zone follows at once
    EXPECT_EQ(cells.GetItemText(0, zone + 7), "区2");
  }
  // Everything: each zone's options in bit order, each over its own value.
  root->setCheckState(0, Qt::Checked);
  page.OnApplyMetrics();
  EXPECT_EQ(cells.GetColumnCount(), bare + 2 + 3 * 7);
  for (int z = 0; z < 3; ++z) {
    const int zone = groupStart("区" + std::to_string(z));
    ASSERT_GE(zone, 0);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(cells.GetItemText(1, zone + 6 + i), zoneOptions[i].title) << z;
      EXPECT_EQ(cells.GetItemText(row, zone + 6 + i), text(value(i, z))) << z << " " << i;
    }
  }
}

TEST_F(ResultsPageTest, ExportAsksItsTitledDialogWhichAddsTheExtension) {
  AddTracks();
  CDataManagement page(context);
  page.OnMessage(WM_TRACK_RESULTS_STORED, 0, 0);
  // The extension is the dialog's, so its overwrite question is about this file.
  prompt.paths.push_back((dir.path() / "结果").string());
  prompt.Clear();
  page.OnExportToExcel();
  ASSERT_EQ(prompt.dialogTitles, (std::vector<std::string>{"请选择导出表格文件路径"}));
  EXPECT_EQ(prompt.LastText(), "表格导出成功");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "结果.xls"));
  // Cancel writes nothing and shows nothing.
  prompt.Clear();
  page.OnExportToExcel();
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ResultsPageTest, PageGrabShowsTheFilledGrid) {
  // As start-up sets them: a Simplified Chinese family and the title font.
  const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
  const QFont before = QApplication::font();
  if (!chinese.isEmpty()) QApplication::setFont(QFont(chinese.front()));
  context.m_fontTitle = std::make_unique<QFont>(QStringLiteral("Arial "));
  context.m_fontTitle->setPixelSize(24);
  AddTracks();
  CDataManagement page(context);
  page.resize(1100, 600);
  page.OnMessage(WM_DESIGN_LISTS_CHANGED, static_cast<WPARAM>(-1), 0);
  page.show();
  QApplication::processEvents();
  const QImage image = page.grab().toImage();
  if (const char* out = std::getenv("KESTROVA_GRAB_DIR")) image.save(QString(out) + "/results.png");
  const CGridModel& cells = page.Grid()->Model();
  EXPECT_EQ(cells.GetItemText(2, 3), "组1-动物 1-1");
  // No text is cut: the rows hold a line of the cells' font, the titles two,
  // and the option names of the tree are not cut to "…".
  QFont cellFont = page.font();
  cellFont.setPixelSize(12);
  const int line = QFontMetrics(cellFont).height();
  EXPECT_GE(cells.GetRowHeight(0), line + 2);
  EXPECT_GE(cells.GetRowHeight(1), 2 * line);
  EXPECT_GE(cells.GetRowHeight(2), line + 2);
  CTreeCtrlX* tree = page.MetricTree();
  QTreeWidgetItem* longest = tree->topLevelItem(0)->child(1)->child(6);
  ASSERT_EQ(longest->text(0), QStringLiteral("首次进入前路程"));
  EXPECT_GE(tree->visualItemRect(longest).width(),
            tree->fontMetrics().horizontalAdvance(longest->text(0)) + 16);
  // Segment rows with options, on a smaller window.
  platform->AddTimeSegment("前段", 0, 4);
  platform->AddTimeSegment("后段", 4, 12);
  tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
  page.OnApplyMetrics();
  page.resize(800, 480);
  QApplication::processEvents();
  if (const char* out = std::getenv("KESTROVA_GRAB_DIR"))
    page.grab().save(QString(out) + "/results_segments.png");
  EXPECT_EQ(cells.GetItemText(2, 5), "前段");
  for (QLabel* label : page.findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
        << label->text().toStdString();
  }
  context.m_fontTitle.reset();
  QApplication::setFont(before);
}

// Names show whole: every column is as wide as its texts need in the Chinese
// font, or "control-动物 1" breaks and loses its number to the row below.
TEST_F(ResultsPageTest, ColumnsHoldTheirTextsWholeInTheChineseFont) {
  const QFont before = QApplication::font();
  for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
    QApplication::setFont(QFont(family));
    if (family.contains("WenQuanYi")) break;
  }
  experiment->SetName("旷场实验二〇二六年冬季第一批");
  platform->GetEventKeys().SetKey(1, 'A', "理毛与自我清洁行为", "");
  design.SetGroup(0, "control", 1, {});
  RunTest(AddTrack("control-动物 1", 1), 1, 200);
  ASSERT_TRUE(manager->SaveTrack(*manager->FindTrack("control-动物 1-1"), experiment.get()));
  CDataManagement page(context);
  page.resize(1100, 600);
  page.OnMessage(WM_DESIGN_LISTS_CHANGED, static_cast<WPARAM>(-1), 0);
  const CGridModel& cells = page.Grid()->Model();
  auto expectWhole = [&] {
    ASSERT_EQ(cells.GetItemText(2, 2), "control-动物 1");
    for (int r = 0; r < cells.GetUsedRowCount(); ++r) {
      for (int c = 0; c < cells.GetColumnCount(); ++c) {
        const CGridCellBase* cell = cells.GetCell(r, c);
        if (cell == nullptr || cell->IsMerged() || cell->IsMergeOwner()) continue;
        const QString text = QString::fromStdString(cells.GetItemText(r, c));
        const int room = cells.GetColumnWidth(c) - 1 - 2 * cell->GetMargin();
        EXPECT_LE(QFontMetrics(page.Grid()->CellFont(*cell)).horizontalAdvance(text), room)
            << r << "," << c << " " << text.toStdString();
      }
    }
  };
  expectWhole();
  EXPECT_GE(cells.GetColumnWidth(2), 80);  // the given widths stay the least
  EXPECT_EQ(cells.GetColumnWidth(0), 40);
  // The manual-event duration columns, with their longer titles.
  ASSERT_TRUE(page.Rules().Apply(0x7, {}));
  expectWhole();
  QApplication::setFont(before);
}

}  // namespace
}  // namespace kestrova
