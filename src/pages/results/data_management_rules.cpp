/*
 * Fills the result grid's model and guards the commands that change it, without touching a widget.
 * Each operation takes a snapshot of its inputs with MakeSource, lets the layout create the rows
 * and column headers, fills the rows and fits the column widths last, since these depend on the
 * texts. m_lists holds the names and m_options the chosen bits, zone by zone in the same order;
 * m_bSegments remembers whether the grid has segment rows. Progress goes to the main frame, and
 * the pump lets the window repaint during long loops.
 */
#include "pages/results/data_management_rules.h"

#include <algorithm>

#include "core/analysis/segment_analyzer.h"
#include "core/analysis/track_analyzer.h"
#include "core/model/event_log.h"
#include "core/model/platform_setting.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"
#include "core/platform/number_text.h"
#include "core/platform/prompt.h"
#include "core/platform/window_messages.h"
#include "core/storage/experiment.h"
#include "core/storage/experiment_file.h"
#include "core/storage/unsaved_platform.h"
#include "core/tracks/track_manager.h"
#include "pages/results/grid_export.h"
#include "pages/shared/app_context.h"
#include "widgets/controls/grid_model.h"

namespace kestrova {

CDataManagementRules::CDataManagementRules(CAppContext& context, CGridModel& grid)
    : m_context(context), m_grid(grid), m_layout(grid) {}

void CDataManagementRules::SetGridRect(int width, int height) {
  m_nWidth = width;
  m_nHeight = height;
}

// The source points into this object and the context and owns neither, so it is meant for one
// operation, not for keeping. Parts the context lacks stay null, and the size is the one last
// given to SetGridRect.
CResultGrid::Source CDataManagementRules::MakeSource() const {
  CResultGrid::Source source;
  source.platform = m_context.m_pPlatformSetting.get();
  source.design = m_context.m_pExperimentDesign.get();
  source.events = m_context.m_pEventLog.get();
  if (m_context.m_pExperiment) source.experimentName = m_context.m_pExperiment->GetName();
  source.lists = &m_lists;
  source.options = &m_options;
  source.rectWidth = m_nWidth;
  source.rectHeight = m_nHeight;
  source.lineHeight = m_nLineHeight;
  source.textWidth = m_textWidth;
  return source;
}

// Makes the rows without the metric columns, which BuildColumnHeaders adds in a rebuild; with no
// track manager the track count is 0.
void CDataManagementRules::CreateGrid() {
  m_bSegments = false;
  const CResultGrid::Source source = MakeSource();
  m_layout.Create(source,
                  m_context.m_pTrackManager ? m_context.m_pTrackManager->GetTrackCount() : 0);
  m_layout.FitColumnWidths(source);
}

void CDataManagementRules::Rebuild(bool segments) { Rebuild(segments, false); }

void CDataManagementRules::Rebuild(bool segments, bool showProgress) {
  const CResultGrid::Source source = MakeSource();
  const CPlatformSetting* platform = source.platform;
  // A request for segments is dropped when the platform yields no segment rows. The check below
  // uses platform directly, so SegmentRowsPerTrack must not be positive for a null platform.
  m_bSegments = segments && CResultGrid::SegmentRowsPerTrack(platform) > 0;
  if (m_bSegments && platform->GetTimeSegmentCount() > CSegmentAnalyzer::kMaxSegments &&
      m_context.m_pPrompt)
    m_context.m_pPrompt->MessageBox(
        "平台有" + FormatInt(platform->GetTimeSegmentCount()) + "个时间分段,只分析并显示前10个",
        "提示", MB_OK | MB_ICONINFORMATION);
  const int tracks = m_context.m_pTrackManager ? m_context.m_pTrackManager->GetTrackCount() : 0;
  m_layout.Create(source, tracks);
  m_layout.BuildColumnHeaders(source, m_bSegments);
  // Without tracks, samples or events the headers still appear, fitted, above empty rows.
  if (!m_context.m_pTrackManager || !m_context.m_pTrackPointBuffer || !m_context.m_pEventLog) {
    m_layout.FitColumnWidths(source);
    return;
  }
  // Segment rows mean running every track's samples again: tracks done out of
  // tracks, with the window kept painting.
  const bool progress = showProgress && !m_context.m_pTrackManager->IsEmpty();
  if (progress) Progress(0);
  m_layout.FillResultRows(source, m_bSegments, *m_context.m_pTrackManager,
                          *m_context.m_pTrackPointBuffer, *m_context.m_pEventLog,
                          [this, progress](int done, int total) {
                            // A total of 0 would divide by zero. Integer division rounds down: 3
                            // of 8 tracks shows 37.
                            if (!progress || total <= 0) return;
                            Progress(done * 100 / total);
                            if (m_pump) m_pump();
                          });
  m_layout.FitColumnWidths(source);
  // Sets the bar back to 0, its resting state, once the work is done.
  if (progress) Progress(0);
}

void CDataManagementRules::RebuildWithPlatformSegments() {
  Rebuild(CResultGrid::SegmentRowsPerTrack(m_context.m_pPlatformSetting.get()) > 0);
}

// True means refused. Either flag is enough, and without a prompt the refusal is silent.
bool CDataManagementRules::RefuseWhileTestRuns() const {
  if (!m_context.m_bTestRunning && !m_context.m_bAcquisitionBusy) return false;
  if (m_context.m_pPrompt)
    m_context.m_pPrompt->MessageBox(kTestRunningText, kRefreshCaption, MB_OK | MB_ICONWARNING);
  return true;
}

void CDataManagementRules::Progress(int percent) const {
  if (m_context.m_pMainFrame)
    m_context.m_pMainFrame->OnMessage(WM_PROGRESS, static_cast<WPARAM>(percent), 0);
}

// The options are set first because both KeepChoice and the rebuild read them. A failed save is
// reported but does not hold back the rebuild, so the grid shows the choice anyway.
bool CDataManagementRules::Apply(int arenaBits, std::vector<int> zoneBits) {
  if (RefuseWhileTestRuns()) return false;
  m_options.arenaBits = arenaBits;
  m_options.zoneBits = std::move(zoneBits);
  KeepChoice();
  RebuildWithPlatformSegments();
  return true;
}

// Stores zones by name, not by place, so the choice survives a changed zone order. Zones without
// options are left out and read back as 0: names "inner", "outer" with bits 0, 5 store just
// "outer" with 5.
void CDataManagementRules::KeepChoice() const {
  if (!m_context.m_pExperimentFile) return;
  MetricChoice choice;
  choice.arenaBits = m_options.arenaBits;
  // The tree's zone nodes are the zone list's names, in its order.
  const std::size_t zones = std::min(m_options.zoneBits.size(), m_lists.zoneNames.size());
  for (std::size_t i = 0; i < zones; ++i)
    if (m_options.zoneBits[i] != 0)
      choice.zones.emplace_back(m_lists.zoneNames[i], m_options.zoneBits[i]);
  if (!m_context.m_pExperimentFile->WriteMetricChoice(std::move(choice)) && m_context.m_pPrompt)
    m_context.m_pPrompt->MessageBox("指标选择未能保存到实验文件,下次打开实验时需重新选择:\n" +
                                        m_context.m_pExperimentFile->GetLastError(),
                                    kRefreshCaption, MB_OK | MB_ICONWARNING);
}

// Turns the stored names back into list order: "outer" with 5 against the names "inner", "outer"
// gives 0, 5. The first entry of a name wins, and stored zones no longer in the list are ignored.
// The zone names must be loaded before this. With no stored choice the present options stay.
void CDataManagementRules::ExperimentOpened() {
  const MetricChoice* choice =
      m_context.m_pExperimentFile ? m_context.m_pExperimentFile->GetMetricChoice() : nullptr;
  if (choice != nullptr) {
    m_options.arenaBits = choice->arenaBits;
    m_options.zoneBits.clear();
    for (const std::string& name : m_lists.zoneNames) {
      int bits = 0;
      for (const auto& [zone, chosen] : choice->zones) {
        if (zone != name) continue;
        bits = chosen;
        break;
      }
      m_options.zoneBits.push_back(bits);
    }
  }
  Rebuild(false);
}

// Every question comes before the first change, so a false result leaves the grid as it was.
// Without a prompt nobody can confirm, so nothing is refreshed.
bool CDataManagementRules::Refresh() {
  if (RefuseWhileTestRuns()) return false;
  if (m_context.m_pPrompt == nullptr ||
      m_context.m_pPrompt->MessageBox("是否刷新指标?", kRefreshCaption,
                                      MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  if (!PlatformSavedForRefresh()) return false;
  const CResultGrid::Source source = MakeSource();
  const int count = m_context.m_pTrackManager ? m_context.m_pTrackManager->GetTrackCount() : 0;
  m_bSegments = false;
  m_layout.Create(source, count);
  m_layout.BuildColumnHeaders(source, false);
  if (!m_context.m_pTrackManager || m_context.m_pTrackManager->IsEmpty() ||
      !m_context.m_pTrackPointBuffer || !m_context.m_pEventLog) {
    m_layout.FitColumnWidths(source);
    // True although nothing was measured: the grid has been remade and must be redrawn.
    return true;
  }
  // Without a platform there is nothing to measure against; stored metrics stay.
  if (source.platform != nullptr) {
    Progress(0);
    const bool stored = m_context.m_pTrackManager->RefreshTracks([this](int done, int total) {
      Progress(done * 100 / total);
      if (m_pump) m_pump();
    });
    // A failed store is reported but does not end the refresh; the rows are filled and the tracks
    // marked modified all the same.
    if (!stored && m_context.m_pPrompt)
      m_context.m_pPrompt->MessageBox(kStoreFailedText, kRefreshCaption, MB_OK | MB_ICONERROR);
    Progress(0);
    m_context.m_nModifiedFlags |= kModifiedTracks;
  }
  // Has to follow RefreshTracks, so that the rows show the new metrics and not the ones from
  // before.
  m_layout.FillResultRows(source, false, *m_context.m_pTrackManager, *m_context.m_pTrackPointBuffer,
                          *m_context.m_pEventLog);
  m_layout.FitColumnWidths(source);
  return true;
}

// True lets the refresh go on. With one of these four parts missing there is nothing to ask or
// save, so it does not stand in the way.
bool CDataManagementRules::PlatformSavedForRefresh() const {
  if (!m_context.m_pPlatformSetting || !m_context.m_pPlatformStore || !m_context.m_pTrackManager ||
      !m_context.m_pPrompt)
    return true;
  // Only tested tracks get metrics stored; without one there is nothing to keep true.
  bool tested = false;
  // Stops at the first track with data. This moves the track manager's current position, even
  // though the method is const.
  for (bool on = m_context.m_pTrackManager->MoveFirst(); on && !tested;
       on = m_context.m_pTrackManager->MoveNext()) {
    CTrackRecord* record = nullptr;
    CTrackAnalyzer* analyzer = nullptr;
    tested = m_context.m_pTrackManager->GetCurrent(record, analyzer) && record->HasData;
  }
  // The save question comes up only when a tested track exists; its answer decides whether Refresh
  // continues.
  return !tested ||
         CUnsavedPlatform::SaveBefore(kRefreshCaption, *m_context.m_pPlatformSetting,
                                      *m_context.m_pPlatformStore, m_context.m_dwPlatformDirty,
                                      *m_context.m_pPrompt, m_context.m_pExperiment.get());
}

// Loads the names before the rebuild that shows them. The result tells the page whether the zone
// names were among them, so that its tree has to be built again.
bool CDataManagementRules::DesignListsChanged(int which) {
  m_lists.Load(m_context.m_pPlatformSetting.get(), which);
  Rebuild(false);
  return which == ResultNameLists::kZones || which == ResultNameLists::kAll;
}

// Differs from RebuildWithPlatformSegments in showing progress and running the pump.
void CDataManagementRules::TimeSegmentsChanged() {
  Rebuild(CResultGrid::SegmentRowsPerTrack(m_context.m_pPlatformSetting.get()) > 0, true);
}

bool CDataManagementRules::Filter(const std::vector<std::string>& chosen) {
  if (RefuseWhileTestRuns()) return false;
  const CResultGrid::Source source = MakeSource();
  // Whole-track rows need the columns without the segment group.
  if (m_bSegments) {
    m_bSegments = false;
    m_layout.Create(source,
                    m_context.m_pTrackManager ? m_context.m_pTrackManager->GetTrackCount() : 0);
    m_layout.BuildColumnHeaders(source, false);
  }
  // Blanks the data rows but keeps their number, so rows not filled below stay empty and the grid
  // does not shrink to the chosen tracks.
  for (int r = CResultGrid::kFirstDataRow; r < m_grid.GetRowCount(); ++r)
    for (int c = 0; c < m_grid.GetColumnCount(); ++c) m_grid.SetItemText(r, c, "");
  if (chosen.empty() || !m_context.m_pTrackManager || m_context.m_pTrackManager->IsEmpty() ||
      !m_context.m_pEventLog) {
    m_layout.FitColumnWidths(source);
    return true;
  }
  CResultGrid::Source withEvents = source;
  withEvents.events = m_context.m_pEventLog.get();
  int row = CResultGrid::kFirstDataRow;
  for (bool on = m_context.m_pTrackManager->MoveFirst(); on;
       on = m_context.m_pTrackManager->MoveNext()) {
    CTrackRecord* record = nullptr;
    CTrackAnalyzer* analyzer = nullptr;
    if (!m_context.m_pTrackManager->GetCurrent(record, analyzer) || !record->HasData) continue;
    // Tracks are matched by name, so two tracks of the same name are both shown. Untested ones
    // were passed over above, even if chosen.
    if (std::find(chosen.begin(), chosen.end(), record->GetTrackName()) == chosen.end()) continue;
    m_context.m_pTrackManager->LoadTrackEvents(*record);
    m_layout.FillTrackRow(withEvents, row, *record, *analyzer);
    // The event log is shared: it is emptied after each row so that one track's events are not
    // counted for the next.
    m_context.m_pEventLog->Clear();
  }
  m_layout.FitColumnWidths(source);
  return true;
}

// Writes the grid as it stands, so after Filter just the filtered rows carry data. Without a
// prompt nothing is exported.
void CDataManagementRules::Export(const std::string& path) {
  if (m_context.m_pPrompt) CGridExport::ExportGridToExcel(m_grid, path, *m_context.m_pPrompt);
}

}  // namespace kestrova
