/*
 * Checks how a result grid lays out its columns and rows and what it writes into them. A Scene
 * gives the counts and option bits, Page turns it into a platform, name lists, options and a
 * Source pointing at them, and Build creates the grid and then its two header rows. Tests that
 * need data run the analyzers on made-up samples and pass the results to the fill methods, which
 * move a row index onward. Column positions follow from which groups are present, so many checks
 * look a column up by its title.
 */
#include "pages/results/result_grid.h"

// The cases name only the settings they change; GCC 12 warns for the others.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/analysis/analysis_rig.h"
#include "core/analysis/segment_analyzer.h"
#include "core/model/event_key_table.h"
#include "core/model/event_option.h"
#include "core/model/experiment_design.h"
#include "widgets/controls/grid_model.h"

namespace kestrova {
namespace {

using testing::Rect;
using testing::Rig;
using testing::Sample;

// Designated initializers must name the fields in the order declared here. The defaults, two zones
// and one interest zone, give 9 + 12 + 8 = 29 columns without a filler.
struct Scene {
  int attributes = 0;
  int keys = 0;
  bool durations = false;
  bool trigger = false;
  bool threePoint = false;
  int segments = 0;
  int zones = 2;
  int interest = 1;
  int arenaBits = 0;
  // Entry i belongs to zone i. The list may be shorter than the zones, which then have no options,
  // or longer, and the surplus entries make no columns.
  std::vector<int> zoneBits;
};

// A platform and lists made from the setup, as the page would hold them.
struct Page {
  Rig rig;
  ResultNameLists lists;
  ResultOptions options;
  CGridModel grid;
  // Holds a reference to grid, so grid must stay declared before it.
  CResultGrid layout{grid};
  // Keeps raw pointers to the platform, lists and options of this same Page; a copied Page would
  // still point into the one it came from.
  CResultGrid::Source source;

  explicit Page(const Scene& s, int width = 400, int height = 320) {
    CPlatformSetting& p = rig.platform;
    // i % 2 makes the even attributes numeric and the odd ones text, which decides whether the
    // title carries the unit.
    for (int i = 0; i < s.attributes; ++i)
      p.AddAnimalField("属性" + std::to_string(i), i % 2, "g", "");
    // Steps through every second letter: A, C, E. Beyond 13 keys the characters would leave the
    // alphabet.
    for (int i = 0; i < s.keys; ++i)
      p.GetEventKeys().SetKey(1, static_cast<char>('A' + 2 * i), "事件" + std::to_string(i), "");
    if (s.trigger) {
      p.SetTrigger(std::make_unique<CEventOption>("到达", "z0", 1));
    }
    p.TrackPosition = s.threePoint ? 1 : 0;
    // Segments lie end to end, ten seconds each, so 段1 runs from 10 to 20.
    for (int i = 0; i < s.segments; ++i)
      p.AddTimeSegment("段" + std::to_string(i), i * 10, i * 10 + 10);
    // Zones are 90 wide at a step of 100, which leaves a gap of 10 between neighbours.
    for (int i = 0; i < s.zones; ++i)
      p.AddGeneralZone(Rect("z" + std::to_string(i), i * 100, 0, i * 100 + 90, 90));
    for (int i = 0; i < s.interest; ++i)
      p.AddInterestZone(Rect("i" + std::to_string(i), 200, 200, 250, 250));
    // Loaded only after the platform is filled, because the lists are made from what it holds at
    // this moment.
    lists.Load(&p, ResultNameLists::kAll);
    options.arenaBits = s.arenaBits | (s.durations ? ResultOptions::kArenaEventDurations : 0);
    options.zoneBits = s.zoneBits;
    source.platform = &p;
    source.lists = &lists;
    source.options = &options;
    source.experimentName = "实验一";
    source.rectWidth = width;
    source.rectHeight = height;
  }

  // Create settles the rows for the given number of tracks, and the headers follow. Texts that
  // should appear in the headers, such as replaced zone names, have to be in the source before
  // this call.
  void Build(bool segments, int tracks = 1) {
    layout.Create(source, tracks);
    layout.BuildColumnHeaders(source, segments);
  }
  std::string At(int row, int col) const { return grid.GetItemText(row, col); }
  // The column whose row-1 title is text, searching from col; -1 when none.
  int Find(const std::string& text, int from = 0) const {
    // The title must match whole, so 路程(mm) does not stop at 总路程(mm). Passing the previous hit
    // plus one finds the same title in the next group.
    for (int c = from; c < grid.GetColumnCount(); ++c)
      if (At(1, c) == text) return c;
    return -1;
  }
};

// Each set option bit stands for one column: 0x48 gives 2. The cast is there because the builtin
// takes an unsigned value.
int Bits(int v) { return __builtin_popcount(static_cast<unsigned>(v)); }

TEST(ResultGrid, ColumnCountFollowsTheFormula) {
  const Scene cases[] = {
      {},
      {.attributes = 3},
      {.keys = 2},
      {.keys = 2, .durations = true},
      {.trigger = true},
      {.threePoint = true},
      {.segments = 3},
      {.zones = 0, .interest = 0},
      {.arenaBits = 0x3, .zoneBits = {0x7F, 0x5}},
      {.attributes = 2,
       .keys = 3,
       .durations = true,
       .trigger = true,
       .threePoint = true,
       .segments = 3,
       .zones = 4,
       .interest = 2,
       .arenaBits = 0x1,
       .zoneBits = {0x1, 0x0, 0x48}},
  };
  for (const Scene& s : cases) {
    for (bool segments : {false, true}) {
      Page page(s, 100);  // too narrow for a filler
      page.Build(segments);
      const int A = s.attributes, E = s.keys, Z = s.zones, O = s.interest;
      // Only the two low arena bits add a single column each; the durations bit is counted in K,
      // as one column per event key.
      const int P = Bits(s.arenaBits & 0x3);
      const int K = s.durations && E > 0 ? s.keys : 0;
      int Q = 0;
      for (int z = 0; z < Z && z < static_cast<int>(s.zoneBits.size()); ++z)
        Q += Bits(s.zoneBits[z]);
      // The 9 is five leading columns plus four fixed arena columns. The last case gives 9 + 2 + 3
      // + 24 + 16 + 1 + 3 + 3 + 1 = 62, and 65 with segments. threePoint has no term, so it must
      // not change the count.
      const int N = 9 + A + E + 6 * Z + 8 * O + P + K + Q + (s.trigger ? 1 : 0) +
                    (segments && s.segments > 0 ? 3 : 0);
      EXPECT_EQ(page.grid.GetColumnCount(), N) << "attributes " << A << " keys " << E;
      // Nothing is left without a title in row 1.
      for (int c = 1; c < N; ++c) EXPECT_FALSE(page.At(1, c).empty()) << c;
    }
  }
}

TEST(ResultGrid, GroupsStandInTheirOrderWithTheirTitles) {
  Page bare({.zones = 1, .interest = 0}, 100);
  bare.Build(false);
  // Without attributes the arena group starts at column 5.
  EXPECT_EQ(bare.At(0, 0), "序号");
  EXPECT_EQ(bare.At(0, 1), "实验信息");
  EXPECT_EQ(bare.At(1, 4), "实验日期时间");
  EXPECT_EQ(bare.At(0, 5), "总区域");
  EXPECT_EQ(bare.At(1, 5), "总路程(mm)");
  EXPECT_EQ(bare.grid.GetCell(0, 5)->GetBackColor(), CResultGrid::kHeaderColour);

  Page full({.attributes = 2,
             .keys = 2,
             .durations = true,
             .trigger = true,
             .threePoint = true,
             .segments = 2,
             .zones = 1,
             .interest = 1,
             .arenaBits = 0x2,
             .zoneBits = {0x8}},
            100);
  // Groups in order: five leading columns, attributes 5-6, segments 7-9, arena 10-14, events
  // 15-18, trigger 19, zone 20-26, interest zone 27-34. Within the events all counts come before
  // all durations, so 事件0 has columns 15 and 17.
  full.Build(true);
  EXPECT_EQ(full.At(0, 5), "动物属性");
  EXPECT_EQ(full.At(1, 5), "属性0(g)");  // numeric: name(unit)
  EXPECT_EQ(full.At(1, 6), "属性1");     // text: the name alone
  EXPECT_EQ(full.At(0, 7), "时间分段");
  EXPECT_EQ(full.At(1, 9), "终止时间(s)");
  EXPECT_EQ(full.At(0, 10), "总区域");
  EXPECT_EQ(full.At(1, 14), "静止时间比例(%)");
  EXPECT_EQ(full.At(0, 15), "手动记录事件");
  EXPECT_EQ(full.At(1, 15), "事件0次数");
  EXPECT_EQ(full.At(1, 17), "事件0持续时间(s)");
  EXPECT_EQ(full.At(0, 19), "触发选项:到达");
  EXPECT_EQ(full.At(1, 19), "成功潜伏期(s)");
  EXPECT_EQ(full.At(0, 20), "z0");
  EXPECT_EQ(full.At(1, 26), "最长访问时间(s)");
  EXPECT_EQ(full.At(0, 27), "i0");
  EXPECT_EQ(full.At(1, 27), "头部接触次数");
  EXPECT_EQ(full.At(1, 34), "爬上物体时间(s)");
  EXPECT_EQ(full.grid.GetColumnCount(), 35);
}

TEST(ResultGrid, FillerTakesTheRoomTheEstimateLeaves) {
  Page narrow({}, 1000);
  narrow.Build(false);
  const int estimate = CResultGrid::WidthEstimate(narrow.source, false);
  const int without = CResultGrid::ColumnCountWithoutFiller(narrow.source, false);
  EXPECT_EQ(narrow.grid.GetColumnCount(), without);  // 745 + 480 * 2 + 720 >= 1000 - 65

  // One more than the 65 that is held back, so a filler appears. Its width is the whole difference
  // between the rectangle and the estimate, 66, and not just the one beyond the limit.
  Page wide({}, estimate + 66);
  wide.Build(false);
  ASSERT_EQ(wide.grid.GetColumnCount(), without + 1);
  EXPECT_EQ(wide.At(1, without), "");
  EXPECT_EQ(wide.grid.GetColumnWidth(without), 66);
}

TEST(ResultGrid, UsedRowsCountEveryTrackTimesItsSegments) {
  Page page({.segments = 3});
  page.layout.Create(page.source, 4);
  // Two header rows plus 4 tracks times 3 segments.
  EXPECT_EQ(page.grid.GetUsedRowCount(), 14);
  // Without a platform not even the header rows count as used.
  EXPECT_EQ(CResultGrid::UsedRowCount(nullptr, 4), 0);
  // More than the ten analysed segments lay out only those ten.
  for (int i = 3; i < 12; ++i) page.rig.platform.AddTimeSegment("x" + std::to_string(i), i, i + 1);
  EXPECT_EQ(CResultGrid::SegmentRowsPerTrack(&page.rig.platform), 10);
  EXPECT_EQ(CResultGrid::UsedRowCount(&page.rig.platform, 4), 42);
}

TEST(ResultGrid, WithoutAPlatformNothingOfItIsRead) {
  Page page({});
  page.source.platform = nullptr;
  page.lists = ResultNameLists();
  // Loading from null leaves the lists without entries, so no zone or attribute group is built
  // from the earlier load.
  page.lists.Load(nullptr, ResultNameLists::kAll);
  page.Build(true, 5);
  EXPECT_EQ(page.grid.GetUsedRowCount(), 0);
  // The grid still fills the rectangle's height with rows of 16, although none of them is in use.
  EXPECT_EQ(page.grid.GetRowCount(), 320 / 16);
  EXPECT_EQ(CResultGrid::ColumnCountWithoutFiller(page.source, true), 9);
}

TEST(ResultGrid, OptionBitsOfRemovedZonesMakeNoColumns) {
  Page page({.zones = 1, .interest = 0, .zoneBits = {0x1, 0x7F, 0x7F}}, 100);
  page.Build(false);
  // Only the first entry counts, with one bit; the two 0x7F entries would otherwise add 14
  // columns.
  EXPECT_EQ(page.grid.GetColumnCount(), 9 + 6 + 1);
}

TEST(ResultGrid, TrackRowShowsTheEnginesNumbersAndTheSentinels) {
  Page page({.attributes = 1,
             .keys = 1,
             .trigger = true,
             .zones = 2,
             .interest = 1,
             .arenaBits = 0x1,
             .zoneBits = {0x78, 0x78}},
            100);
  CExperimentDesign design;
  ASSERT_TRUE(design.SetGroup(0, "组1", 2, {"12.5"}));
  // Set before filling, since the attribute values are found in the design through the track's
  // animal name.
  page.source.design = &design;
  page.Build(false);

  CTrackAnalyzer analyzer(&page.rig.platform, page.rig.samples);
  // Through zone 0 and out again, never into zone 1.
  std::vector<TrackPoint> points;
  for (int i = 0; i < 40; ++i) points.push_back(Sample(i * 0.1f, 40 + i * 2, 40));
  page.rig.RunRecompute(analyzer, points, 4.0f);
  page.rig.track.SetTrackName("T1");
  page.rig.track.SetTrackDate("2026-12-27 10:00:00");

  int row = CResultGrid::kFirstDataRow;
  // row is taken by reference and moved to the next free row, so repeated calls write below each
  // other.
  page.layout.FillTrackRow(page.source, row, page.rig.track, analyzer);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(page.At(2, 0), "1");
  EXPECT_EQ(page.At(2, 1), "实验一");
  EXPECT_EQ(page.At(2, 2), "组1-动物 1");
  EXPECT_EQ(page.At(2, 3), "T1");
  EXPECT_EQ(page.At(2, 5), "12.5");
  const ZoneMetrics arena = analyzer.GetArenaMetrics();
  char expected[32];
  // The expected text comes from the analyzer's own number, so this checks the column and the two
  // decimals, not the calculation.
  std::snprintf(expected, sizeof expected, "%.2f", static_cast<double>(arena.Distance));
  EXPECT_EQ(page.At(2, page.Find("总路程(mm)")), expected);
  std::snprintf(expected, sizeof expected, "%.2f", static_cast<double>(arena.MaxSpeed));
  EXPECT_EQ(page.At(2, page.Find("最大速度(mm/s)")), expected);
  EXPECT_EQ(page.At(2, page.Find("事件0次数")), "0");

  // The second 路程(mm) starts zone 1's group. Its six fixed columns take offsets 0 to 5, and 0x78
  // sets bits 3 to 6, which land at offsets 6 to 9.
  const int zone1 = page.Find("路程(mm)", page.Find("路程(mm)") + 1);
  // Zone 1 as stored for a zone whose visits never closed and that was never left.
  ZoneMetrics z1 = analyzer.GetZoneMetrics(1);
  z1.MaxVisitDuration = CResultGrid::kNoLongestVisit;
  z1.MinVisitDuration = CResultGrid::kNoShortestVisit;
  z1.FirstLeaveTime = -1.0f;
  z1.LatencyDistance = 12.5f;
  // z1 is a copy, so the changed values reach the grid only once they are stored back.
  analyzer.SetZoneMetrics(1, z1);
  page.layout.FillTrackRow(page.source, row, page.rig.track, analyzer);  // into row 3
  EXPECT_EQ(page.At(3, 0), "2");
  EXPECT_EQ(page.At(3, zone1 + 6), "0");  // longest visit: none closed
  EXPECT_EQ(page.At(3, zone1 + 7), "0");  // shortest visit: none closed
  EXPECT_EQ(page.At(3, zone1 + 8), "");   // first leave time: never left
  EXPECT_EQ(page.At(1, zone1 + 9), "首次进入前路程(mm)");
  EXPECT_EQ(page.At(3, zone1 + 9), "12.50");  // the next option keeps its own column

  // An animal that left the design keeps every metric but shows no attributes.
  page.rig.track.SetMouseName("组9-动物 1");
  page.layout.FillTrackRow(page.source, row, page.rig.track, analyzer);
  EXPECT_EQ(page.At(4, 5), "");
  EXPECT_EQ(page.At(4, page.Find("总路程(mm)")), page.At(2, page.Find("总路程(mm)")));
}

TEST(ResultGrid, SegmentRowsShowZeroDistancesForAnInterestZoneWithoutSamples) {
  Page page({.segments = 2, .zones = 1, .interest = 1}, 100);
  page.Build(true);
  CTrackAnalyzer analyzer(&page.rig.platform, page.rig.samples);
  std::vector<TrackPoint> points;
  // The last sample is at 9.8 s, so the second segment, 10 to 20, gets none.
  for (int i = 0; i < 50; ++i) points.push_back(Sample(i * 0.2f, 20 + i, 20));  // 0..10 s only
  page.rig.RunRecompute(analyzer, points, 10.0f);
  CSegmentAnalyzer segments(&page.rig.platform, page.rig.samples);
  // The segment analyzer needs its segments built and the track with its recomputed analyzer set
  // before Run; the grid then reads the finished results.
  segments.Build();
  segments.SetTrack(&page.rig.track, &analyzer);
  segments.Run();
  int row = CResultGrid::kFirstDataRow;
  page.layout.FillSegmentRows(page.source, row, page.rig.track, segments);
  // One row per segment: the index moves from 2 to 4 for a single track.
  EXPECT_EQ(row, 4);
  EXPECT_EQ(page.At(2, 5), "段0");
  EXPECT_EQ(page.At(3, 6), "10");
  EXPECT_EQ(page.At(3, 7), "20");
  const int mean = page.Find("平均距离(mm)");
  // The mean and the two columns after it must show a formatted zero for the empty segment, not a
  // blank.
  for (int c = mean; c < mean + 3; ++c) EXPECT_EQ(page.At(3, c), "0.00");
}

// Columns widen to their own texts; a merged group title spans its columns and
// widens none, and rows out of use are not read.
TEST(ResultGrid, ColumnsWidenToTheirTextsButNotToMergedTitles) {
  Page page(Scene{.zones = 1, .interest = 0});
  // At 4 per byte this title needs 240, far above any single column of its group, so a widening
  // caused by it would show.
  page.lists.zoneNames = {std::string(60, 'z')};
  // Counts UTF-8 bytes, so a Chinese character measures 12 and the widths do not depend on a font.
  page.source.textWidth = [](const std::string& text) { return 4 * static_cast<int>(text.size()); };
  page.Build(false, 1);
  page.grid.SetItemText(2, 2, std::string(40, 'a'));  // the one data row
  // One track uses rows 0 to 2. If row 3 were read, column 3 would grow to 360 and not stay at
  // 100.
  page.grid.SetItemText(3, 3, std::string(90, 'b'));  // a row out of use
  page.layout.FitColumnWidths(page.source);
  const int zone = page.Find("路程(mm)");
  ASSERT_GT(zone, 0);
  EXPECT_EQ(page.At(0, zone), std::string(60, 'z'));
  EXPECT_EQ(page.grid.GetColumnWidth(zone), 70);  // its own title fits the given 70
  EXPECT_EQ(page.grid.GetColumnWidth(2), 160);
  EXPECT_EQ(page.grid.GetColumnWidth(3), 100);
  EXPECT_EQ(page.grid.GetColumnWidth(0), 40);  // "序号" is merged over two rows
  // "实验名称" (12 bytes) needs 48 of the given 65; 平均速度(mm/s) needs 72 of 100.
  EXPECT_EQ(page.grid.GetColumnWidth(1), 65);
  EXPECT_EQ(page.grid.GetColumnWidth(page.Find("平均速度(mm/s)")), 100);
}

TEST(ResultGrid, OptionNamesInBitOrder) {
  // 0x7 has three bits set but yields two names, since the third has no title of its own here.
  EXPECT_EQ(CResultGrid::ArenaOptionNames(0x7),
            (std::vector<std::string>{"最大速度(mm/s)", "静止时间比例(%)"}));
  // 0x41 sets bits 0 and 6, and the names come lowest bit first.
  EXPECT_EQ(CResultGrid::ZoneOptionNames(0x41),
            (std::vector<std::string>{"路程比例(%)", "首次进入前路程(mm)"}));
}

}  // namespace
}  // namespace kestrova
