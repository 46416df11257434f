/*
 * Turns a zone into an INI text and back, and moves that text in and out of table ZoneSetting
 * through prepared statements. On the way in, the zone is serialised to one string first and then
 * bound as a blob. On the way out, the blob is checked value by value before a new shape is built
 * from it and handed to the caller. The two text functions are static and touch no database, so
 * they can be used without a connection. They share the key helpers and the kind check below, and
 * a key changed on one side must change on the other.
 */
#include "core/storage/zone_setting_table.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/model/ellipse_shape.h"
#include "core/model/ini_file.h"
#include "core/model/polygon_shape.h"
#include "core/model/rect_shape.h"
#include "core/model/ring_shape.h"
#include "core/platform/number_text.h"
#include "core/storage/ado_connection.h"
#include "core/storage/statement.h"
#include "core/storage/statement_steps.h"

namespace kestrova {

namespace {

constexpr std::string_view kTable = "ZoneSetting";
constexpr std::string_view kSection = "Zone";

constexpr const char* kInsertFailed = "保存区域信息异常";
constexpr const char* kUpdateFailed = "更新区域信息异常";
constexpr const char* kDeleteFailed = "清除区域信息异常";
constexpr const char* kNamesFailed = "获取平台内所有区域名称异常";
constexpr const char* kReadFailed = "读取区域信息异常";
constexpr const char* kTextWriteFailed = "保存区域具体信息异常";
constexpr const char* kTextReadFailed = "读取区域具体信息异常";

// Rows and columns count from 0: the cell in row 1, column 2 has the key "R1C2".
std::string CellKey(int row, int col) { return "R" + FormatInt(row) + "C" + FormatInt(col); }
std::string PointKey(int i, const char* axis) { return "Point" + FormatInt(i) + "_" + axis; }
// Unlike cells and points, these keys count from 1: angle 0 is stored as "Quad1" and angle 3 as
// "Quad4".
std::string QuadKey(int i) { return "Quad" + FormatInt(i + 1); }

// Guards both directions. The switch in ReadParameterSet leans on it too: its default branch takes
// whatever kind is left to be a ring, so a kind added here needs its own case there.
bool IsStorableKind(int kind) {
  return kind == SHAPE_RECT || kind == SHAPE_ELLIPSE || kind == SHAPE_POLYGON || kind == SHAPE_RING;
}

}  // namespace

CZoneSettingTable::CZoneSettingTable(CAdoConnection& connection) : m_connection(connection) {}

std::optional<std::string> CZoneSettingTable::WriteParameterSet(const CShape& zone) {
  const int kind = zone.GetKind();
  if (!IsStorableKind(kind)) return std::nullopt;
  CIniFile ini;
  bool ok = ini.WriteString(kSection, "Name", zone.GetName());
  // The call stands left of && so that it runs even after an earlier failure; ok stays false once
  // any write has been refused, and the text is then dropped as a whole.
  ok = ini.WriteInt(kSection, "Type", kind) && ok;
  ok = ini.WriteInt(kSection, "Color", static_cast<int>(zone.GetColor())) && ok;
  ok = ini.WriteInt(kSection, "Property", zone.GetRole()) && ok;
  if (zone.GetRole() == ZONE_ROLE_OUTLINE) {
    const int rows = zone.GetRows();
    const int cols = zone.GetCols();
    ok = ini.WriteInt(kSection, "GridRowNum", rows) && ok;
    ok = ini.WriteInt(kSection, "GridColNum", cols) && ok;
    // A 1 x 1 outline stores its two counts but no cell name, and the reader sets no grid for it.
    if (rows > 1 || cols > 1) {
      for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
          ok = ini.WriteString(kSection, CellKey(i, j), zone.GetCellName(i, j)) && ok;
        }
      }
    }
  }
  const int n = zone.GetPointCount();
  ok = ini.WriteInt(kSection, "PointNum", n) && ok;
  for (int i = 0; i < n; ++i) {
    const POINT p = zone.GetPoint(i);
    ok = ini.WriteInt(kSection, PointKey(i, "X"), p.x) && ok;
    ok = ini.WriteInt(kSection, PointKey(i, "Y"), p.y) && ok;
  }
  // The cast is unchecked, so SHAPE_RING must be returned by CRingShape objects alone.
  if (kind == SHAPE_RING) {
    const auto& ring = static_cast<const CRingShape&>(zone);
    for (int i = 0; i < 4; ++i) ok = ini.WriteFloat(kSection, QuadKey(i), ring.GetAngle(i)) && ok;
  }
  if (!ok) return std::nullopt;
  return ini.GetText();
}

bool CZoneSettingTable::ReadParameterSet(std::string_view text, CShapeRef& out) {
  if (text.empty()) return false;
  const CIniFile ini = CIniFile::FromText(text);
  const std::string name = ini.GetString(kSection, "Name", "");
  // A text without a Type key is taken as a polygon.
  const int type = ini.GetInt(kSection, "Type", SHAPE_POLYGON);
  if (!IsStorableKind(type)) return false;
  // Never more than the polygon's 100 vertices, whatever the text claims.
  const int n = std::clamp(ini.GetInt(kSection, "PointNum", 2), 0, MAX_POLYGON_VERTICES);
  // A kind with fixed points reads the ones it needs; missing ones are (0, 0).
  const int needed = type == SHAPE_RING ? 4 : (type == SHAPE_POLYGON ? n : 2);
  // Elements start at (0, 0), and the size covers both what the text claims and what the kind
  // needs. A ring with PointNum 2 gets two read points and two zero ones; a rectangle with
  // PointNum 5 reads five and uses the first two.
  std::vector<POINT> points(static_cast<size_t>(std::max(n, needed)));
  for (int i = 0; i < n; ++i) {
    points[static_cast<size_t>(i)] =
        POINT{ini.GetInt(kSection, PointKey(i, "X"), 0), ini.GetInt(kSection, PointKey(i, "Y"), 0)};
  }
  // A damaged text can claim any coordinate; far beyond any frame a zone's
  // extent would overflow its sums and its mask would take gigabytes.
  constexpr int kMaxCoordinate = 32767;
  // Checks the surplus points as well, so a rectangle is refused for a bad third point it would
  // not use. 32767 still passes, 32768 does not.
  for (const POINT& pt : points) {
    if (pt.x < -kMaxCoordinate || pt.x > kMaxCoordinate || pt.y < -kMaxCoordinate ||
        pt.y > kMaxCoordinate)
      return false;
  }
  const auto colour = static_cast<COLORREF>(ini.GetInt(kSection, "Color", 0xFFFF));

  // A raw pointer until made takes it below. The return inside the switch comes before its
  // allocation, so nothing leaks on that way out.
  CShape* zone = nullptr;
  const POINT* p = points.data();
  switch (type) {
    case SHAPE_RECT:
      zone = new CRectShape(colour, p[0].x, p[0].y, p[1].x, p[1].y);
      break;
    case SHAPE_ELLIPSE:
      zone = new CEllipseShape(colour, p[0].x, p[0].y, p[1].x, p[1].y);
      break;
    case SHAPE_POLYGON:
      zone = new CPolygonShape(colour, p, n);
      break;
    default: {
      float angles[4];
      for (int i = 0; i < 4; ++i) {
        angles[i] = ini.GetFloat(kSection, QuadKey(i), 0.0f);
        if (!std::isfinite(angles[i])) return false;  // no direction at all
      }
      zone = new CRingShape(colour, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y,
                            angles);
      break;
    }
  }
  CShapeRef made(zone);
  made->SetName(name);
  made->SetRole(ini.GetInt(kSection, "Property", ZONE_ROLE_GENERAL));
  if (made->GetRole() == ZONE_ROLE_OUTLINE) {
    const int rows = ini.GetInt(kSection, "GridRowNum", 1);
    const int cols = ini.GetInt(kSection, "GridColNum", 1);
    // A grid beyond 5 x 5 cells was never written; such an outline has none.
    const bool fits = rows >= 1 && cols >= 1 && rows <= MAX_GRID_CELLS && cols <= MAX_GRID_CELLS &&
                      rows * cols <= MAX_GRID_CELLS;
    // fits tests rows and cols singly before their product, so huge counts from a damaged text
    // cannot overflow the multiplication.
    if (fits && (rows > 1 || cols > 1)) {
      std::vector<std::string> names;
      names.reserve(static_cast<size_t>(rows * cols));
      // Names go in row by row, so cell (i, j) lands at i * cols + j: in a 2 x 3 grid, cell (1, 0)
      // is entry 3.
      for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) names.push_back(ini.GetString(kSection, CellKey(i, j), ""));
      }
      made->SetGrid(rows, cols, names);
    }
  }
  // The one place where out changes; a false return before it leaves the caller's zone as it was.
  out = std::move(made);
  return true;
}

// The key column gets zoneName while the text carries the zone's own GetName(); nothing here
// compares the two. Nor is an existing row of the same key looked for.
bool CZoneSettingTable::InsertZone(const CShapeRef& zone, std::string_view platformName,
                                   std::string_view zoneName) {
  if (zone.IsNull()) return false;
  CStatement s = m_connection.PrepareForTable(
      kTable, "INSERT INTO ZoneSetting (PlatformName, ZoneName, ParameterSet) VALUES (?1, ?2, ?3)");
  if (!s.IsValid()) return false;
  const std::optional<std::string> text = WriteParameterSet(*zone);
  if (!text) {
    m_connection.ShowError(kTextWriteFailed);
    return false;
  }
  s.BindText(1, platformName).BindText(2, zoneName).BindBlob(3, *text);
  return ExecuteOrShow(m_connection, s, kInsertFailed);
}

// Finds the row's id first and updates by that id, so with several rows of the same key just the
// first one changes, which is also the one ReadZone returns.
bool CZoneSettingTable::UpdateZone(const CShapeRef& zone, std::string_view platformName,
                                   std::string_view zoneName, bool* missing) {
  // Cleared before any return, so a true value means "no such row" and cannot be confused with a
  // failure.
  if (missing != nullptr) *missing = false;
  if (zone.IsNull()) return false;
  CStatement find = m_connection.PrepareForTable(
      kTable,
      "SELECT ZoneSettingID FROM ZoneSetting WHERE PlatformName = ?1 AND ZoneName = ?2 "
      "ORDER BY ZoneSettingID LIMIT 1");
  if (!find.IsValid()) return false;
  find.BindText(1, platformName).BindText(2, zoneName);
  const CStatement::Step step = NextOrShow(m_connection, find, kUpdateFailed);
  // Done means the query ended without a row. A database failure also returns false below, but
  // leaves *missing false.
  if (step == CStatement::Step::Done && missing != nullptr) *missing = true;
  if (step != CStatement::Step::Row) return false;
  const long long id = find.GetInt(0);

  const std::optional<std::string> text = WriteParameterSet(*zone);
  if (!text) {
    m_connection.ShowError(kTextWriteFailed);
    return false;
  }
  CStatement s = m_connection.PrepareForTable(
      kTable, "UPDATE ZoneSetting SET ParameterSet = ?1 WHERE ZoneSettingID = ?2");
  if (!s.IsValid()) return false;
  s.BindBlob(1, *text).BindInt(2, id);
  return ExecuteOrShow(m_connection, s, kUpdateFailed);
}

bool CZoneSettingTable::DeleteZonesOfPlatform(std::string_view platformName) {
  return DeleteRowsWhere(m_connection, kTable, "PlatformName", platformName, kDeleteFailed);
}

std::vector<std::string> CZoneSettingTable::ReadZoneNames(std::string_view platformName) {
  return ReadNamesOfPlatform(m_connection, kTable, "ZoneName", "ZoneSettingID", platformName,
                             kNamesFailed);
}

bool CZoneSettingTable::ReadZone(std::string_view platformName, std::string_view zoneName,
                                 CShapeRef& out) {
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "SELECT ParameterSet FROM ZoneSetting WHERE PlatformName = ?1 AND ZoneName = ?2 "
      "ORDER BY ZoneSettingID LIMIT 1");
  if (!s.IsValid()) return false;
  s.BindText(1, platformName).BindText(2, zoneName);
  if (NextOrShow(m_connection, s, kReadFailed) != CStatement::Step::Row) return false;
  const auto bytes = s.GetBlob(0);
  // The view borrows the blob's bytes without copying them, so it is parsed while bytes and the
  // statement are still alive.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!ReadParameterSet(text, out)) {
    // A damaged row: said once here, and the platform loads without it.
    m_connection.ShowError(kTextReadFailed);
    return false;
  }
  return true;
}

}  // namespace kestrova
