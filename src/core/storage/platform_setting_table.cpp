/*
 * Stores platforms as rows of PlatformSetting, with the background picture in a table of its own
 * under the same id. Inserts and updates collect their values in a CColumnList, which builds the
 * SQL and then binds the values in the same order; the Put helpers keep the shared column groups
 * alike for both. An update takes only the groups named by the change mask. Names are turned into
 * row ids by FindRow, and the row and its picture are written in one transaction.
 */
#include "core/storage/platform_setting_table.h"

#include <optional>

#include "core/model/platform_setting.h"
#include "core/platform/number_text.h"
#include "core/storage/ado_connection.h"
#include "core/storage/database_schema.h"
#include "core/storage/platform_dirty.h"
#include "core/storage/row_reader.h"
#include "core/storage/statement.h"
#include "core/storage/statement_steps.h"
#include "core/storage/transaction.h"

namespace kestrova {

namespace {

constexpr std::string_view kTable = "PlatformSetting";
constexpr std::string_view kBackgroundTable = "PlatformBackground";

constexpr const char* kNamesFailed = "获取所有平台名称异常";
constexpr const char* kReadFailed = "读取平台信息异常";
constexpr const char* kInsertFailed = "保存平台信息异常";
constexpr const char* kUpdateFailed = "更新平台信息异常";
constexpr const char* kDeleteFailed = "删除平台异常";
constexpr const char* kPictureReadFailed = "读取背景图片异常";
constexpr const char* kPictureWriteFailed = "保存背景图片异常";
constexpr const char* kKeysWriteFailed = "保存事件信息异常";

// Decides whether the picture is read or written, and whether an update stores the contrast.
bool UsesBackground(int arithmetic) { return arithmetic == 1 || arithmetic == 2; }

// The values one insert or update writes, in order; column names are our own
// constants, every value is bound.
class CColumnList {
 public:
  void Int(std::string_view column, long long value) {
    m_puts.push_back({column, 'i', value, 0, {}});
  }
  void Float(std::string_view column, float value) {
    m_puts.push_back({column, 'f', 0, value, {}});
  }
  // Keeps a view, not a copy: the text must stay alive and unchanged until Bind has run. The same
  // holds for Bytes; the event key text therefore has to outlive the list in both callers.
  void Text(std::string_view column, std::string_view value) {
    m_puts.push_back({column, 't', 0, 0, value});
  }
  void Bytes(std::string_view column, std::string_view value) {
    m_puts.push_back({column, 'b', 0, 0, value});
  }
  bool IsEmpty() const { return m_puts.empty(); }

  // Numbers the parameters in the order the values were added: PlatformName followed by
  // VideoSourceType gives "(PlatformName, VideoSourceType) VALUES (?1, ?2)". The list must not be
  // empty, or the text is not valid SQL.
  std::string InsertSql(std::string_view table) const {
    std::string names;
    std::string params;
    for (size_t i = 0; i < m_puts.size(); ++i) {
      if (i > 0) {
        names += ", ";
        params += ", ";
      }
      names += m_puts[i].column;
      params += "?" + FormatInt(static_cast<long long>(i + 1));
    }
    return "INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + params + ")";
  }
  // The row's id is the last parameter.
  std::string UpdateSql(std::string_view table, std::string_view idColumn) const {
    // Two columns A and B give "SET A = ?1, B = ?2 WHERE id = ?3". An empty list would leave
    // nothing after SET, so the caller has to test IsEmpty first.
    std::string sql = "UPDATE " + std::string(table) + " SET ";
    for (size_t i = 0; i < m_puts.size(); ++i) {
      if (i > 0) sql += ", ";
      sql += std::string(m_puts[i].column) + " = ?" + FormatInt(static_cast<long long>(i + 1));
    }
    return sql + " WHERE " + std::string(idColumn) + " = ?" +
           FormatInt(static_cast<long long>(m_puts.size() + 1));
  }
  // Uses the same index + 1 as the two SQL builders, so nothing may be added between building the
  // text and binding. The id parameter of an update is not bound here; the caller does that at
  // Count() + 1.
  void Bind(CStatement& s) const {
    for (size_t i = 0; i < m_puts.size(); ++i) {
      const Put& p = m_puts[i];
      const int index = static_cast<int>(i + 1);
      switch (p.kind) {
        case 'i':
          s.BindInt(index, p.i);
          break;
        case 'f':
          s.BindFloat(index, p.f);
          break;
        case 't':
          s.BindText(index, p.bytes);
          break;
        // Kind 'b' ends here.
        default:
          s.BindBlob(index, p.bytes);
          break;
      }
    }
  }
  int Count() const { return static_cast<int>(m_puts.size()); }

 private:
  // The kind says which of i, f and bytes holds the value; the other two are zero or empty.
  struct Put {
    std::string_view column;
    char kind;
    long long i;
    float f;
    std::string_view bytes;
  };
  std::vector<Put> m_puts;
};

void PutVideoSource(CColumnList& c, const CPlatformSetting& p) {
  c.Int("VideoSourceType", p.VideoSourceType);
  // For other source types the column is not listed at all, so an update leaves the stored path in
  // place. ReadPlatform applies the same test and ignores such a leftover path.
  if (p.VideoSourceType == 1) c.Text("VideoFilePath", p.VideoFilePath);
  c.Int("VideoWidth", p.VideoWidth);
  c.Int("VideoHeight", p.VideoHeight);
}

void PutTestTiming(CColumnList& c, const CPlatformSetting& p) {
  c.Int("TestMethod", p.TestMethod);
  // As with the video path, the delays of a row stay as stored while another test method is set,
  // and are not read back then.
  if (p.TestMethod == 0) {
    c.Int("StartDelay", p.StartDelay);
    c.Int("EndDelay", p.EndDelay);
  }
}

void PutDetectionHead(CColumnList& c, const CPlatformSetting& p) {
  c.Int("Arithmetic", p.Arithmetic);
  c.Int("TrackPosition", p.TrackPosition);
  c.Int("HighThreshold", p.HighThreshold);
  c.Int("LowThreshold", p.LowThreshold);
}

void PutAnimalSize(CColumnList& c, const CPlatformSetting& p) {
  c.Int("MouseWidthMin", p.MouseWidthMin);
  c.Int("MouseWidthMax", p.MouseWidthMax);
  c.Int("MouseHeightMin", p.MouseHeightMin);
  c.Int("MouseHeightMax", p.MouseHeightMax);
}

void PutMorphology(CColumnList& c, const CPlatformSetting& p) {
  c.Int("DilateErosionMode", p.DilateErosionMode);
  c.Int("DilatePixel", p.DilatePixel);
  c.Int("ErosionPixel", p.ErosionPixel);
}

}  // namespace

CPlatformSettingTable::CPlatformSettingTable(CAdoConnection& connection)
    : m_connection(connection) {
  // A failed read does not stop the construction. Later inserts and deletes in this class do not
  // touch the list.
  ReadAllNames();
}

void CPlatformSettingTable::ReadAllNames() {
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "SELECT PlatformName FROM PlatformSetting WHERE PlatformName IS NOT NULL "
      "ORDER BY PlatformSettingID");
  if (!s.IsValid()) return;
  ReadTextColumn(m_connection, s, kNamesFailed, m_names);
}

// Answers the row id, 0 when no row has the name and -1 on an error, so callers can tell a missing
// platform from a failed query. If a name occurs twice the lowest id wins, the same choice
// ReadPlatform makes, so reading, updating and deleting act on the same row.
long long CPlatformSettingTable::FindRow(std::string_view name, const char* failureText) {
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "SELECT PlatformSettingID FROM PlatformSetting WHERE PlatformName = ?1 "
      "ORDER BY PlatformSettingID LIMIT 1");
  if (!s.IsValid()) return -1;
  s.BindText(1, name);
  const CStatement::Step step = NextOrShow(m_connection, s, failureText);
  if (step == CStatement::Step::Error) return -1;
  return step == CStatement::Step::Row ? s.GetInt(0) : 0;
}

bool CPlatformSettingTable::ReadPlatform(std::string_view name,
                                         std::unique_ptr<CPlatformSetting>& out) {
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "SELECT * FROM PlatformSetting WHERE PlatformName = ?1 ORDER BY PlatformSettingID LIMIT 1");
  if (!s.IsValid()) return false;
  s.BindText(1, name);
  if (NextOrShow(m_connection, s, kReadFailed) != CStatement::Step::Row) return false;

  const CRowReader row(s, *CDatabaseSchema::FindTable(DatabaseKind::User, kTable));
  // Kept for the picture, which is looked up by id after this statement has been released.
  const long long id = s.GetInt(s.ColumnIndex("PlatformSettingID"));
  auto platform = std::make_unique<CPlatformSetting>();
  CPlatformSetting& p = *platform;
  p.SetName(std::string(name));
  p.VideoSourceType = row.GetInt("VideoSourceType");
  // The tests on the source type here and on the test method below mirror PutVideoSource and
  // PutTestTiming; a change to one side needs the same change on the other.
  if (p.VideoSourceType == 1) {
    if (auto path = row.TryText("VideoFilePath")) p.SetVideoFilePath(std::move(*path));
  }
  p.VideoWidth = row.GetInt("VideoWidth");
  p.VideoHeight = row.GetInt("VideoHeight");
  p.TestMethod = row.GetInt("TestMethod");
  if (p.TestMethod == 0) {
    p.StartDelay = row.GetInt("StartDelay");
    p.EndDelay = row.GetInt("EndDelay");
  }
  p.Arithmetic = row.GetInt("Arithmetic");
  p.TrackPosition = row.GetInt("TrackPosition");
  p.HighThreshold = row.GetInt("HighThreshold");
  p.LowThreshold = row.GetInt("LowThreshold");
  if (auto keys = row.TryBytes("EventSet")) p.GetEventKeys().FromIniText(*keys);
  p.CalibrationValue = row.GetInt("CalibrationValue");
  p.MobilityThreshold = row.GetFloat("MobilityThreshold");
  p.AreaMobilityThreshold = row.GetFloat("AreaMobilityThreshold");
  p.OverlappingAreaRate = row.GetFloat("OverlappingAreaRate");
  p.StruggleUsage = row.GetInt("StruggleUsage");
  p.StruggleThresh = row.GetFloat("StruggleThresh");
  p.MouseWidthMin = row.GetInt("MouseWidthMin");
  p.MouseWidthMax = row.GetInt("MouseWidthMax");
  p.MouseHeightMin = row.GetInt("MouseHeightMin");
  p.MouseHeightMax = row.GetInt("MouseHeightMax");
  p.StateSwitchThresh = row.GetInt("StateSwitchThresh");
  p.CurrentFrameWeight = row.GetFloat("CurrentFrameWeight");
  p.MouseContrast = row.GetInt("MouseContrast");
  p.DilateErosionMode = row.GetInt("DilateErosionMode");
  p.DilatePixel = row.GetInt("DilatePixel");
  p.ErosionPixel = row.GetInt("ErosionPixel");
  // Checked once, after the numeric columns have been fetched, because the reader gathers the
  // values out of range as it goes. One such value refuses the whole platform, and out is left
  // untouched.
  if (!row.OutOfRange().empty()) {
    m_connection.ShowError(row.OutOfRangeText(kReadFailed));
    return false;
  }
  s = CStatement();  // done with the row before the picture is read

  // The picture is read only for the methods that use it; a picture that
  // cannot be read leaves the platform without one, as the column rule says.
  if (UsesBackground(p.Arithmetic)) ReadBackgroundPicture(id, p);
  out = std::move(platform);
  return true;
}

// False for a failed query, a missing row or an empty blob; the platform's background is not
// touched in these cases.
bool CPlatformSettingTable::ReadBackgroundPicture(long long id, CPlatformSetting& platform) {
  CStatement s = m_connection.PrepareForTable(
      kBackgroundTable,
      "SELECT BackGroundPicture FROM PlatformBackground WHERE PlatformSettingID = ?1");
  if (!s.IsValid()) return false;
  s.BindInt(1, id);
  if (NextOrShow(m_connection, s, kPictureReadFailed) != CStatement::Step::Row) return false;
  const auto bytes = s.GetBlob(0);
  if (bytes.empty()) return false;
  platform.SetBackground(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         static_cast<int>(bytes.size()));
  return true;
}

// Opens no transaction of its own: it runs inside that of InsertPlatform or UpdatePlatform, and
// false makes them leave without a commit.
bool CPlatformSettingTable::WriteBackgroundPicture(long long id, const CPlatformSetting& platform) {
  const std::uint8_t* data = nullptr;
  int length = 0;
  // No picture (or one that does not fit the frame): nothing is written.
  if (!platform.GetBackground(data, length)) return true;
  // The same statement serves a platform's first picture and later ones. When the platform has
  // none, the return above leaves an earlier stored picture in place.
  CStatement s = m_connection.PrepareForTable(
      kBackgroundTable,
      "INSERT OR REPLACE INTO PlatformBackground (PlatformSettingID, BackGroundPicture) "
      "VALUES (?1, ?2)");
  if (!s.IsValid()) return false;
  s.BindInt(1, id).BindBlob(
      2, std::string_view(reinterpret_cast<const char*>(data), static_cast<size_t>(length)));
  return ExecuteOrShow(m_connection, s, kPictureWriteFailed);
}

bool CPlatformSettingTable::InsertPlatform(const CPlatformSetting& platform) {
  const CPlatformSetting& p = platform;
  // Built before the transaction starts, so keys that cannot be written end the call with nothing
  // begun. The string must also live until c.Bind, since the list holds only a view of it.
  const std::optional<std::string> keys = p.GetEventKeys().ToIniText();
  if (!keys) {
    m_connection.ShowError(kKeysWriteFailed);
    return false;
  }
  CColumnList c;
  c.Text("PlatformName", p.GetName());
  PutVideoSource(c, p);
  PutTestTiming(c, p);
  c.Bytes("EventSet", *keys);
  PutDetectionHead(c, p);
  c.Int("CalibrationValue", p.CalibrationValue);
  c.Float("MobilityThreshold", p.MobilityThreshold);
  // Stored with the immobility speed, as every stored row has it.
  c.Float("AreaMobilityThreshold", p.MobilityThreshold);
  c.Float("OverlappingAreaRate", p.OverlappingAreaRate);
  c.Int("StruggleUsage", p.StruggleUsage);
  c.Float("StruggleThresh", p.StruggleThresh);
  PutAnimalSize(c, p);
  c.Int("StateSwitchThresh", p.StateSwitchThresh);
  c.Float("CurrentFrameWeight", p.CurrentFrameWeight);
  c.Int("MouseContrast", p.MouseContrast);
  PutMorphology(c, p);

  // Covers the row and its picture together, so a picture that fails to store does not leave a
  // committed row without it.
  CTransaction transaction(m_connection);
  CStatement s = m_connection.PrepareForTable(kTable, c.InsertSql(kTable));
  if (!s.IsValid()) return false;
  c.Bind(s);
  // The insert is skipped when the transaction did not start; it would otherwise be stored at
  // once, on its own.
  if (!transaction.IsActive() || !s.Execute()) {
    m_connection.ShowError(kInsertFailed);
    return false;
  }
  // Has to be read before the picture is written, since that insert would replace the connection's
  // last id.
  const long long id = m_connection.LastInsertId();
  if (UsesBackground(p.Arithmetic) && !WriteBackgroundPicture(id, p)) return false;
  return CommitOrShow(m_connection, transaction, kInsertFailed);
}

// Each mask bit adds its group of columns to the list, and columns not listed keep their stored
// values. Bits that belong to other tables add nothing here, but the platform's row is still
// looked up.
bool CPlatformSettingTable::UpdatePlatform(const CPlatformSetting& platform, std::uint32_t mask,
                                           bool* missing) {
  // Cleared first, so that false with missing unset means some other failure.
  if (missing != nullptr) *missing = false;
  const CPlatformSetting& p = platform;
  std::optional<std::string> keys;
  if (mask & PLATFORM_DIRTY_EVENT_KEYS) {
    keys = p.GetEventKeys().ToIniText();
    if (!keys) {
      m_connection.ShowError(kKeysWriteFailed);
      return false;
    }
  }
  CColumnList c;
  if (mask & PLATFORM_DIRTY_VIDEO_SOURCE) PutVideoSource(c, p);
  if (mask & PLATFORM_DIRTY_TEST_TIMING) PutTestTiming(c, p);
  if (mask & PLATFORM_DIRTY_EVENT_KEYS) c.Bytes("EventSet", *keys);
  // The picture needs both bits and a method that uses it: 0x600 with Arithmetic 1 writes it,
  // while 0x400 alone writes neither picture nor columns.
  const bool picture = (mask & PLATFORM_DIRTY_DETECTION) && (mask & PLATFORM_DIRTY_BACKGROUND) &&
                       UsesBackground(p.Arithmetic);
  if (mask & PLATFORM_DIRTY_DETECTION) {
    PutDetectionHead(c, p);
    // Contrast and frame weight only for the methods that use them.
    if (UsesBackground(p.Arithmetic)) {
      c.Int("MouseContrast", p.MouseContrast);
      // InsertPlatform stores contrast and weight for all methods, so a row has values for both
      // even when an update leaves them out.
      if (p.Arithmetic == 2) c.Float("CurrentFrameWeight", p.CurrentFrameWeight);
    }
    PutAnimalSize(c, p);
    PutMorphology(c, p);
  }
  if (mask & PLATFORM_DIRTY_THRESHOLDS) {
    c.Int("CalibrationValue", p.CalibrationValue);
    c.Float("MobilityThreshold", p.MobilityThreshold);
    // Takes MobilityThreshold, as the insert does; the platform's own AreaMobilityThreshold is not
    // stored.
    c.Float("AreaMobilityThreshold", p.MobilityThreshold);
    c.Float("OverlappingAreaRate", p.OverlappingAreaRate);
    c.Int("StruggleUsage", p.StruggleUsage);
    c.Float("StruggleThresh", p.StruggleThresh);
    c.Int("StateSwitchThresh", p.StateSwitchThresh);
  }

  CTransaction transaction(m_connection);
  const long long id = FindRow(p.GetName(), kUpdateFailed);
  // Only 0 means that the row is gone; -1 is a failed lookup and leaves the flag false.
  if (id == 0 && missing != nullptr) *missing = true;
  if (id <= 0) return false;
  if (!ActiveOrShow(m_connection, transaction, kUpdateFailed)) return false;
  // The list is empty when no bit of this table's row is set, and an UPDATE without columns is not
  // valid SQL.
  if (!c.IsEmpty()) {
    CStatement s = m_connection.PrepareForTable(kTable, c.UpdateSql(kTable, "PlatformSettingID"));
    if (!s.IsValid()) return false;
    c.Bind(s);
    // The id follows the listed values. Mask 0x60 with VideoSourceType 0 and TestMethod 1 lists
    // VideoSourceType, VideoWidth, VideoHeight and TestMethod as ?1 to ?4, so the id is ?5.
    s.BindInt(c.Count() + 1, id);
    if (!ExecuteOrShow(m_connection, s, kUpdateFailed)) return false;
  }
  if (picture && !WriteBackgroundPicture(id, p)) return false;
  return CommitOrShow(m_connection, transaction, kUpdateFailed);
}

bool CPlatformSettingTable::DeletePlatform(std::string_view name) {
  // Deleting by id removes a single row even if the name occurs twice. An unknown name gives 0 and
  // so false, the same answer as an error.
  const long long id = FindRow(name, kDeleteFailed);
  if (id <= 0) return false;
  // The background goes with its row (foreign key cascade).
  return DeleteRowsWhere(m_connection, kTable, "PlatformSettingID", id, kDeleteFailed);
}

}  // namespace kestrova
