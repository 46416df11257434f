/*
 * Stores, reads, changes and deletes the rows of TrackRecord together with the sample images kept
 * for them in TrackSamples. Insert and update turn a record into column values through the same
 * BindColumns and then write the samples through WriteSamples inside one transaction, so a return
 * before the commit undoes both. Reading is split: ReadTrackRecord builds the record and learns
 * only whether samples exist, while the samples and the event text are fetched by separate calls
 * that use the record's id.
 */
#include "core/storage/track_record_table.h"

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "core/model/event_log.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"
#include "core/platform/number_text.h"
#include "core/storage/ado_connection.h"
#include "core/storage/database_schema.h"
#include "core/storage/row_reader.h"
#include "core/storage/statement.h"
#include "core/storage/statement_steps.h"
#include "core/storage/transaction.h"

namespace kestrova {

namespace {

constexpr std::string_view kTable = "TrackRecord";
constexpr std::string_view kSamplesTable = "TrackSamples";
constexpr const char* kInsertFailed = "保存轨迹数据异常";
constexpr const char* kUpdateFailed = "更新轨迹记录异常";
constexpr const char* kReadFailed = "读取轨迹参数异常";
constexpr const char* kSamplesReadFailed = "读取轨迹坐标异常";
constexpr const char* kSamplesLoadFailed = "读取轨迹坐标集合异常";
constexpr const char* kEventsLoadFailed = "读取事件坐标集合异常";
constexpr const char* kDeleteFailed = "删除轨迹数据异常";
constexpr const char* kRenameFailed = "更新平台名称异常";
constexpr const char* kPlatformTracksFailed = "读取平台轨迹异常";

// Values outside int are pinned to the nearer bound instead of wrapping: 3000000000 becomes
// INT_MAX, 2147483647.
int ClampToInt(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// "%d" of the frame rate for the camera, "%s_%d" of the path and rate for a file.
std::string SourceText(const CTrackRecord& track) {
  if (track.VideoSourceType == 0) return FormatInt(track.FrameRate);
  // The rate goes last because ReadSourceText splits at the last underscore; a path may therefore
  // hold underscores itself.
  return track.GetVideoSourcePath() + "_" + FormatInt(track.FrameRate);
}

// Inverse of SourceText. VideoSourceType must already be set on the track, since it decides how
// the text is read.
void ReadSourceText(const std::string& text, CTrackRecord& track) {
  if (track.VideoSourceType == 0) {
    track.FrameRate = ClampToInt(AtoI(text));
    return;
  }
  // Searching from the end keeps underscores of the path: "a_b.avi_25" gives the path "a_b.avi"
  // and the rate 25.
  const std::size_t cut = text.rfind('_');
  // Without an underscore the whole text counts as the rate and the path is emptied.
  if (cut == std::string::npos) {
    track.SetVideoSourcePath(std::string());
    track.FrameRate = ClampToInt(AtoI(text));
    return;
  }
  track.SetVideoSourcePath(text.substr(0, cut));
  track.FrameRate = ClampToInt(AtoI(std::string_view(text).substr(cut + 1)));
}

// The event log's text when it is to be stored, else nothing (NULL binds).
// False when the log cannot be written as text.
bool EventText(const CTrackRecord& track, const CEventLog* events,
               std::optional<std::string>& text) {
  // An empty optional with a true result means there is nothing to store; false is kept for a log
  // that has events but yields no text.
  text.reset();
  if (!track.HasData || events == nullptr || events->GetCount() == 0) return true;
  text = events->ToIniText();
  return text.has_value();
}

// Also guards the pointer: where this is true, samples may be dereferenced.
bool HasSamplesToStore(const CTrackRecord& track, const CTrackPointBuffer* samples) {
  return track.HasData && samples != nullptr && samples->GetCount() > 0;
}

// An empty optional becomes SQL NULL, which the COALESCE terms of the update read as "keep the
// stored value"; the insert stores the NULL itself.
void BindOptionalText(CStatement& s, int index, const std::optional<std::string>& text) {
  if (text) {
    s.BindText(index, *text);
  } else {
    s.BindNull(index);
  }
}

void BindOptionalBlob(CStatement& s, int index, const std::optional<std::string>& bytes) {
  if (bytes) {
    s.BindBlob(index, *bytes);
  } else {
    s.BindNull(index);
  }
}

// ?2 .. ?11 in column order (the key is ?1 in the update).
void BindColumns(CStatement& s, const CTrackRecord& track,
                 const std::optional<std::string>& events) {
  // An empty date is bound as NULL, so an update does not overwrite a stored date with an empty
  // one.
  const std::optional<std::string> date =
      track.GetTrackDate().empty() ? std::nullopt : std::optional(track.GetTrackDate());
  // The file name counts only while VideoRecord is 1, the same condition under which
  // ReadTrackRecord demands it.
  const std::optional<std::string> recording =
      track.VideoRecord == 1 ? std::optional(track.GetVideoRecordFileName()) : std::nullopt;
  // The numbers must match the ?n of both the insert and the two update texts. The insert has no
  // ?1, so one function can serve all three.
  s.BindText(2, track.GetMouseName())
      .BindInt(3, track.VideoSourceType)
      .BindText(4, SourceText(track))
      .BindText(5, track.GetTrackName());
  BindOptionalText(s, 6, date);
  s.BindText(7, track.GetPlatformName()).BindInt(8, track.VideoRecord);
  // The event text is bound as a blob, and LoadEventSet reads it back as one.
  BindOptionalBlob(s, 9, events);
  BindOptionalText(s, 10, recording);
  s.BindFloat(11, track.TrackDuration);
}

// The stored samples of the track, valid while s lives; empty when there are
// none or the read failed (shown).
std::span<const std::byte> SelectTrackSet(CAdoConnection& connection, CStatement& s, int trackId) {
  // The statement is the caller's, so the bytes returned below outlive this function; a local one
  // would end with it and leave the span dangling.
  s = connection.PrepareForTable(kSamplesTable,
                                 "SELECT TrackSet FROM TrackSamples WHERE TrackRecordID = ?1");
  if (!s.IsValid()) return {};
  s.BindInt(1, trackId);
  // No row and a failed step both give an empty span, which the callers turn into false.
  if (NextOrShow(connection, s, kSamplesLoadFailed) != CStatement::Step::Row) return {};
  return s.GetBlob(0);
}

}  // namespace

CTrackRecordTable::CTrackRecordTable(CAdoConnection& connection) : m_connection(connection) {}

// Opens no transaction of its own: the caller's makes the samples and the TrackRecord row succeed
// or fail together.
bool CTrackRecordTable::WriteSamples(int id, const CTrackPointBuffer& samples,
                                     const char* message) {
  CStatement s = m_connection.PrepareForTable(
      kSamplesTable,
      "INSERT OR REPLACE INTO TrackSamples (TrackRecordID, TrackSet) VALUES (?1, ?2)");
  if (!s.IsValid()) return false;
  // The image is a named local so that the bound bytes still exist when the statement runs.
  const std::vector<std::uint8_t> image = samples.ToTrackSet();
  s.BindInt(1, id).BindBlob(
      2, std::as_bytes(std::span<const std::uint8_t>(image.data(), image.size())));
  return ExecuteOrShow(m_connection, s, message);
}

// The event text is made before the transaction starts, so a log that cannot be written touches no
// row. Every later failure returns with the transaction uncommitted, and its destructor rolls the
// new row back. id is assigned only after the commit, so a failed insert leaves the caller's value
// alone.
bool CTrackRecordTable::InsertTrackRecord(const CTrackRecord& track,
                                          const CTrackPointBuffer* samples, const CEventLog* events,
                                          int& id) {
  std::optional<std::string> eventText;
  if (!EventText(track, events, eventText)) {
    m_connection.ShowError(kInsertFailed);
    return false;
  }
  CTransaction transaction(m_connection);
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "INSERT INTO TrackRecord (MouseName, VideoSourceType, VideoSourcePath, TrackName, "
      "TrackDate, PlatformName, VideoRecord, EventSet, VideoRecordFileName, TrackDuration) "
      "VALUES (?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  if (!s.IsValid()) return false;
  // Without an active savepoint there would be nothing to roll back to, so no row is written
  // before this check.
  if (!ActiveOrShow(m_connection, transaction, kInsertFailed)) return false;
  BindColumns(s, track, eventText);
  if (!ExecuteOrShow(m_connection, s, kInsertFailed)) return false;
  // Taken before the samples are written, because that is an insert too and could change the last
  // inserted id.
  const long long newId = m_connection.LastInsertId();
  // The model holds ids as int; a row whose id does not fit is refused here and rolled back,
  // rather than stored under an id that the cast would alter.
  if (newId <= 0 || newId > INT_MAX) {
    m_connection.ShowError(kInsertFailed);
    return false;
  }
  if (HasSamplesToStore(track, samples) &&
      !WriteSamples(static_cast<int>(newId), *samples, kInsertFailed)) {
    return false;
  }
  if (!CommitOrShow(m_connection, transaction, kInsertFailed)) return false;
  id = static_cast<int>(newId);
  return true;
}

// The callers compare with 1, so a missing row and a database error both stop them.
int CTrackRecordTable::RowExists(int id, const char* message) {
  CStatement s =
      m_connection.PrepareForTable(kTable, "SELECT 1 FROM TrackRecord WHERE TrackRecordID = ?1");
  if (!s.IsValid()) return -1;
  s.BindInt(1, id);
  const CStatement::Step step = NextOrShow(m_connection, s, message);
  if (step == CStatement::Step::Error) return -1;
  return step == CStatement::Step::Row ? 1 : 0;
}

// Both kinds of update rewrite the descriptive columns; they differ in what an empty log or buffer
// does to the stored events and samples.
bool CTrackRecordTable::UpdateTrackRecord(const CTrackRecord& track,
                                          const CTrackPointBuffer* samples, const CEventLog* events,
                                          UpdateKind kind) {
  if (!track.HasData) return false;
  std::optional<std::string> eventText;
  if (!EventText(track, events, eventText)) {
    m_connection.ShowError(kUpdateFailed);
    return false;
  }
  CTransaction transaction(m_connection);
  // An UPDATE that matches no row still succeeds in SQLite, so the row's existence is tested
  // first. This also keeps samples from being written for an id without a row.
  if (RowExists(track.TrackRecordID, kUpdateFailed) != 1) return false;
  // A null log or buffer is not this track's test: it leaves the column either way.
  const bool newTest = kind == UpdateKind::NewTest;
  // The texts differ only in EventSet. With an empty log ?9 is NULL: the first text then clears
  // the column, while COALESCE in the second keeps the stored events.
  CStatement s = m_connection.PrepareForTable(
      kTable, newTest && events != nullptr
                  ? "UPDATE TrackRecord SET MouseName = ?2, VideoSourceType = ?3, "
                    "VideoSourcePath = ?4, TrackName = ?5, TrackDate = COALESCE(?6, TrackDate), "
                    "PlatformName = ?7, VideoRecord = ?8, EventSet = ?9, "
                    "VideoRecordFileName = COALESCE(?10, VideoRecordFileName), "
                    "TrackDuration = ?11 WHERE TrackRecordID = ?1"
                  : "UPDATE TrackRecord SET MouseName = ?2, VideoSourceType = ?3, "
                    "VideoSourcePath = ?4, TrackName = ?5, TrackDate = COALESCE(?6, TrackDate), "
                    "PlatformName = ?7, VideoRecord = ?8, EventSet = COALESCE(?9, EventSet), "
                    "VideoRecordFileName = COALESCE(?10, VideoRecordFileName), "
                    "TrackDuration = ?11 WHERE TrackRecordID = ?1");
  if (!s.IsValid()) return false;
  if (!ActiveOrShow(m_connection, transaction, kUpdateFailed)) return false;
  // BindColumns starts at ?2, so the key is bound separately.
  s.BindInt(1, track.TrackRecordID);
  BindColumns(s, track, eventText);
  if (!ExecuteOrShow(m_connection, s, kUpdateFailed)) return false;
  // A new test writes its buffer even at zero points, replacing the earlier test's samples; the
  // same test with zero points skips the write and keeps them.
  const bool storeSamples = newTest ? samples != nullptr : HasSamplesToStore(track, samples);
  if (storeSamples && !WriteSamples(track.TrackRecordID, *samples, kUpdateFailed)) return false;
  return CommitOrShow(m_connection, transaction, kUpdateFailed);
}

// The status is moved forward as the read proceeds: Failed until the query answers, Missing when
// it has no row, Damaged once a row is there, and Found only at the end. An early return thus
// leaves the right value behind.
bool CTrackRecordTable::ReadTrackRecord(int id, std::unique_ptr<CTrackRecord>& out,
                                        RowStatus* status) {
  RowStatus ignored;
  RowStatus& result = status != nullptr ? *status : ignored;
  result = RowStatus::Failed;
  // The subquery fetches just the length of the samples, so a record can be listed without loading
  // its image.
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "SELECT MouseName, VideoSourceType, VideoSourcePath, TrackName, TrackDate, PlatformName, "
      "VideoRecord, VideoRecordFileName, TrackDuration, "
      "(SELECT length(TrackSet) FROM TrackSamples WHERE TrackSamples.TrackRecordID = "
      "TrackRecord.TrackRecordID) FROM TrackRecord WHERE TrackRecordID = ?1");
  if (!s.IsValid()) return false;
  s.BindInt(1, id);
  const CStatement::Step step = NextOrShow(m_connection, s, kReadFailed);
  if (step == CStatement::Step::Done) result = RowStatus::Missing;
  if (step != CStatement::Step::Row) return false;
  result = RowStatus::Damaged;
  const CRowReader row(s, *CDatabaseSchema::FindTable(DatabaseKind::User, kTable));
  auto track = std::make_unique<CTrackRecord>(row.GetText("MouseName"));
  // Must come before ReadSourceText, which chooses the format by this type.
  track->VideoSourceType = row.GetInt("VideoSourceType");
  const auto source = row.TryText("VideoSourcePath");
  const auto name = row.TryText("TrackName");
  const auto platform = row.TryText("PlatformName");
  // These three columns are required; a NULL in one refuses the whole row. A NULL TrackDate below
  // is accepted and leaves the record's date as constructed.
  if (!source || !name || !platform) {
    m_connection.ShowError(kReadFailed);
    return false;
  }
  ReadSourceText(*source, *track);
  track->SetTrackName(*name);
  if (auto date = row.TryText("TrackDate")) track->SetTrackDate(*date);
  track->SetPlatformName(*platform);
  track->VideoRecord = row.GetInt("VideoRecord");
  if (track->VideoRecord == 1) {
    const auto recording = row.TryText("VideoRecordFileName");
    if (!recording) {
      m_connection.ShowError(kReadFailed);
      return false;
    }
    track->SetVideoRecordFileName(*recording);
  }
  track->TrackDuration = row.GetFloat("TrackDuration");
  // Asked only after the last numeric column has been read, so that the check covers all of them.
  if (!row.OutOfRange().empty()) {
    m_connection.ShowError(row.OutOfRangeText(kReadFailed));
    return false;
  }
  // Zero-based position of the length subquery, behind the nine named columns; adding a column
  // before it in the SELECT shifts this number. The value is NULL when the track has no samples
  // row.
  constexpr int kSamplesLength = 9;
  track->HasData = !s.IsNull(kSamplesLength) && s.GetInt(kSamplesLength) > 0;
  // Handed over only now, so a failed read leaves the caller's record as it was.
  out = std::move(track);
  result = RowStatus::Found;
  return true;
}

bool CTrackRecordTable::LoadTrackSet(CTrackRecord& track, CTrackPointBuffer& samples) {
  // Declared here because the bytes belong to the statement and are decoded below.
  CStatement s;
  const std::span<const std::byte> bytes = SelectTrackSet(m_connection, s, track.TrackRecordID);
  if (bytes.empty()) return false;
  std::string why;
  if (!samples.FromTrackSet(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                            &why)) {
    m_connection.ShowError(std::string(kSamplesReadFailed) + ": " + why);
    return false;
  }
  track.HasData = true;
  return true;
}

bool CTrackRecordTable::ReadTrackSetImage(const CTrackRecord& track,
                                          std::vector<std::uint8_t>& image) {
  CStatement s;
  const std::span<const std::byte> bytes = SelectTrackSet(m_connection, s, track.TrackRecordID);
  if (bytes.empty()) return false;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::string why;
  // Checks the image without decoding it into a buffer, so that a caller gets only bytes that
  // passed.
  if (!CTrackPointBuffer::CheckTrackSet(data, bytes.size(), &why)) {
    m_connection.ShowError(std::string(kSamplesReadFailed) + ": " + why);
    return false;
  }
  // A copy is needed because the bytes end with the statement when this returns.
  image.assign(data, data + bytes.size());
  return true;
}

bool CTrackRecordTable::LoadEventSet(const CTrackRecord& track, CEventLog& events) {
  // Cleared before the query, so events of a previously loaded track do not remain when the read
  // fails.
  events.Clear();
  CStatement s = m_connection.PrepareForTable(
      kTable, "SELECT EventSet FROM TrackRecord WHERE TrackRecordID = ?1");
  if (!s.IsValid()) return false;
  s.BindInt(1, track.TrackRecordID);
  if (NextOrShow(m_connection, s, kEventsLoadFailed) != CStatement::Step::Row) return false;
  const std::span<const std::byte> bytes = s.GetBlob(0);
  if (!events.FromIniText(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    // Drops whatever a failed parse may have added before it stopped.
    events.Clear();
    m_connection.ShowError(kEventsLoadFailed);
    return false;
  }
  return true;
}

bool CTrackRecordTable::DeleteTrackRecord(int id) {
  CTransaction transaction(m_connection);
  // A DELETE that matches nothing succeeds as well; this test is what makes an unknown id return
  // false.
  const int exists = RowExists(id, kDeleteFailed);
  if (exists != 1) return false;
  // Foreign keys delete the samples with the row.
  CStatement s =
      m_connection.PrepareForTable(kTable, "DELETE FROM TrackRecord WHERE TrackRecordID = ?1");
  if (!s.IsValid()) return false;
  s.BindInt(1, id);
  // The commit is tried only after a successful delete; otherwise the destructor rolls back.
  if (!s.Execute() || !transaction.Commit()) {
    m_connection.ShowError(kDeleteFailed);
    return false;
  }
  return true;
}

// Changes the one column of the stored row; the name inside the given record is left to the
// caller.
bool CTrackRecordTable::UpdatePlatformName(const CTrackRecord& track, std::string_view name) {
  CTransaction transaction(m_connection);
  if (RowExists(track.TrackRecordID, kRenameFailed) != 1) return false;
  CStatement s = m_connection.PrepareForTable(
      kTable, "UPDATE TrackRecord SET PlatformName = ?2 WHERE TrackRecordID = ?1");
  if (!s.IsValid()) return false;
  s.BindInt(1, track.TrackRecordID).BindText(2, name);
  if (!s.Execute() || !transaction.Commit()) {
    m_connection.ShowError(kRenameFailed);
    return false;
  }
  return true;
}

// One matching row is enough, hence LIMIT 1. A failed read gives false as well.
bool CTrackRecordTable::PlatformHasTracks(std::string_view name) {
  CStatement s = m_connection.PrepareForTable(
      kTable, "SELECT 1 FROM TrackRecord WHERE PlatformName = ?1 LIMIT 1");
  if (!s.IsValid()) return false;
  s.BindText(1, name);
  return NextOrShow(m_connection, s, kPlatformTracksFailed) == CStatement::Step::Row;
}

}  // namespace kestrova
