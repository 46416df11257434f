#include "core/storage/database_schema.h"

#include <array>

#include "core/platform/number_text.h"
#include "core/storage/ado_connection.h"
#include "core/storage/transaction.h"

namespace kestrova {

namespace {

using K = ColumnKind;
using N = NullRead;

// These helpers fill ColumnDef by position, so their argument order must follow its member order:
// name, kind, nullRead, int default, float default, text default, minimum, maximum.
constexpr ColumnDef Int(std::string_view name, int def) {
  return {name, K::Integer, N::Default, def};
}
// The 0 fills the integer default so that def lands in floatDefault; without it the value would go
// into the wrong member.
constexpr ColumnDef Flt(std::string_view name, float def) {
  return {name, K::Float, N::Default, 0, def};
}
// A text column without an explicit default gets an empty one, which matters only when read is
// N::Default.
constexpr ColumnDef Txt(std::string_view name, NullRead read, std::string_view def = {}) {
  return {name, K::Text, read, 0, 0.0f, def};
}
constexpr ColumnDef Blb(std::string_view name, NullRead read) { return {name, K::Blob, read}; }
// An integer key, used for the track id in the result tables. It carries no default because a NULL
// key is not meant to match.
constexpr ColumnDef IntKey(std::string_view name) { return {name, K::Integer, N::Key}; }
// Numbers that feed arithmetic, with the stored values that mean something.
constexpr ColumnDef IntIn(std::string_view name, int def, double min, double max) {
  // Bounds are doubles for both number kinds. A double holds every 32-bit int exactly, so a limit
  // such as 2147483647 is compared without rounding.
  return {name, K::Integer, N::Default, def, 0.0f, {}, min, max};
}
constexpr ColumnDef FltIn(std::string_view name, float def, double min, double max) {
  return {name, K::Float, N::Default, 0, def, {}, min, max};
}

// Coordinates and sizes in pixels: far beyond any frame, and small enough that
// no sum or difference of a few of them overflows (as the zone text's bound).
constexpr double kMaxPixels = 32767;
// Seconds and lengths: never negative.
constexpr double kMaxInt = 2147483647;
// A float setting must be a finite number.
constexpr double kMaxFloat = 3.402823466e38;

// --- user's database --------------------------------------------------------

// NULL defaults differ from the model's constructor defaults on purpose (for
// instance LowThreshold 80 here): they are what a stored row always read as.
constexpr std::array kPlatformSetting{
    Txt("PlatformName", N::Key),
    Int("VideoSourceType", 0),
    Txt("VideoFilePath", N::Unchanged),
    IntIn("VideoWidth", 640, 1, kMaxPixels),
    IntIn("VideoHeight", 480, 1, kMaxPixels),
    Int("TestMethod", 0),
    IntIn("StartDelay", 0, 0, kMaxInt),
    IntIn("EndDelay", 0, 0, kMaxInt),
    Blb("EventSet", N::Unchanged),
    Int("Arithmetic", -1),
    Int("TrackPosition", 0),
    IntIn("HighThreshold", 255, 0, 255),
    IntIn("LowThreshold", 80, 0, 255),
    IntIn("CalibrationValue", 300, 0, kMaxInt),
    FltIn("MobilityThreshold", 0.0f, -kMaxFloat, kMaxFloat),
    FltIn("AreaMobilityThreshold", 0.0f, -kMaxFloat, kMaxFloat),
    FltIn("OverlappingAreaRate", 0.8f, -kMaxFloat, kMaxFloat),
    Int("StruggleUsage", 0),
    FltIn("StruggleThresh", 0.2f, -kMaxFloat, kMaxFloat),
    IntIn("MouseWidthMin", 10, 0, kMaxPixels),
    IntIn("MouseWidthMax", 300, 0, kMaxPixels),
    IntIn("MouseHeightMin", 10, 0, kMaxPixels),
    IntIn("MouseHeightMax", 300, 0, kMaxPixels),
    Int("StateSwitchThresh", 800),
    FltIn("CurrentFrameWeight", 0.05f, -kMaxFloat, kMaxFloat),
    Int("MouseContrast", 0),
    Int("DilateErosionMode", 1),
    IntIn("DilatePixel", 1, 0, kMaxPixels),
    IntIn("ErosionPixel", 1, 0, kMaxPixels),
};
// A plain index, not a unique one: the database itself does not stop two rows from having the same
// PlatformName.
constexpr std::array<std::string_view, 1> kPlatformSettingIdx{"PlatformName"};

// Holds just the blob. The id column comes from the TableDef entry, which also names
// PlatformSetting as the owner.
constexpr std::array kPlatformBackground{Blb("BackGroundPicture", N::Unchanged)};

constexpr std::array kZoneSetting{
    Txt("PlatformName", N::Key),
    Txt("ZoneName", N::Key),
    Blb("ParameterSet", N::Unchanged),
};
// One string is one index, here over two columns. Because PlatformName leads, SQLite can also use
// it for lookups by platform alone.
constexpr std::array<std::string_view, 1> kZoneSettingIdx{"PlatformName,ZoneName"};

// The bounds are symmetric, so negative positions are accepted: -20 passes, -40000 is out of
// range.
constexpr std::array kRuler{Txt("PlatformName", N::Key), IntIn("sx", 5, -kMaxPixels, kMaxPixels),
                            IntIn("ex", 50, -kMaxPixels, kMaxPixels),
                            IntIn("y", 10, -kMaxPixels, kMaxPixels)};
constexpr std::array<std::string_view, 1> kRulerIdx{"PlatformName"};

// FindColumn compares names exactly, so code that reads this table must spell FiledName and
// FieldDiscription as they stand here.
constexpr std::array kAnimalField{
    Txt("PlatformName", N::Key),
    Txt("FiledName", N::Key),
    Int("FieldType", 0),
    Txt("FieldUnit", N::Default, ""),
    Txt("FieldDiscription", N::Default, ""),
};
constexpr std::array<std::string_view, 1> kAnimalFieldIdx{"PlatformName,FiledName"};

// A NULL EventName or RelativeZone makes the row unreadable, while a NULL ContinuesTimeThresh
// reads as 0. A stored -1 is below the minimum and makes CEventOptionTable::ReadEventOption refuse
// the row.
constexpr std::array kEventOption{
    Txt("PlatformName", N::Key),
    Txt("EventName", N::Fails),
    Txt("RelativeZone", N::Fails),
    IntIn("ContinuesTimeThresh", 0, 0, kMaxInt),
};
// Serves the update's search by platform and event name, and through its first column the read and
// delete by platform.
constexpr std::array<std::string_view, 1> kEventOptionIdx{"PlatformName,EventName"};

constexpr std::array kExperimentResult{
    Txt("Name", N::Unchanged),        Txt("Time", N::Unchanged),
    Txt("Discription", N::Unchanged), Txt("PlatformName", N::Unchanged),
    Blb("AnimalInfo", N::Unchanged),  Blb("TrackRecordResult", N::Unchanged),
};

// A NULL EventSet is a track without manual events: it reads as an empty log.
constexpr std::array kTrackRecord{
    Txt("MouseName", N::Default, " "),
    Int("VideoSourceType", 0),
    Txt("VideoSourcePath", N::Fails),
    Txt("TrackName", N::Fails),
    Txt("TrackDate", N::Unchanged),
    Txt("PlatformName", N::Fails),
    Int("VideoRecord", 0),
    Blb("EventSet", N::Default),
    Txt("VideoRecordFileName", N::Fails),
    FltIn("TrackDuration", 0.0f, 0, kMaxFloat),
};
constexpr std::array<std::string_view, 1> kTrackRecordIdx{"PlatformName"};

constexpr std::array kTrackSamples{Blb("TrackSet", N::Unchanged)};

// Measured results use plain Flt and Int, so the widest bounds of ColumnDef apply and a NULL reads
// as 0. A NULL ZoneName, by contrast, makes the row unreadable.
constexpr std::array kTrackAnalyze{
    IntKey("TrackRecordID"),
    Txt("ZoneName", N::Fails),
    Flt("Duration", 0.0f),
    Flt("Distance", 0.0f),
    Int("Visits", 0),
    Flt("Latency", 0.0f),
    Flt("Speed", 0.0f),
    Flt("Immobility", 0.0f),
    Flt("MaxSpeed", 0.0f),
    Flt("DistanceRate", 0.0f),
    Flt("DurationRate", 0.0f),
    Flt("StillDurationRate", 0.0f),
    Flt("MaxVisitDuration", 0.0f),
    Flt("MinVisitDuration", 0.0f),
    Flt("FirstLeaveTime", 0.0f),
    Flt("LatencyDistance", 0.0f),
    Flt("StruggleDuration", 0.0f),
    Flt("SwimmingDuration", 0.0f),
};
// Shared by two tables. The index names still differ, because CreateStatements puts the table name
// in front: TrackAnalyze_TrackRecordID and InterestAreaAnalyze_TrackRecordID.
constexpr std::array<std::string_view, 1> kByTrackRecordID{"TrackRecordID"};

// AreaName is N::Unchanged, unlike ZoneName in TrackAnalyze, so a NULL name here does not make the
// row unreadable.
constexpr std::array kInterestAreaAnalyze{
    IntKey("TrackRecordID"),      Txt("AreaName", N::Unchanged),  Flt("MovingTowordsTime", 0.0f),
    Int("TouchTimes", 0),         Flt("Latency", 0.0f),           Flt("TouchDuration", 0.0f),
    Flt("AverageDistance", 0.0f), Flt("MaxDistance", 0.0f),       Flt("MinDistance", 0.0f),
    Int("HeadTouchTimes", 0),     Flt("HeadTouchDuration", 0.0f), Flt("HeadLatency", 0.0f),
    Flt("OccupyDuration", 0.0f),
};

// Spelled with a lower-case d in this table only.
constexpr std::array kEventOptionAnalyze{
    IntKey("TrackRecordId"),
    ColumnDef{"ValidLatency", K::Float, N::Unchanged},
};
// Follows the spelling of the column above. SQLite ignores case in column names, but FindColumn
// does not.
constexpr std::array<std::string_view, 1> kEventOptionAnalyzeIdx{"TrackRecordId"};

// A side table must repeat its owner's id column name, since CreateStatements uses idColumn both
// for the table's own key and for the referenced column. Keep the array size equal to the number
// of entries: a larger one would add a TableDef with an empty name, and that would reach the SQL.
constexpr std::array<TableDef, 12> kUserTables{{
    {"PlatformSetting", "PlatformSettingID", kPlatformSetting, kPlatformSettingIdx},
    {"PlatformBackground", "PlatformSettingID", kPlatformBackground, {}, "PlatformSetting"},
    {"ZoneSetting", "ZoneSettingID", kZoneSetting, kZoneSettingIdx},
    {"Ruler", "RulerID", kRuler, kRulerIdx},
    {"AnimalField", "AnimalFieldID", kAnimalField, kAnimalFieldIdx},
    {"EventOption", "EventOptionID", kEventOption, kEventOptionIdx},
    {"ExperimentResult", "id", kExperimentResult, {}},
    {"TrackRecord", "TrackRecordID", kTrackRecord, kTrackRecordIdx},
    {"TrackSamples", "TrackRecordID", kTrackSamples, {}, "TrackRecord"},
    {"TrackAnalyze", "TrackAnalyzeID", kTrackAnalyze, kByTrackRecordID},
    {"InterestAreaAnalyze", "PointAnalyzeID", kInterestAreaAnalyze, kByTrackRecordID},
    {"EventOptionAnalyze", "EventOptionAnalyzeID", kEventOptionAnalyze, kEventOptionAnalyzeIdx},
}};

// --- program's own database -------------------------------------------------

constexpr std::array kUserInfo{Txt("UserName", N::Key), Txt("Password", N::Fails)};
constexpr std::array<std::string_view, 1> kUserInfoIdx{"UserName"};
constexpr std::array kTiepai{Txt("name", N::Unchanged)};

constexpr std::array<TableDef, 2> kProgramTables{{
    {"UserInfo", "UserInfoID", kUserInfo, kUserInfoIdx},
    {"tiepai", "tiepaiID", kTiepai, {}},
}};

const char* TypeName(ColumnKind kind) {
  switch (kind) {
    case K::Integer:
      return "INTEGER";
    case K::Float:
      return "REAL";
    case K::Text:
      return "TEXT";
    case K::Blob:
      return "BLOB";
  }
  // Reached only by a value outside the enumerators. With no default label in the switch, a
  // compiler can warn when a new ColumnKind has no case.
  return "BLOB";
}

// Wraps a name in double quotes, so a word that SQL reserves still works as an identifier. Quotes
// inside the name are not doubled; callers pass names from the constant tables, which contain
// none.
std::string Quoted(std::string_view identifier) {
  std::string q = "\"";
  q += identifier;
  q += '"';
  return q;
}

}  // namespace

// Linear search with a case-sensitive comparison. The result points into the constant column
// array, or is null for an unknown name, so callers must not free it.
const ColumnDef* TableDef::FindColumn(std::string_view column) const {
  for (const ColumnDef& c : columns) {
    if (c.name == column) return &c;
  }
  return nullptr;
}

int CDatabaseSchema::Version(DatabaseKind kind) {
  return kind == DatabaseKind::User ? kUserVersion : kProgramVersion;
}

int CDatabaseSchema::ApplicationId(DatabaseKind kind) {
  // "KSTU" and "KSTP": tells the two kinds apart, and both from other files.
  return kind == DatabaseKind::User ? 0x4B535455 : 0x4B535450;
}

std::span<const TableDef> CDatabaseSchema::Tables(DatabaseKind kind) {
  if (kind == DatabaseKind::User) return kUserTables;
  return kProgramTables;
}

// Searches one kind only: "UserInfo" is found for Program and gives null for User.
const TableDef* CDatabaseSchema::FindTable(DatabaseKind kind, std::string_view table) {
  for (const TableDef& t : Tables(kind)) {
    if (t.name == table) return &t;
  }
  return nullptr;
}

// Ruler, for example, starts as CREATE TABLE "Ruler" ("RulerID" INTEGER PRIMARY KEY AUTOINCREMENT,
// "PlatformName" TEXT. Defaults, ranges and NullRead rules are not written into the SQL; columns
// accept NULL and any number, and the rules are applied when rows are read.
std::string CDatabaseSchema::CreateStatements(DatabaseKind kind) {
  std::string sql;
  for (const TableDef& t : Tables(kind)) {
    sql += "CREATE TABLE " + Quoted(t.name) + " (" + Quoted(t.idColumn);
    if (t.ownerTable.empty()) {
      sql += " INTEGER PRIMARY KEY AUTOINCREMENT";
    } else {
      // The key is the owner's id, so an owner has at most one side row. SQLite carries out the
      // cascade only on a connection with foreign_keys switched on.
      sql += " INTEGER PRIMARY KEY REFERENCES " + Quoted(t.ownerTable) + " (" + Quoted(t.idColumn) +
             ") ON DELETE CASCADE";
    }
    for (const ColumnDef& c : t.columns) {
      sql += ", " + Quoted(c.name) + " " + TypeName(c.kind);
    }
    sql += ");\n";
    for (std::string_view index : t.indexes) {
      std::string name(t.name);
      std::string columns;
      std::size_t pos = 0;
      // Splits the list at commas, building the index name and the quoted column list together.
      // For "PlatformName,ZoneName" (21 characters) pos goes 0, 13, 22: the second pass finds no
      // comma, takes 21 as the end and so still handles the last column. The name becomes
      // ZoneSetting_PlatformName_ZoneName.
      while (pos <= index.size()) {
        std::size_t comma = index.find(',', pos);
        if (comma == std::string_view::npos) comma = index.size();
        std::string_view column = index.substr(pos, comma - pos);
        name += "_";
        name += column;
        if (!columns.empty()) columns += ", ";
        columns += Quoted(column);
        pos = comma + 1;
      }
      sql += "CREATE INDEX " + Quoted(name) + " ON " + Quoted(t.name) + " (" + columns + ");\n";
    }
  }
  return sql;
}

bool CDatabaseSchema::Create(CAdoConnection& connection, DatabaseKind kind) {
  CTransaction transaction(connection);
  if (!transaction.IsActive()) return false;
  // The two numbers are our own constants: nothing from outside reaches SQL.
  std::string sql = CreateStatements(kind) + "PRAGMA user_version = " + FormatInt(Version(kind)) +
                    ";\nPRAGMA application_id = " + FormatInt(ApplicationId(kind)) + ";\n";
  // A failed script returns before Commit, so a partly created schema is never committed.
  if (!connection.ExecuteScript(sql)) return false;
  return transaction.Commit();
}

}  // namespace kestrova
