/*
 * Turns name lists, option bits and analysed tracks into the cells of the result grid. Measure
 * works out from a Source where each group of columns starts, and both the header building and the
 * row filling ask it again instead of storing the answer, so they agree as long as they get the
 * same Source and the same segments choice. The grid is created first, then the headers are laid
 * out, then the rows are filled, and column widths are fitted to the texts last. The column tables
 * drive titles, widths, counts and values alike through one walk over the option bits. Filling
 * also moves the track manager's cursor and empties the shared event log, and the sample buffer
 * when rows are per segment.
 */
#include "pages/results/result_grid.h"

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>

#include "core/analysis/segment_analyzer.h"
#include "core/analysis/track_analyzer.h"
#include "core/model/animal.h"
#include "core/model/animal_field.h"
#include "core/model/event_key_table.h"
#include "core/model/event_log.h"
#include "core/model/event_option.h"
#include "core/model/experiment_design.h"
#include "core/model/platform_setting.h"
#include "core/model/result_column.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"
#include "core/tracks/track_manager.h"
#include "widgets/controls/grid_cell_base.h"
#include "widgets/controls/grid_model.h"

namespace kestrova {
namespace {

constexpr int kWordBreak = 0x10;  // DT_WORDBREAK
// These add up to 425, the starting amount of the width estimate in Measure.
constexpr int kInfoWidths[5] = {40, 65, 80, 100, 140};
// The first two titles go in row 0 and the other three in row 1, one column to the left of their
// index.
constexpr const char* kInfoTitles[5] = {"序号", "实验信息", "实验名称", "动物名称", "实验轨迹"};

// The columns one per name of a list, and the segment and trigger columns.
struct NamedColumn {
  const char* title;  // appended to the name, or the title itself
  int width;
  // Feeds the filler decision and may differ from the width really set: an event count column is
  // 75 wide but counts as 80.
  int estimate;
};
constexpr NamedColumn kAttributeColumn{"", 65, 65};
constexpr NamedColumn kEventCountColumn{"次数", 75, 80};
constexpr NamedColumn kKeyDurationColumn{"持续时间(s)", 120, 120};
constexpr NamedColumn kTriggerColumn{"成功潜伏期(s)", 130, 100};
constexpr NamedColumn kSegmentColumns[3] = {
    {"分段名", 60, 60}, {"开始时间(s)", 80, 80}, {"终止时间(s)", 80, 80}};

// These bits follow from a column's place in the table, so a change there that moves one of these
// options stops the build instead of silently testing the wrong bit.
static_assert(ResultOptions::kArenaMaxSpeed == OptionBit(kArenaColumns, "最大速度"));
static_assert(ResultOptions::kArenaStillRate == OptionBit(kArenaColumns, "静止时间百分比"));
static_assert(ResultOptions::kArenaEventDurations == OptionBit(kArenaColumns, "手动持续时间"));

// Calls f(column) for every column of the table that the bits show, in order.
template <class Record, std::size_t N, class F>
void ForShown(const std::array<ResultColumn<Record>, N>& table, int bits, F&& f) {
  // Only labelled columns use up a bit; unlabelled ones are shown whatever the bits say. With
  // labels none, a, b and bits 2, the first column is shown, a tests bit 1 and is hidden, and b
  // tests bit 2 and is shown. A labelled column without a title still takes its bit but is passed
  // over, so later bits keep their meaning.
  int bit = 0;
  for (const ResultColumn<Record>& column : table) {
    const bool shown = column.label == nullptr || (bits & (1 << bit)) != 0;
    if (column.label != nullptr) ++bit;
    if (shown && column.title != nullptr) f(column);
  }
}

template <class Record, std::size_t N>
int ShownCount(const std::array<ResultColumn<Record>, N>& table, int bits) {
  int count = 0;
  ForShown(table, bits, [&count](const ResultColumn<Record>&) { ++count; });
  return count;
}

template <class Record, std::size_t N>
int ShownEstimate(const std::array<ResultColumn<Record>, N>& table, int bits) {
  int sum = 0;
  ForShown(table, bits, [&sum](const ResultColumn<Record>& column) { sum += column.estimate; });
  return sum;
}

// The option columns a table shows for the bits (the columns always shown not counted).
template <class Record, std::size_t N>
int OptionColumnCount(const std::array<ResultColumn<Record>, N>& table, int bits) {
  // With bits 0 only the unlabelled columns remain, so the difference is the chosen options: 5
  // shown less 2 unlabelled gives 3.
  return ShownCount(table, bits) - ShownCount(table, 0);
}

template <class Record, std::size_t N>
std::vector<std::string> OptionTitles(const std::array<ResultColumn<Record>, N>& table, int bits) {
  std::vector<std::string> titles;
  ForShown(table, bits, [&titles](const ResultColumn<Record>& column) {
    if (column.label != nullptr) titles.emplace_back(column.title);
  });
  return titles;
}

// One record's value in its column, as its sentinel rule says.
template <class Record>
void WriteValue(CGridModel& grid, int row, int col, const ResultColumn<Record>& column,
                const Record& record, bool head) {
  // The head's members are used only when the column has a head title, the same test the header
  // building makes, so title and value switch together.
  float Record::*real = head && column.headTitle ? column.headReal : column.real;
  int Record::*count = head && column.headTitle ? column.headCount : column.count;
  // A float member wins over an int one; with neither, the cell is left as it was.
  if (real == nullptr) {
    if (count != nullptr) grid.SetItemInt(row, col, record.*count);
    return;
  }
  const float value = record.*real;
  // An exact comparison with the stored marker. A kZeroWhen column then shows 0, while any other
  // rule but kAsStored leaves the cell blank, as FillResultRows cleared it beforehand.
  if (column.missing != ResultColumn<Record>::kAsStored && value == column.sentinel) {
    if (column.missing == ResultColumn<Record>::kZeroWhen) grid.SetItemInt(row, col, 0);
    return;
  }
  grid.SetItemFloat(row, col, value);
}

// Writes the shown columns of one record from col on; answers the next column.
template <class Record, std::size_t N>
int WriteRecord(CGridModel& grid, int row, int col,
                const std::array<ResultColumn<Record>, N>& table, int bits, const Record& record,
                bool head = false) {
  // The column advances even when WriteValue writes nothing, so a missing value cannot shift the
  // ones after it.
  ForShown(table, bits, [&](const ResultColumn<Record>& column) {
    WriteValue(grid, row, col++, column, record, head);
  });
  return col;
}

bool HasTrigger(const CPlatformSetting* platform) {
  return platform != nullptr && platform->GetTrigger() != nullptr;
}

bool IsThreePoint(const CPlatformSetting* platform) {
  return platform != nullptr && platform->TrackPosition != 0;
}

// The enabled keys' letters in key order; none without a platform.
std::vector<char> EnabledKeys(const CPlatformSetting* platform) {
  // This order decides which duration title stands in which column, and the length of the list is
  // the K of the layout.
  std::vector<char> keys;
  if (platform == nullptr) return keys;
  for (char c = 'A'; c <= 'Z'; ++c)
    if (platform->GetEventKeys().IsKeyEnabled(c)) keys.push_back(c);
  return keys;
}

}  // namespace

// Reloads the named list, or all four for kAll, and leaves the others alone. A null platform
// empties what is reloaded.
void ResultNameLists::Load(const CPlatformSetting* platform, int which) {
  const bool all = which == kAll;
  if (all || which == kAttributes) {
    attributeTitles.clear();
    for (int i = 0; platform != nullptr && i < platform->GetAnimalFieldCount(); ++i) {
      std::string name, unit, description;
      int type = 0;
      platform->GetAnimalField(i, name, type, unit, description);
      // Type 0 carries its unit in the title, so name "w" with unit "g" becomes "w(g)"; other
      // types show the bare name.
      attributeTitles.push_back(type == 0 ? name + "(" + unit + ")" : name);
    }
  }
  if (all || which == kZones) {
    zoneNames.clear();
    if (platform != nullptr) {
      CShapeRef zone;
      std::string name;
      // Priority zones come before general ones. The position in this list is also the index into
      // the zone bits, the zone start columns and the analyzers' zone metrics, so changing the
      // order would put options and values under the wrong zone.
      for (int i = 0; platform->GetPriorityZone(i, zone, name); ++i) zoneNames.push_back(name);
      for (int i = 0; platform->GetGeneralZone(i, zone, name); ++i) zoneNames.push_back(name);
    }
  }
  if (all || which == kInterestZones) {
    interestNames.clear();
    CShapeRef zone;
    for (int i = 0; platform != nullptr && platform->GetInterestZone(i, zone); ++i)
      interestNames.push_back(zone->GetName());
  }
  if (all || which == kEvents) {
    eventNames.clear();
    if (platform != nullptr) eventNames = platform->GetEventKeys().GetEnabledNames();
  }
}

// The counts of one layout and where its groups start.
struct CResultGrid::Layout {
  // A, E, Z and O are the sizes of the attribute, event, zone and interest zone lists. K counts
  // the key duration columns, and P and Q the option columns chosen for the arena and for all
  // zones together.
  int A = 0, E = 0, Z = 0, O = 0, P = 0, K = 0, Q = 0;
  bool trigger = false;
  bool segments = false;
  bool threePoint = false;
  int arenaBits = 0;
  std::vector<int> zoneBits;  // one per laid-out zone, 0 for a zone without an entry
  // Attributes follow the five information columns, 0 to 4; WriteInformation counts on the same 5.
  int attributeColumn = 5;
  int segmentColumn = 0;
  int arenaColumn = 0;
  int eventColumn = 0;
  int triggerColumn = 0;
  int zoneColumn = 0;
  std::vector<int> zoneStarts;
  int interestColumn = 0;
  int interestWidth = 0;  // columns per interest zone
  int columns = 0;        // without the filler
  int estimate = 0;       // what the filler rule reads, not the widths' sum

  int ZoneBits(int i) const { return i < static_cast<int>(zoneBits.size()) ? zoneBits[i] : 0; }
};

// Walks the groups from left to right, noting each start before stepping over its columns.
// BuildColumnHeaders must emit the groups in this same order, or titles and values part ways.
CResultGrid::Layout CResultGrid::Measure(const Source& source, bool segments) {
  Layout l;
  // Null lists or options count as empty, so the fixed columns can still be measured.
  static const ResultNameLists kNoLists;
  static const ResultOptions kNoOptions;
  const ResultNameLists& lists = source.lists ? *source.lists : kNoLists;
  const ResultOptions& options = source.options ? *source.options : kNoOptions;
  // Asking for segments has no effect on a platform without any; the layout is then the
  // whole-track one.
  l.segments = segments && SegmentRowsPerTrack(source.platform) > 0;
  l.trigger = HasTrigger(source.platform);
  l.threePoint = IsThreePoint(source.platform);
  l.arenaBits = options.arenaBits;
  l.A = static_cast<int>(lists.attributeTitles.size());
  l.E = static_cast<int>(lists.eventNames.size());
  l.Z = static_cast<int>(lists.zoneNames.size());
  l.O = static_cast<int>(lists.interestNames.size());
  l.P = OptionColumnCount(kArenaColumns, options.arenaBits);
  // The duration columns stand in the events group, which only shows with events.
  if (l.E > 0 && (options.arenaBits & ResultOptions::kArenaEventDurations))
    l.K = static_cast<int>(EnabledKeys(source.platform).size());
  // Only zones that exist have option columns; entries of zones removed since
  // the last apply are not counted.
  for (int i = 0; i < l.Z; ++i) {
    // Zones beyond the stored bits count as having no options chosen.
    const int bits = i < static_cast<int>(options.zoneBits.size()) ? options.zoneBits[i] : 0;
    l.zoneBits.push_back(bits);
    l.Q += OptionColumnCount(kZoneColumns, bits);
  }

  // With two attributes the column reaches 7 and the estimate 2 * 65 + 425 = 555; a segment group
  // then moves the arena to column 10 and the estimate to 775.
  int col = l.attributeColumn + l.A;
  int estimate = l.A * kAttributeColumn.estimate;
  for (int c : kInfoWidths) estimate += c;
  l.segmentColumn = col;
  if (l.segments) {
    for (const NamedColumn& column : kSegmentColumns) {
      ++col;
      estimate += column.estimate;
    }
  }
  l.arenaColumn = col;
  col += ShownCount(kArenaColumns, l.arenaBits);
  estimate += ShownEstimate(kArenaColumns, l.arenaBits);
  l.eventColumn = col;
  // Counts come first, one per event name, then the durations, one per enabled key: E = 2 and K =
  // 3 take five columns and add 2 * 80 + 3 * 120 = 520.
  col += l.E + l.K;
  estimate += l.E * kEventCountColumn.estimate + l.K * kKeyDurationColumn.estimate;
  l.triggerColumn = col;
  if (l.trigger) {
    ++col;
    estimate += kTriggerColumn.estimate;
  }
  l.zoneColumn = col;
  for (int i = 0; i < l.Z; ++i) {
    // Zones can differ in width because their bits differ, so each start is stored instead of
    // calculated.
    l.zoneStarts.push_back(col);
    col += ShownCount(kZoneColumns, l.zoneBits[i]);
    estimate += ShownEstimate(kZoneColumns, l.zoneBits[i]);
  }
  l.interestColumn = col;
  // Interest zones have no option bits, so they are equally wide and zone i starts at
  // interestColumn + interestWidth * i.
  l.interestWidth = ShownCount(kInterestColumns, 0);
  col += l.interestWidth * l.O;
  estimate += l.O * ShownEstimate(kInterestColumns, 0);
  l.columns = col;
  l.estimate = estimate;
  return l;
}

int CResultGrid::SegmentRowsPerTrack(const CPlatformSetting* platform) {
  if (platform == nullptr) return 0;
  // Capped at what the segment analyzer can hold, so row counts and filled rows keep to the same
  // limit.
  return std::min(platform->GetTimeSegmentCount(), CSegmentAnalyzer::kMaxSegments);
}

int CResultGrid::UsedRowCount(const CPlatformSetting* platform, int trackCount) {
  if (platform == nullptr) return 0;
  // A platform without segments still needs one row per track. Ten tracks with three segments take
  // 30 rows after kFirstDataRow; this room is kept even when whole-track rows are shown, and the
  // rest stays blank.
  const int perTrack = std::max(1, SegmentRowsPerTrack(platform));
  return trackCount * perTrack + kFirstDataRow;
}

int CResultGrid::ColumnCountWithoutFiller(const Source& source, bool segments) {
  return Measure(source, segments).columns;
}

int CResultGrid::WidthEstimate(const Source& source, bool segments) {
  return Measure(source, segments).estimate;
}

std::vector<std::string> CResultGrid::ArenaOptionNames(int bits) {
  return OptionTitles(kArenaColumns, bits);
}

std::vector<std::string> CResultGrid::ZoneOptionNames(int bits) {
  return OptionTitles(kZoneColumns, bits);
}

// Throws away all cells and starts again from six columns, so headers and rows have to be laid out
// afterwards. The row count is fixed here from trackCount, which must cover the tracks filled in
// later.
void CResultGrid::Create(const Source& source, int trackCount) {
  const int used = UsedRowCount(source.platform, trackCount);
  // Enough rows to cover the rectangle at 16 per row: a height of 480 gives at least 30, even with
  // few tracks. The used count is kept apart, so the extra rows are not taken for results.
  const int rows = std::max(source.rectHeight / 16, used);
  m_grid.DeleteAllCells();
  m_grid.SetEditable(false);
  m_grid.SetRowCount(rows);
  m_grid.SetUsedRowCount(used);
  m_grid.SetColumnCount(6);
  m_grid.SetFixedRowCount(0);
  m_grid.SetFixedColumnCount(0);
  // The 2 is added to the font's line height; kRowHeight remains the least height when the font is
  // small or its height is not yet set.
  const int rowHeight = std::max(kRowHeight, source.lineHeight + 2);
  const int headerHeight = std::max(kHeaderRowHeight, rowHeight);
  // The column titles of columns 0 to 5 break into two lines ("总路程" over "(mm)").
  const int titleHeight = source.lineHeight > 0 ? 2 * source.lineHeight + 2 : kRowHeight;
  for (int r = 0; r < rows; ++r) {
    m_grid.SetRowHeight(r, r == 0 ? headerHeight : r == 1 ? titleHeight : rowHeight);
    for (int c = 0; c < 6; ++c) {
      GridItem item;
      item.row = r;
      item.col = c;
      item.mask = GVIF_TEXT | GVIF_FORMAT;
      item.nFormat = kWordBreak;
      if (r == 0 && c <= 1) item.strText = kInfoTitles[c];
      // Columns 1 to 3 take titles 2 to 4 of the list, and column 4 gets a title of its own for
      // the track's date.
      if (r == 1 && c >= 1 && c <= 4) item.strText = c == 4 ? "实验日期时间" : kInfoTitles[c + 1];
      m_grid.SetItem(&item);
      if (r == 0) m_grid.SetItemBackColor(r, c, kHeaderColour);
    }
  }
  for (int c = 0; c < 5; ++c) m_grid.SetColumnWidth(c, kInfoWidths[c]);
  // Held at 0 so that a narrow or unset rectangle does not give a negative width.
  m_grid.SetColumnWidth(5, std::max(0, source.rectWidth - 345));
  // Column 0 has one title over both header rows, while the title in column 1 spans columns 1 to 4
  // of row 0 above their own titles.
  m_grid.MergeCells(0, 0, 1, 0);
  m_grid.MergeCells(0, 1, 0, 4);
}

// Writes into rows 0 and 1, so Create must have made them, and leaves the information columns as
// Create set them.
void CResultGrid::BuildColumnHeaders(const Source& source, bool segments) {
  const Layout l = Measure(source, segments);
  int columns = l.columns;
  const int estimate = l.estimate;
  // At a rectangle width of 1000 an estimate of 900 gets a filler 100 wide, while 935 or more gets
  // none, so a filler is wider than 65.
  const bool filler = estimate < source.rectWidth - 65;
  if (filler) ++columns;
  m_grid.SetColumnCount(columns);

  // The cursor shared by the helpers below. Adding a column moves it and opening a group does not,
  // so a group has to be opened before its columns are added.
  int col = l.attributeColumn;
  // A group: row-0 title and colour on its first cell, merged across it.
  auto group = [this](int first, int count, const std::string& title) {
    // An empty group must write nothing, because its first cell belongs to the next group.
    if (count <= 0) return;
    m_grid.SetItemText(0, first, title);
    m_grid.SetItemBackColor(0, first, kHeaderColour);
    if (count > 1) m_grid.MergeCells(0, first, 0, first + count - 1);
  };
  auto column = [this, &col](const std::string& title, int width) {
    m_grid.SetItemText(1, col, title);
    m_grid.SetColumnWidth(col, width);
    ++col;
  };

  static const ResultNameLists kNoLists;
  const ResultNameLists& lists = source.lists ? *source.lists : kNoLists;

  // A table's shown columns, the head's titles and widths with three-point detection.
  auto columnsOf = [&column](const auto& table, int bits, bool head) {
    // The head title and head width are taken together, and only for columns that have one.
    ForShown(table, bits, [&column, head](const auto& c) {
      if (head && c.headTitle != nullptr)
        column(c.headTitle, c.headWidth);
      else
        column(c.title, c.width);
    });
  };

  group(col, l.A, "动物属性");
  for (const std::string& title : lists.attributeTitles) column(title, kAttributeColumn.width);
  if (l.segments) {
    group(col, static_cast<int>(std::size(kSegmentColumns)), "时间分段");
    for (const NamedColumn& c : kSegmentColumns) column(c.title, c.width);
  }
  // The distance between two starts is the number of arena columns shown, so the merged title
  // covers exactly those.
  group(col, l.eventColumn - l.arenaColumn, "总区域");
  columnsOf(kArenaColumns, l.arenaBits, false);
  if (l.E > 0) {
    group(col, l.E + l.K, "手动记录事件");
    for (const std::string& name : lists.eventNames)
      column(name + kEventCountColumn.title, kEventCountColumn.width);
    if (l.K > 0) {
      // The same key order as in Measure, so the number of titles written here equals K.
      for (char key : EnabledKeys(source.platform)) {
        int enabled = 0;
        std::string name, description;
        source.platform->GetEventKeys().GetKey(key, enabled, name, description);
        column(name + kKeyDurationColumn.title, kKeyDurationColumn.width);
      }
    }
  }
  if (l.trigger) {
    // A true trigger flag implies that both the platform and its trigger exist, so neither is
    // tested again.
    group(col, 1, "触发选项:" + source.platform->GetTrigger()->GetEventName());
    column(kTriggerColumn.title, kTriggerColumn.width);
  }
  for (int i = 0; i < l.Z; ++i) {
    // A zone with no shown columns gets no title, and its name does not appear in the grid.
    group(col, ShownCount(kZoneColumns, l.zoneBits[i]), lists.zoneNames[i]);
    columnsOf(kZoneColumns, l.zoneBits[i], false);
  }
  for (int i = 0; i < l.O; ++i) {
    group(col, l.interestWidth, lists.interestNames[i]);
    columnsOf(kInterestColumns, 0, l.threePoint);
  }
  if (filler) {
    m_grid.SetItemText(1, col, "");
    m_grid.SetColumnWidth(col, source.rectWidth - estimate);
  }
}

// Reads the texts already in the grid, so it belongs after the rows are filled. Columns are
// widened and not narrowed, and without a measuring function the widths stay as they are.
void CResultGrid::FitColumnWidths(const Source& source) {
  if (!source.textWidth) return;
  // Both header rows are measured even when no row is used, but no more rows than the grid has: 30
  // rows with 0 used gives 2.
  const int rows = std::min(m_grid.GetRowCount(), std::max(m_grid.GetUsedRowCount(), 2));
  for (int c = 0; c < m_grid.GetColumnCount(); ++c) {
    int needed = m_grid.GetColumnWidth(c);
    for (int r = 0; r < rows; ++r) {
      const CGridCellBase* cell = m_grid.GetCell(r, c);
      // A merged title spans several columns and is not this column's to hold.
      if (cell == nullptr || cell->IsMerged() || cell->IsMergeOwner()) continue;
      const std::string& text = cell->GetText();
      if (!text.empty()) needed = std::max(needed, source.textWidth(text));
    }
    if (needed > m_grid.GetColumnWidth(c)) m_grid.SetColumnWidth(c, needed);
  }
}

void CResultGrid::SetFloat(int row, int col, float value) { m_grid.SetItemFloat(row, col, value); }

int CResultGrid::WriteInformation(const Source& source, int row, const CTrackRecord& track,
                                  int number) {
  m_grid.SetItemInt(row, 0, number);
  m_grid.SetItemText(row, 1, source.experimentName);
  m_grid.SetItemText(row, 2, track.GetMouseName());
  m_grid.SetItemText(row, 3, track.GetTrackName());
  m_grid.SetItemText(row, 4, track.GetTrackDate());
  // Attribute values of the track's animal, when the design still holds it.
  const int titles = source.lists ? static_cast<int>(source.lists->attributeTitles.size()) : 0;
  // An animal missing from the design leaves the attribute cells blank; the rest of the row is
  // still written.
  Animal* animal = nullptr;
  if (source.design != nullptr && source.platform != nullptr &&
      source.design->FindAnimal(track.GetMouseName(), animal) && animal != nullptr) {
    // The title list may be older than the platform, so the smaller count keeps values under
    // existing titles and within existing fields.
    const int fields = std::min(titles, source.platform->GetAnimalFieldCount());
    for (int i = 0; i < fields; ++i) {
      std::string value;
      if (animal->GetFieldValue(i, value)) m_grid.SetItemText(row, 5 + i, value);
    }
  }
  return 5 + titles;
}

namespace {

// Manual events whose start lies strictly between from and to.
void WriteEvents(CGridModel& grid, int row, int col, const std::vector<std::string>& names,
                 const CEventLog* events, const CPlatformSetting* platform, int K, int from,
                 int to) {
  // Without an event log the counts are written as 0, not left blank.
  for (const std::string& name : names)
    grid.SetItemInt(row, col++, events ? events->CountByName(name, from, to) : 0);
  if (K <= 0) return;
  std::vector<float> sums;
  if (events != nullptr && platform != nullptr)
    sums = events->SumDurationsByKey(*platform, from, to);
  // All K cells are written even when fewer sums came back: with K = 3 and two sums, the third
  // shows 0. Sums are matched to the titles by position.
  for (int k = 0; k < K; ++k)
    grid.SetItemFloat(row, col++, k < static_cast<int>(sums.size()) ? sums[k] : 0.0f);
}

}  // namespace

// Takes metrics the analyzer already holds and moves row on by one. The number in column 0 is row
// - 1, so row 2, the first below the two header rows, is number 1.
void CResultGrid::FillTrackRow(const Source& source, int& row, const CTrackRecord& track,
                               const CTrackAnalyzer& analyzer) {
  // Measured without segments, so the headers must have been built that way too, or the values
  // would land under the wrong titles.
  const Layout l = Measure(source, false);
  WriteInformation(source, row, track, row - 1);
  WriteRecord(m_grid, row, l.arenaColumn, kArenaColumns, l.arenaBits, analyzer.GetArenaMetrics());
  // A positive E means source.lists is not null, since null lists are measured as empty.
  if (l.E > 0)
    WriteEvents(m_grid, row, l.eventColumn, source.lists->eventNames, source.events,
                source.platform, l.K, 0, INT_MAX);
  if (l.trigger)
    SetFloat(row, l.triggerColumn, analyzer.GetEventOptionChecker().GetFirstFiringTime());
  // The analyzer may know fewer or more zones than the list; the smaller count keeps both indexes
  // valid, and zones without metrics stay blank.
  const int zones = std::min(l.Z, analyzer.GetZoneCount());
  for (int i = 0; i < zones; ++i)
    WriteRecord(m_grid, row, l.zoneStarts[i], kZoneColumns, l.zoneBits[i],
                analyzer.GetZoneMetrics(i));
  const int interest = std::min(l.O, analyzer.GetInterestAreaCount());
  for (int i = 0; i < interest; ++i)
    WriteRecord(m_grid, row, l.interestColumn + l.interestWidth * i, kInterestColumns, 0,
                analyzer.GetInterestAreaResults(i), l.threePoint);
  ++row;
}

// Expects the segment analyzer to have been run for this track. Writes one row per segment and
// leaves row on the first free one.
void CResultGrid::FillSegmentRows(const Source& source, int& row, const CTrackRecord& track,
                                  const CSegmentAnalyzer& segments) {
  const Layout l = Measure(source, true);
  // Without a segment group there are no columns for the window, so nothing is written and row
  // does not move.
  if (!l.segments) return;
  const int count = std::min(segments.GetSegmentCount(), SegmentRowsPerTrack(source.platform));
  for (int s = 0; s < count; ++s, ++row) {
    WriteInformation(source, row, track, row - 1);
    const SegmentWindow& window = segments.GetSegment(s);
    m_grid.SetItemText(row, l.segmentColumn, window.name);
    m_grid.SetItemInt(row, l.segmentColumn + 1, window.start);
    m_grid.SetItemInt(row, l.segmentColumn + 2, window.end);
    WriteRecord(m_grid, row, l.arenaColumn, kArenaColumns, l.arenaBits,
                segments.GetArenaMetrics(s));
    if (l.E > 0)
      WriteEvents(m_grid, row, l.eventColumn, source.lists->eventNames, source.events,
                  source.platform, l.K, window.start, window.end);
    // The latency belongs to the track and not to a segment, so it repeats on each of the track's
    // rows.
    if (l.trigger) SetFloat(row, l.triggerColumn, segments.GetTriggerLatency());
    const int zones = std::min(l.Z, segments.GetZoneCount());
    for (int z = 0; z < zones; ++z)
      WriteRecord(m_grid, row, l.zoneStarts[z], kZoneColumns, l.zoneBits[z],
                  segments.GetZoneMetrics(s, z));
    const int interest = std::min(l.O, segments.GetInterestAreaCount());
    for (int i = 0; i < interest; ++i)
      WriteRecord(m_grid, row, l.interestColumn + l.interestWidth * i, kInterestColumns, 0,
                  segments.GetInterestAreaResults(s, i), l.threePoint);
  }
}

void CResultGrid::FillResultRows(const Source& source, bool segments, CTrackManager& tracks,
                                 CTrackPointBuffer& samples, CEventLog& events,
                                 const std::function<void(int, int)>& progress) {
  // The same test as in Measure, so asking for segments on a platform without any falls back to
  // whole-track rows under matching columns.
  const bool bySegment = segments && SegmentRowsPerTrack(source.platform) > 0;
  // Blanking comes first because the writers skip missing values, which would otherwise leave the
  // text of an earlier filling. It also happens when there are no tracks.
  for (int r = kFirstDataRow; r < m_grid.GetRowCount(); ++r)
    for (int c = 0; c < m_grid.GetColumnCount(); ++c) m_grid.SetItemText(r, c, "");
  if (tracks.IsEmpty()) return;
  std::unique_ptr<CSegmentAnalyzer> segmentAnalyzer;
  if (bySegment) {
    // Built once and used again for each track, with SetTrack pointing it at the next one.
    segmentAnalyzer = std::make_unique<CSegmentAnalyzer>(source.platform, samples);
    segmentAnalyzer->Build();
  }
  // A copy, so the event log can be attached without changing the caller's Source.
  Source withEvents = source;
  withEvents.events = &events;
  int row = kFirstDataRow;
  const int total = tracks.GetTrackCount();
  int done = 0;
  // Uses the manager's own cursor, so the current track is a different one after the filling.
  for (bool on = tracks.MoveFirst(); on; on = tracks.MoveNext()) {
    CTrackRecord* record = nullptr;
    CTrackAnalyzer* analyzer = nullptr;
    // A track without data takes no row, so the numbering has no gaps; it still counts towards
    // progress.
    if (tracks.GetCurrent(record, analyzer) && record->HasData) {
      if (bySegment) {
        // Points and events are loaded before the analyzer runs over them, and the points are
        // dropped once the rows are written so they do not mix with the next track's.
        tracks.LoadTrackPoints(*record);
        tracks.LoadTrackEvents(*record);
        segmentAnalyzer->SetTrack(record, analyzer);
        segmentAnalyzer->Run();
        FillSegmentRows(withEvents, row, *record, *segmentAnalyzer);
        samples.Clear();
      } else {
        // No points are loaded here, because a whole-track row reads the metrics kept in the
        // analyzer; events are needed for the counts and durations.
        tracks.LoadTrackEvents(*record);
        FillTrackRow(withEvents, row, *record, *analyzer);
      }
      // Emptied after each track so that its events are not counted in the next track's rows.
      events.Clear();
    }
    if (progress) progress(++done, total);
  }
}

}  // namespace kestrova
