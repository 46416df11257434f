// What the results page does, without its window: the name lists and option
// bits it keeps, the rebuilds each message asks for, apply, refresh, the track
// filter and the export, with their refusals. It works on the page's grid
// table and reads the shared objects of the context it is handed.
//
// A rebuild is always: the grid made again, the columns laid out, the rows
// filled. Segment rows show only after apply or a change of time segments, and
// only when the platform has segments.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pages/results/result_grid.h"

namespace kestrova {

class CAppContext;
class CGridModel;

class CDataManagementRules {
 public:
  static constexpr const char* kRefreshCaption = "刷新指标";
  static constexpr const char* kTestRunningText = "正在采集分析数据,此时不能刷新指标";
  static constexpr const char* kStoreFailedText = "更新轨迹记录异常";

  CDataManagementRules(CAppContext& context, CGridModel& grid);

  // The grid's rectangle on the page; the row count and filler follow it.
  void SetGridRect(int width, int height);
  // The line height of the grid's font; rows are made tall enough for it.
  void SetLineHeight(int height) { m_nLineHeight = height; }
  // The width a cell needs for a text in the grid's font; columns widen to it.
  void SetTextWidth(std::function<int(const std::string&)> width) {
    m_textWidth = std::move(width);
  }
  // Called between the tracks of a refresh so the window keeps painting.
  void SetPump(std::function<void()> pump) { m_pump = std::move(pump); }

  // The grid alone: the six information columns and no data, as the page starts.
  void CreateGrid();
  void Rebuild(bool segments);
  // Segments when the platform has any.
  void RebuildWithPlatformSegments();

  // False when refused while a test runs; otherwise the bits are kept (also in
  // the experiment's file, by zone name) and the grid rebuilt with the
  // platform's segments.
  bool Apply(int arenaBits, std::vector<int> zoneBits);
  // An experiment was opened: the metrics chosen for it before are taken back
  // (zones by name, in the current zone order) and the grid rebuilt.
  void ExperimentOpened();
  // Recomputes and stores every track with data, then fills the rows; false
  // when refused or answered No (nothing changes then). Unsaved platform
  // changes are saved first, after a question; declined, nothing is refreshed.
  bool Refresh();
  // Reloads the list(s) named by which and rebuilds without segments; true
  // when the metric tree must be made again with its zones (0 or -1).
  bool DesignListsChanged(int which);
  // Rebuilds with the platform's segments, sending WM_PROGRESS while it fills.
  void TimeSegmentsChanged();
  // Whole-track rows of the chosen tracks under columns without segments;
  // false when refused while a test runs.
  bool Filter(const std::vector<std::string>& chosen);
  void Export(const std::string& path);

  const ResultNameLists& Lists() const { return m_lists; }
  const ResultOptions& Options() const { return m_options; }
  bool ShowsSegments() const { return m_bSegments; }
  CResultGrid::Source MakeSource() const;
  // Shows the refusal and answers true while a test runs.
  bool RefuseWhileTestRuns() const;

 private:
  void Rebuild(bool segments, bool showProgress);
  void Progress(int percent) const;
  // Writes the chosen metrics into the experiment's file; a failure is shown.
  void KeepChoice() const;
  // False when tested tracks would get metrics of a platform the user declined to save.
  bool PlatformSavedForRefresh() const;

  CAppContext& m_context;
  CGridModel& m_grid;
  CResultGrid m_layout;
  ResultNameLists m_lists;
  ResultOptions m_options;
  bool m_bSegments = false;  // the columns now include the segment group
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nLineHeight = 0;
  std::function<void()> m_pump;
  std::function<int(const std::string&)> m_textWidth;
};

}  // namespace kestrova
