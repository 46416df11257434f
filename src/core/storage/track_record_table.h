// The accessor of table TrackRecord: one row per track with its descriptive
// columns and its manual events (EventSet, the event log's INI text), and the
// track's samples (the TrackSet image) in the side table TrackSamples, which
// goes with its row.
//
// The shared sample buffer and event log are passed in by the caller, and only
// when they hold this track's own test: a null buffer or log stores nothing
// of it. Writes run in one transaction (nested in the caller's).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kestrova {

class CAdoConnection;
class CEventLog;
class CTrackPointBuffer;
class CTrackRecord;

class CTrackRecordTable {
 public:
  // How a row read ended: a damaged row lacks a column it must have.
  enum class RowStatus { Found, Missing, Damaged, Failed };

  explicit CTrackRecordTable(CAdoConnection& connection);

  // A new row; its samples and events only when the track has data and they
  // are not empty. The new row's id into id. "保存轨迹数据异常".
  bool InsertTrackRecord(const CTrackRecord& track, const CTrackPointBuffer* samples,
                         const CEventLog* events, int& id);
  // What the buffers given to an update hold: the metrics of the stored test
  // again (a refresh or rename, which may hold only the samples it loaded) or
  // a new test of the track (a re-test, by hand or in a batch).
  enum class UpdateKind { SameTest, NewTest };

  // Refused at once for a track without data. Rewrites the row of the
  // track's id; an empty date, and a recording name while VideoRecord is 0,
  // leave the stored value. An empty sample buffer or event log leaves the
  // stored samples or EventSet for SameTest; for NewTest they are the new
  // test's: an empty log empties EventSet and an empty buffer stores no
  // samples (the track stays tested), so nothing of the earlier test is
  // shown with the new one. False when no row has the id. "更新轨迹记录异常".
  bool UpdateTrackRecord(const CTrackRecord& track, const CTrackPointBuffer* samples,
                         const CEventLog* events, UpdateKind kind = UpdateKind::SameTest);
  // A new record from the row of the id (the caller sets its id); has data
  // when samples are stored, which are not loaded. False when no row has the
  // id; "读取轨迹参数异常" when a required column is NULL.
  bool ReadTrackRecord(int id, std::unique_ptr<CTrackRecord>& out, RowStatus* status = nullptr);
  // Replaces the buffer's samples by the stored ones and marks the track as
  // having data. False when none are stored; damaged samples are refused with
  // "读取轨迹坐标异常" and the buffer keeps what it held.
  bool LoadTrackSet(CTrackRecord& track, CTrackPointBuffer& samples);
  // The stored image of the samples, refused as LoadTrackSet refuses it, for
  // a caller that decodes it elsewhere (on another thread).
  bool ReadTrackSetImage(const CTrackRecord& track, std::vector<std::uint8_t>& image);
  // Replaces the log by the stored events (none stored: an empty log). False
  // when no row has the id; "读取事件坐标集合异常" for a damaged text.
  bool LoadEventSet(const CTrackRecord& track, CEventLog& events);
  // The row and its samples. False when no row has the id. "删除轨迹数据异常".
  bool DeleteTrackRecord(int id);
  // "更新平台名称异常".
  bool UpdatePlatformName(const CTrackRecord& track, std::string_view name);
  // Whether some row names the platform, byte for byte. "读取平台轨迹异常".
  bool PlatformHasTracks(std::string_view name);

 private:
  // 1 when the row of the id exists, 0 when not, -1 on a database error.
  int RowExists(int id, const char* message);
  bool WriteSamples(int id, const CTrackPointBuffer& samples, const char* message);

  CAdoConnection& m_connection;
};

}  // namespace kestrova
