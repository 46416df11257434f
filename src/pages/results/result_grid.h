// The result grid's columns and rows, laid into a grid table without a window:
// rows 0 and 1 are the group and column titles, data rows start at row 2, one
// per track with data or one per track and time segment. The export writes
// exactly these cells, so every text and number form here is the workbook's.
//
// Column groups from column 5: attributes, time segments (with the segment
// flag), 总区域, manual events (when any), the trigger (when the platform has
// one), one group per zone, one per interest zone, and a filler column when the
// width estimate leaves room. The arena, zone and interest columns are the rows
// of the tables in model/result_column.h; with today's tables the count is
//   N = 9 + A + E + 6Z + 8O + P + K + Q (+1 trigger, +3 segments, +1 filler)
// A attributes, E event names, Z zones, O interest zones, P arena option
// titles, K enabled keys (with arena bit 2 and events shown), Q the zone option
// titles of the zones that exist.
//
// Without a platform the layout is centre detection, no trigger, no keys, no
// segments and no rows in use; the platform is never read then.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/model/result_column.h"
#include "core/platform/win_types.h"

namespace kestrova {

class CEventLog;
class CExperimentDesign;
class CGridModel;
class CPlatformSetting;
class CSegmentAnalyzer;
class CTrackAnalyzer;
class CTrackManager;
class CTrackPointBuffer;
class CTrackRecord;

// The page's four name lists, read from the platform.
struct ResultNameLists {
  enum : int { kZones = 0, kInterestZones = 1, kEvents = 2, kAttributes = 3, kAll = -1 };

  std::vector<std::string> attributeTitles;
  std::vector<std::string> eventNames;
  std::vector<std::string> zoneNames;  // priority zones, then general zones
  std::vector<std::string> interestNames;

  // Reloads one list (or all with kAll); any other value reloads nothing.
  // Without a platform the lists it reloads are empty.
  void Load(const CPlatformSetting* platform, int which);
};

// The chosen optional metrics; the bits are the options of the column tables.
struct ResultOptions {
  enum : int { kArenaMaxSpeed = 0x1, kArenaStillRate = 0x2, kArenaEventDurations = 0x4 };
  int arenaBits = 0;
  std::vector<int> zoneBits;  // per zone node, bit i the i-th option
};

class CResultGrid {
 public:
  static constexpr COLORREF kHeaderColour = RGB(180, 255, 180);
  static constexpr int kFirstDataRow = 2;
  static constexpr int kHeaderRowHeight = 23;
  static constexpr int kRowHeight = 15;
  // Stored visit times that mean no visit closed.
  static constexpr float kNoLongestVisit = ::kestrova::kNoLongestVisit;
  static constexpr float kNoShortestVisit = ::kestrova::kNoShortestVisit;

  // What the layout reads; the pointers are not owned and may be null.
  struct Source {
    const CPlatformSetting* platform = nullptr;
    CExperimentDesign* design = nullptr;
    const CEventLog* events = nullptr;
    std::string experimentName;
    const ResultNameLists* lists = nullptr;
    const ResultOptions* options = nullptr;
    int rectWidth = 0;  // the grid's rectangle on the page
    int rectHeight = 0;
    // The grid font's line height: rows are made at least this tall (plus the
    // grid line) and the column titles two lines, so no text is cut; 0 keeps
    // the heights of 23 and 15.
    int lineHeight = 0;
    // The width a cell needs to show a text on one line in the grid's font,
    // margins and grid line included; null keeps the given widths.
    std::function<int(const std::string&)> textWidth;
  };

  explicit CResultGrid(CGridModel& grid) : m_grid(grid) {}

  // Empties the grid and makes the six information columns with an empty
  // data area; trackCount is the number of tracks with or without data.
  void Create(const Source& source, int trackCount);
  // Sets the column count and writes every group's widths and titles.
  void BuildColumnHeaders(const Source& source, bool segments);
  // Empties the data rows and fills one row per track with data (or per track
  // and segment) in the manager's listing order. With segments each track's
  // samples and events are loaded and the buffers emptied again. progress,
  // when given, hears (tracks done, tracks) after every track.
  void FillResultRows(const Source& source, bool segments, CTrackManager& tracks,
                      CTrackPointBuffer& samples, CEventLog& events,
                      const std::function<void(int, int)>& progress = {});
  // One whole-track row at row, which advances by one.
  void FillTrackRow(const Source& source, int& row, const CTrackRecord& track,
                    const CTrackAnalyzer& analyzer);
  // One row per analysed segment; row advances by their number.
  void FillSegmentRows(const Source& source, int& row, const CTrackRecord& track,
                       const CSegmentAnalyzer& segments);

  // Widens every column whose texts (unmerged cells of the rows in use) need
  // more than its width; the given widths stay the least. Names such as
  // "control-动物 1" would otherwise break and lose their last line.
  void FitColumnWidths(const Source& source);

  static std::vector<std::string> ArenaOptionNames(int bits);
  static std::vector<std::string> ZoneOptionNames(int bits);

  // The segments laid out: the platform's, at most the analysed ten.
  static int SegmentRowsPerTrack(const CPlatformSetting* platform);
  // The rows in use: tracks x segments (1 without) + 2, 0 without a platform.
  static int UsedRowCount(const CPlatformSetting* platform, int trackCount);
  // The column count of a layout and the width estimate the filler rule uses.
  static int ColumnCountWithoutFiller(const Source& source, bool segments);
  static int WidthEstimate(const Source& source, bool segments);

 private:
  struct Layout;
  static Layout Measure(const Source& source, bool segments);
  int WriteInformation(const Source& source, int row, const CTrackRecord& track, int number);
  void SetFloat(int row, int col, float value);

  CGridModel& m_grid;
};

}  // namespace kestrova
