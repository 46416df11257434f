/*
 * Stores the metrics of a track as one row for the arena and one for each zone, and brings them
 * back into a TrackMetrics. Insert fixes the row order, arena first and then the zones by index;
 * Update and Read go through the rows by TrackAnalyzeID and let CRecordMatcher pair each with its
 * record. BindRecord and ReadRecord both follow the column order of kMetricList, so a change to
 * that list must be made in them and in the SQL of Insert and Update too.
 */
#include "core/storage/track_analyze_table.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/model/track_metrics.h"
#include "core/model/zone_metrics.h"
#include "core/storage/ado_connection.h"
#include "core/storage/statement.h"
#include "core/storage/statement_steps.h"
#include "core/storage/transaction.h"

namespace kestrova {

namespace {

constexpr std::string_view kTable = "TrackAnalyze";
constexpr const char* kInsertFailed = "保存指标异常";
constexpr const char* kUpdateFailed = "更新指标异常";
constexpr const char* kReadFailed = "读取指标异常";
constexpr const char* kDeleteFailed = "删除指标异常";

// The sixteen metric columns in table order; ?2 .. ?18 with ZoneName as ?2.
constexpr const char* kMetricList =
    "ZoneName, Duration, Distance, Visits, Latency, Speed, Immobility, MaxSpeed, DistanceRate, "
    "DurationRate, StillDurationRate, MaxVisitDuration, MinVisitDuration, FirstLeaveTime, "
    "LatencyDistance, StruggleDuration, SwimmingDuration";

// Binds ZoneName and the metrics from parameter first on.
void BindRecord(CStatement& s, int first, const ZoneMetrics& m) {
  // With first = 2 the last bind is parameter 18, which both the INSERT and the UPDATE expect; ?1
  // is left to the caller, the track's id in one and the row's id in the other.
  s.BindText(first, m.GetName())
      .BindFloat(first + 1, m.Duration)
      .BindFloat(first + 2, m.Distance)
      .BindInt(first + 3, m.Visits)
      .BindFloat(first + 4, m.Latency)
      .BindFloat(first + 5, m.Speed)
      .BindFloat(first + 6, m.Immobility)
      .BindFloat(first + 7, m.MaxSpeed)
      .BindFloat(first + 8, m.DistanceRate)
      .BindFloat(first + 9, m.DurationRate)
      .BindFloat(first + 10, m.StillDurationRate)
      .BindFloat(first + 11, m.MaxVisitDuration)
      .BindFloat(first + 12, m.MinVisitDuration)
      .BindFloat(first + 13, m.FirstLeaveTime)
      .BindFloat(first + 14, m.LatencyDistance)
      .BindFloat(first + 15, m.StruggleDuration)
      .BindFloat(first + 16, m.SwimmingDuration);
}

float FloatAt(const CStatement& s, int column) {
  return s.IsNull(column) ? 0.0f : s.GetFloat(column);
}

// The record of the current row of a SELECT of kMetricList, all zero but the
// stored fields (a NULL metric reads as 0); false when ZoneName is NULL.
bool ReadRecord(const CStatement& s, ZoneMetrics& m) {
  // Clears the fields that have no column as well, and does so before the NULL test, so m is
  // zeroed even when false is returned. This holds only while ZoneMetrics is a plain struct that
  // owns nothing.
  std::memset(&m, 0, sizeof m);
  if (s.IsNull(0)) return false;
  m.SetName(s.GetText(0));
  m.Duration = FloatAt(s, 1);
  m.Distance = FloatAt(s, 2);
  // Visits is a 32-bit field, so a larger stored number is held at the limit instead of wrapping:
  // 3000000000 reads as 2147483647.
  m.Visits =
      s.IsNull(3)
          ? 0
          : static_cast<std::int32_t>(std::clamp<long long>(s.GetInt(3), INT32_MIN, INT32_MAX));
  m.Latency = FloatAt(s, 4);
  m.Speed = FloatAt(s, 5);
  m.Immobility = FloatAt(s, 6);
  m.MaxSpeed = FloatAt(s, 7);
  m.DistanceRate = FloatAt(s, 8);
  m.DurationRate = FloatAt(s, 9);
  m.StillDurationRate = FloatAt(s, 10);
  m.MaxVisitDuration = FloatAt(s, 11);
  m.MinVisitDuration = FloatAt(s, 12);
  m.FirstLeaveTime = FloatAt(s, 13);
  m.LatencyDistance = FloatAt(s, 14);
  m.StruggleDuration = FloatAt(s, 15);
  m.SwimmingDuration = FloatAt(s, 16);
  return true;
}

// Zones may share a name (subdivision cells), so a row is matched by its name
// and its place among the rows of that name: rows are written arena first,
// then zone by zone, so the n-th row of a name belongs to the n-th record of
// it in that order. Answers the zone index, kArenaRecord, or kNoRecord.
constexpr int kArenaRecord = -1;
// Both marks are negative, so neither can be taken for a zone index.
constexpr int kNoRecord = -2;

// Counts the rows already seen of each name, so use a new matcher for each pass and feed it the
// rows in the order of TrackAnalyzeID. It keeps a reference to the metrics, which must outlive it.
class CRecordMatcher {
 public:
  explicit CRecordMatcher(const TrackMetrics& metrics) : m_metrics(metrics) {}

  int Next(const std::string& zoneName) {
    // The name is passed through a ZoneMetrics so that counting and comparing both use the form a
    // record holds.
    const ZoneMetrics named = ZoneMetrics::Zone(zoneName);
    // n is the number of earlier rows with this name, and so the number of equally named records
    // to pass over.
    int n = m_seen[named.GetName()]++;
    // n drops only when the names agree. With arena A and zones B, B, the rows A, B, B give
    // kArenaRecord, 0 and 1; a third B starts with n = 2, passes both zones and gives kNoRecord.
    if (m_metrics.Arena.HasSameName(named) && n-- == 0) return kArenaRecord;
    for (std::size_t i = 0; i < m_metrics.Zones.size(); ++i) {
      if (m_metrics.Zones[i].HasSameName(named) && n-- == 0) return static_cast<int>(i);
    }
    return kNoRecord;
  }

 private:
  const TrackMetrics& m_metrics;
  std::map<std::string, int> m_seen;
};

}  // namespace

CTrackAnalyzeTable::CTrackAnalyzeTable(CAdoConnection& connection) : m_connection(connection) {}

// Writes all rows in one transaction, committed only after the last of them. It does not look for
// rows the track already has.
bool CTrackAnalyzeTable::Insert(const TrackMetrics& metrics, int trackId) {
  CTransaction transaction(m_connection);
  CStatement s = m_connection.PrepareForTable(
      kTable, std::string("INSERT INTO TrackAnalyze (TrackRecordID, ") + kMetricList +
                  ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
                  "?16, ?17, ?18)");
  if (!s.IsValid()) return false;
  if (!ActiveOrShow(m_connection, transaction, kInsertFailed)) return false;
  const int zones = static_cast<int>(metrics.Zones.size());
  // Index -1 stands for the arena, so three zones make four rows. The zone count is cast to int
  // because -1 compared with an unsigned size would turn into a huge number and the loop would
  // never run.
  for (int i = -1; i < zones; ++i) {
    const ZoneMetrics& m = i < 0 ? metrics.Arena : metrics.Zones[static_cast<std::size_t>(i)];
    // From the second round on the statement has already run, and the engine takes new values only
    // after a reset.
    s.Rewind();
    s.BindInt(1, trackId);
    BindRecord(s, 2, m);
    if (!ExecuteOrShow(m_connection, s, kInsertFailed)) return false;
  }
  return CommitOrShow(m_connection, transaction, kInsertFailed);
}

// Collects the ids of the track's rows with a copy of the record each belongs to, then rewrites
// those rows by id. It adds no rows, so a record without a row is not stored.
bool CTrackAnalyzeTable::Update(const TrackMetrics& metrics, int trackId, bool* missing) {
  if (missing != nullptr) *missing = false;
  CTransaction transaction(m_connection);
  CStatement find = m_connection.PrepareForTable(
      kTable,
      "SELECT TrackAnalyzeID, ZoneName FROM TrackAnalyze WHERE TrackRecordID = ?1 "
      "ORDER BY TrackAnalyzeID");
  if (!find.IsValid()) return false;
  find.BindInt(1, trackId);
  std::vector<std::pair<long long, ZoneMetrics>> rows;
  bool any = false;
  CRecordMatcher matcher(metrics);
  for (;;) {
    const CStatement::Step step = NextOrShow(m_connection, find, kUpdateFailed);
    if (step == CStatement::Step::Done) break;
    if (step == CStatement::Step::Error) return false;
    // Set before any row is skipped, so missing means the track has no rows at all. When rows
    // exist but none matches, nothing is written and the commit decides the result.
    any = true;
    // Rows without a name are passed over before the matcher counts them, as in Read, so both give
    // the same row to the same record.
    if (find.IsNull(1)) continue;
    const int record = matcher.Next(find.GetText(1));
    if (record == kNoRecord) continue;
    rows.emplace_back(find.GetInt(0), record == kArenaRecord
                                          ? metrics.Arena
                                          : metrics.Zones[static_cast<std::size_t>(record)]);
  }
  if (!any) {
    if (missing != nullptr) *missing = true;
    return false;
  }
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "UPDATE TrackAnalyze SET ZoneName = ?2, Duration = ?3, Distance = ?4, Visits = ?5, "
      "Latency = ?6, Speed = ?7, Immobility = ?8, MaxSpeed = ?9, DistanceRate = ?10, "
      "DurationRate = ?11, StillDurationRate = ?12, MaxVisitDuration = ?13, "
      "MinVisitDuration = ?14, FirstLeaveTime = ?15, LatencyDistance = ?16, "
      "StruggleDuration = ?17, SwimmingDuration = ?18 WHERE TrackAnalyzeID = ?1");
  if (!s.IsValid()) return false;
  if (!ActiveOrShow(m_connection, transaction, kUpdateFailed)) return false;
  for (const auto& [rowId, m] : rows) {
    s.Rewind();
    s.BindInt(1, rowId);
    BindRecord(s, 2, m);
    if (!ExecuteOrShow(m_connection, s, kUpdateFailed)) return false;
  }
  return CommitOrShow(m_connection, transaction, kUpdateFailed);
}

// The arena and the zones must already carry their names, as rows are matched against them.
// Records without a row keep their values, rows without a record are ignored, and a track with no
// rows still returns true. After an error midway, the records read so far stay replaced.
bool CTrackAnalyzeTable::Read(TrackMetrics& metrics, int trackId) {
  CStatement s = m_connection.PrepareForTable(
      kTable, std::string("SELECT ") + kMetricList +
                  " FROM TrackAnalyze WHERE TrackRecordID = ?1 ORDER BY TrackAnalyzeID");
  if (!s.IsValid()) return false;
  s.BindInt(1, trackId);
  CRecordMatcher matcher(metrics);
  for (;;) {
    const CStatement::Step step = NextOrShow(m_connection, s, kReadFailed);
    if (step == CStatement::Step::Done) return true;
    if (step == CStatement::Step::Error) return false;
    ZoneMetrics m;
    if (!ReadRecord(s, m)) continue;
    const int record = matcher.Next(m.GetName());
    if (record == kArenaRecord) {
      // The new record has the name it was matched by, so replacing it during the pass does not
      // disturb the matcher's later counts.
      metrics.Arena = m;
    } else if (record != kNoRecord) {
      metrics.Zones[static_cast<std::size_t>(record)] = m;
    }
  }
}

// The int id selects the overload with the numeric key; a track without rows counts as deleted.
bool CTrackAnalyzeTable::DeleteRowsOfTrack(int trackId) {
  return DeleteRowsWhere(m_connection, kTable, "TrackRecordID", trackId, kDeleteFailed);
}

}  // namespace kestrova
