// The table layer as the accessors use it: first match in table order, exact
// keys, the NULL-read defaults of the schema, and whole-or-nothing writes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/model/event_log.h"
#include "core/storage/database_schema.h"
#include "core/storage/row_reader.h"
#include "core/storage/statement.h"
#include "core/storage/storage_fixture.h"
#include "core/storage/transaction.h"

namespace kestrova {
namespace {

using test::kTestPassword;
using test::StorageTest;

// Every row of every table as text, to tell whether anything changed.
std::map<std::string, std::vector<std::string>> Dump(CAdoConnection& db) {
  std::map<std::string, std::vector<std::string>> out;
  // The table list follows the kind of database that is open, so a table added to the schema is
  // covered without a change here.
  for (const TableDef& t : CDatabaseSchema::Tables(db.GetKind())) {
    // Sorting by the first column keeps the dump independent of the order in which rows happen to
    // be returned.
    CStatement s = db.Prepare("SELECT * FROM \"" + std::string(t.name) + "\" ORDER BY 1");
    // Indexing the map creates the entry even when the table has no rows, so an empty table still
    // appears in the comparison.
    std::vector<std::string>& rows = out[std::string(t.name)];
    while (s.Next() == CStatement::Step::Row) {
      std::string row;
      for (int i = 0; i < s.ColumnCount(); ++i) {
        // Values are quoted and NULL is not, which keeps a missing value apart from the text NULL:
        // a row of 1 and NULL becomes '1'|NULL|.
        row += s.IsNull(i) ? std::string("NULL") : "'" + s.GetText(i) + "'";
        row += '|';
      }
      rows.push_back(row);
    }
  }
  // SQLite keeps its AUTOINCREMENT counters in this table. Including them means a rollback must
  // restore the next id as well as the rows.
  CStatement seq = db.Prepare("SELECT name, seq FROM sqlite_sequence ORDER BY name");
  while (seq.Next() == CStatement::Step::Row) {
    out["sqlite_sequence"].push_back(seq.GetText(0) + "=" + seq.GetText(1));
  }
  return out;
}

// Leaves ex and y NULL. The result is false when the write fails, which the fault tests below
// depend on.
bool InsertRuler(CAdoConnection& db, const char* platform, int sx) {
  CStatement s =
      db.PrepareForTable("Ruler", "INSERT INTO Ruler (PlatformName, sx) VALUES (?1, ?2)");
  // A null pointer stores a NULL name, which is a different thing from an empty one.
  if (platform == nullptr) {
    s.BindNull(1);
  } else {
    s.BindText(1, platform);
  }
  return s.BindInt(2, sx).Execute();
}

// The read every accessor makes: the first row of a key, in table order.
std::optional<int> FirstRulerSx(CAdoConnection& db, std::string_view platform) {
  // Without the ORDER BY, SQLite would be free to return any of several matching rows; sorting by
  // id makes the earliest one win.
  CStatement s = db.PrepareForTable(
      "Ruler", "SELECT sx FROM Ruler WHERE PlatformName = ?1 ORDER BY RulerID LIMIT 1");
  s.BindText(1, platform);
  // No match and a failed read both end up as nullopt, so a test that cares about the difference
  // must also look at the prompt or the last error.
  if (s.Next() != CStatement::Step::Row) return std::nullopt;
  return static_cast<int>(s.GetInt(0));
}

// Stores a duplicate, a NULL name and a non-ASCII name, then looks up near misses of the stored
// key.
TEST_F(StorageTest, KeysMatchExactlyAndTheFirstRowWins) {
  ASSERT_TRUE(InsertRuler(*db, "Maze", 1));
  ASSERT_TRUE(InsertRuler(*db, "Maze", 2));
  // Equality is never true for NULL, so this row must stay invisible even to the lookup with an
  // empty string below.
  ASSERT_TRUE(InsertRuler(*db, nullptr, 3));
  ASSERT_TRUE(InsertRuler(*db, "迷宫", 4));
  EXPECT_EQ(FirstRulerSx(*db, "Maze"), 1);
  EXPECT_EQ(FirstRulerSx(*db, "迷宫"), 4);
  // Covers case, trailing and leading spaces, a bare prefix and the empty string; none of them may
  // be folded, trimmed or matched in part.
  for (const char* other : {"maze", "MAZE", "Maze ", " Maze", "Maz", ""}) {
    EXPECT_EQ(FirstRulerSx(*db, other), std::nullopt) << "[" << other << "]";
  }
  // Text that looks like SQL is only ever a value.
  EXPECT_EQ(FirstRulerSx(*db, "x' OR '1'='1"), std::nullopt);
  EXPECT_TRUE(prompt.shown.empty());
}

// Deletes the row with the highest id, the one case in which a plain SQLite rowid would be handed
// out again. With ids 1 and 2 and the second deleted, the next insert must get 3, not 2.
TEST_F(StorageTest, IdsAreNeverReused) {
  ASSERT_TRUE(InsertRuler(*db, "A", 1));
  ASSERT_TRUE(InsertRuler(*db, "B", 2));
  long long last = db->LastInsertId();
  Exec("DELETE FROM Ruler WHERE RulerID = " + std::to_string(last));
  ASSERT_TRUE(InsertRuler(*db, "C", 3));
  EXPECT_GT(db->LastInsertId(), last);
}

// One expected default. The double holds both integer and float cases, and kind selects the getter
// and the type it is cast to.
struct NullCase {
  const char* column;
  ColumnKind kind;
  double expected;
};

TEST_F(StorageTest, NullColumnsReadAsTheirTableDefaults) {
  // A platform row holding nothing but its name, read back through the schema:
  // the values stored rows have always read as.
  Exec("INSERT INTO PlatformSetting (PlatformName) VALUES ('bare')");
  // Names every column explicitly, so changing a default in the schema also means changing it
  // here. Several are not zero: Arithmetic reads as -1, for example.
  const NullCase cases[] = {
      {"VideoSourceType", ColumnKind::Integer, 0},
      {"VideoWidth", ColumnKind::Integer, 640},
      {"VideoHeight", ColumnKind::Integer, 480},
      {"TestMethod", ColumnKind::Integer, 0},
      {"StartDelay", ColumnKind::Integer, 0},
      {"EndDelay", ColumnKind::Integer, 0},
      {"Arithmetic", ColumnKind::Integer, -1},
      {"TrackPosition", ColumnKind::Integer, 0},
      {"HighThreshold", ColumnKind::Integer, 255},
      {"LowThreshold", ColumnKind::Integer, 80},
      {"CalibrationValue", ColumnKind::Integer, 300},
      {"MobilityThreshold", ColumnKind::Float, 0},
      {"AreaMobilityThreshold", ColumnKind::Float, 0},
      {"OverlappingAreaRate", ColumnKind::Float, 0.8},
      {"StruggleUsage", ColumnKind::Integer, 0},
      {"StruggleThresh", ColumnKind::Float, 0.2},
      {"MouseWidthMin", ColumnKind::Integer, 10},
      {"MouseWidthMax", ColumnKind::Integer, 300},
      {"MouseHeightMin", ColumnKind::Integer, 10},
      {"MouseHeightMax", ColumnKind::Integer, 300},
      {"StateSwitchThresh", ColumnKind::Integer, 800},
      {"CurrentFrameWeight", ColumnKind::Float, 0.05},
      {"MouseContrast", ColumnKind::Integer, 0},
      {"DilateErosionMode", ColumnKind::Integer, 1},
      {"DilatePixel", ColumnKind::Integer, 1},
      {"ErosionPixel", ColumnKind::Integer, 1},
  };
  const TableDef& table = *CDatabaseSchema::FindTable(DatabaseKind::User, "PlatformSetting");
  CStatement s = db->PrepareForTable("PlatformSetting", "SELECT * FROM PlatformSetting");
  ASSERT_EQ(s.Next(), CStatement::Step::Row);
  // The reader takes the table definition along with the statement, because the value to use for a
  // NULL comes from the schema and not from the query.
  CRowReader row(s, table);
  for (const NullCase& c : cases) {
    if (c.kind == ColumnKind::Integer) {
      EXPECT_EQ(row.GetInt(c.column), static_cast<int>(c.expected)) << c.column;
    } else {
      // The expected double is narrowed first, so 0.8 is compared as the float the getter returns.
      EXPECT_FLOAT_EQ(row.GetFloat(c.column), static_cast<float>(c.expected)) << c.column;
    }
  }
  // Columns whose reader keeps what it holds read as nothing.
  EXPECT_EQ(row.TryText("VideoFilePath"), std::nullopt);
  // A NULL EventSet on a platform gives no ini at all, whereas the column of the same name in
  // TrackRecord gives an empty one, as the next test shows.
  EXPECT_EQ(row.GetIni("EventSet").has_value(), false);

  Exec("INSERT INTO Ruler (PlatformName) VALUES ('bare')");
  CStatement r = db->PrepareForTable("Ruler", "SELECT * FROM Ruler");
  ASSERT_EQ(r.Next(), CStatement::Step::Row);
  CRowReader ruler(r, *CDatabaseSchema::FindTable(DatabaseKind::User, "Ruler"));
  // The same 5, 50 and 10 that the ruler accessor returns for a row of NULLs.
  EXPECT_EQ(ruler.GetInt("sx"), 5);
  EXPECT_EQ(ruler.GetInt("ex"), 50);
  EXPECT_EQ(ruler.GetInt("y"), 10);

  Exec("INSERT INTO AnimalField (PlatformName, FiledName) VALUES ('bare', 'sex')");
  CStatement f = db->PrepareForTable("AnimalField", "SELECT * FROM AnimalField");
  ASSERT_EQ(f.Next(), CStatement::Step::Row);
  CRowReader field(f, *CDatabaseSchema::FindTable(DatabaseKind::User, "AnimalField"));
  EXPECT_EQ(field.GetInt("FieldType"), 0);
  // Unlike TryText, which reports a NULL as nothing, GetText turns it into the column's default,
  // here an empty string.
  EXPECT_EQ(field.GetText("FieldUnit"), "");
  EXPECT_EQ(field.GetText("FieldDiscription"), "");
}

// An event set can be absent in two ways, as NULL in the first row and as a zero-length blob in
// the second. Both must read as a valid ini without events, not as an error.
TEST_F(StorageTest, TrackWithoutEventsReadsAnEmptyLog) {
  Exec(
      "INSERT INTO TrackRecord (TrackName, PlatformName, VideoSourcePath) VALUES ('t', 'p', '15')");
  Exec(
      "INSERT INTO TrackRecord (TrackName, PlatformName, VideoSourcePath, EventSet) "
      "VALUES ('t2', 'p', '15', x'')");
  const TableDef& table = *CDatabaseSchema::FindTable(DatabaseKind::User, "TrackRecord");
  // Ordering by id fixes which row each pass of the loop sees: NULL first, then the empty blob.
  CStatement s =
      db->PrepareForTable("TrackRecord", "SELECT * FROM TrackRecord ORDER BY TrackRecordID");
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(s.Next(), CStatement::Step::Row);
    CRowReader row(s, table);
    // The default for this column is a single space, not an empty string.
    EXPECT_EQ(row.GetText("MouseName"), " ");
    auto ini = row.GetIni("EventSet");
    ASSERT_TRUE(ini.has_value());
    CEventLog log;
    // An entry is added beforehand so that a count of 0 proves ReadIni replaces the log's contents
    // even when there is nothing to read.
    log.Add(CEventLog::kPointEvent, "stale", 1, 0);
    EXPECT_TRUE(log.ReadIni(*ini));
    EXPECT_EQ(log.GetCount(), 0);
  }
}

// Writes an event log as ini text into a blob column and reads it back, first as raw bytes and
// then as a log.
TEST_F(StorageTest, IniTextsTravelThroughBlobColumns) {
  CEventLog log;
  // The non-ASCII event name would expose any change of encoding on the way through the column.
  log.Add(CEventLog::kPointEvent, "嗅探", 3.456f, 0);
  auto text = log.ToIniText();
  ASSERT_TRUE(text.has_value());
  CStatement ins = db->PrepareForTable(
      "TrackRecord",
      "INSERT INTO TrackRecord (TrackName, PlatformName, VideoSourcePath, EventSet) "
      "VALUES ('t', 'p', '15', ?1)");
  ASSERT_TRUE(ins.BindBlob(1, *text).Execute());

  CStatement s = db->PrepareForTable("TrackRecord", "SELECT EventSet FROM TrackRecord");
  ASSERT_EQ(s.Next(), CStatement::Step::Row);
  CRowReader row(s, *CDatabaseSchema::FindTable(DatabaseKind::User, "TrackRecord"));
  // Comparing bytes before parsing separates a storage fault from a parsing fault.
  EXPECT_EQ(row.TryBytes("EventSet"), *text);  // byte for byte
  CEventLog back;
  ASSERT_TRUE(back.ReadIni(*row.GetIni("EventSet")));
  ASSERT_EQ(back.GetCount(), 1);
}

// Lets the second write of a transaction fail and compares full dumps, once for inserts and once
// for an update followed by a delete. The last comparison uses a new connection.
TEST_F(StorageTest, InjectedFailureMidwayLeavesTheDatabaseAsItWas) {
  // Existing rows give the rollback something to damage; an empty database would hide a lost or
  // altered row.
  ASSERT_TRUE(InsertRuler(*db, "kept", 7));
  Exec(
      "INSERT INTO TrackRecord (TrackName, PlatformName, VideoSourcePath) VALUES ('t', 'p', '15')");
  // Track id 1 is the row just inserted, the first in a fresh database.
  Exec("INSERT INTO TrackSamples (TrackRecordID, TrackSet) VALUES (1, x'00000000')");
  auto before = Dump(*db);

  // Three rows in one transaction; the second write fails as a full disk would.
  db->InjectWriteFault(2);
  {
    // Opening the transaction does not use up the fault count: the first insert still succeeds and
    // the second is the one that fails.
    CTransaction transaction(*db);
    ASSERT_TRUE(transaction.IsActive());
    EXPECT_TRUE(InsertRuler(*db, "new", 1));
    EXPECT_FALSE(InsertRuler(*db, "new", 2));
    EXPECT_EQ(db->LastError(), "disk I/O error (injected)");
  }  // not committed: rolled back
  // The inner braces matter, since the rollback happens when the transaction object is destroyed,
  // and that must come before this dump.
  EXPECT_EQ(Dump(*db), before);

  // A fault on an update and a delete inside one unit of work.
  db->InjectWriteFault(2);
  {
    CTransaction transaction(*db);
    // Both statements are declared after the transaction, so they are destroyed before it rolls
    // back.
    CStatement up = db->Prepare("UPDATE Ruler SET sx = 99");
    EXPECT_TRUE(up.Execute());
    CStatement del = db->Prepare("DELETE FROM TrackRecord");
    EXPECT_FALSE(del.Execute());
  }
  EXPECT_EQ(Dump(*db), before);

  // And so it stays on disk.
  db = std::make_unique<CAdoConnection>(prompt, path, kTestPassword);
  // The assignment built the new connection before destroying the old one, so for a moment both
  // had the same file open.
  ASSERT_TRUE(db->IsOpen());
  EXPECT_EQ(Dump(*db), before);
}

// Checks both directions of nesting: an inner commit does not outlive an outer rollback, and an
// inner rollback does not spoil the outer commit.
TEST_F(StorageTest, NestedTransactionsCommitOnlyWithTheOutermost) {
  auto before = Dump(*db);
  {
    CTransaction outer(*db);
    {
      CTransaction inner(*db);
      ASSERT_TRUE(InsertRuler(*db, "inner", 1));
      // Commit reports success here although nothing is final yet; the outer transaction still
      // decides.
      EXPECT_TRUE(inner.Commit());
    }
    ASSERT_TRUE(InsertRuler(*db, "outer", 2));
  }
  // The outer transaction ended without Commit, so the row that the inner one had committed is
  // gone too.
  EXPECT_EQ(Dump(*db), before);
  {
    CTransaction outer(*db);
    {
      CTransaction inner(*db);
      // This inner transaction ends without Commit, which undoes its own insert only. The outer
      // one stays usable and commits the row that follows.
      ASSERT_TRUE(InsertRuler(*db, "dropped", 1));
    }
    ASSERT_TRUE(InsertRuler(*db, "kept", 2));
    EXPECT_TRUE(outer.Commit());
  }
  EXPECT_EQ(FirstRulerSx(*db, "kept"), 2);
  EXPECT_EQ(FirstRulerSx(*db, "dropped"), std::nullopt);
}

// Checks that a blob row cannot exist without its parent and disappears when the parent is
// deleted, for track samples and for platform backgrounds.
TEST_F(StorageTest, LargeBlobsLiveBesideTheirRowAndGoWithIt) {
  Exec(
      "INSERT INTO TrackRecord (TrackName, PlatformName, VideoSourcePath) VALUES ('t', 'p', '15')");
  long long id = db->LastInsertId();
  // 40004 bytes, large enough to stand for a real blob column; the read below must return the full
  // length.
  std::string samples(4 + 40 * 1000, '\x5a');
  CStatement ins = db->PrepareForTable(
      "TrackSamples", "INSERT INTO TrackSamples (TrackRecordID, TrackSet) VALUES (?1, ?2)");
  ASSERT_TRUE(ins.BindInt(1, id).BindBlob(2, samples).Execute());
  // A sample set without its track cannot be stored.
  CStatement orphan = db->PrepareForTable(
      "TrackSamples", "INSERT INTO TrackSamples (TrackRecordID, TrackSet) VALUES (?1, ?2)");
  // No track has this id, so the foreign key must reject the insert. SQLite enforces foreign keys
  // only on connections that turn them on, so this also covers how the connection is opened.
  EXPECT_FALSE(orphan.BindInt(1, id + 100).BindBlob(2, samples).Execute());

  CStatement get = db->Prepare("SELECT TrackSet FROM TrackSamples WHERE TrackRecordID = ?1");
  ASSERT_EQ(get.BindInt(1, id).Next(), CStatement::Step::Row);
  EXPECT_EQ(get.GetBlob(0).size(), samples.size());
  // The select still stands on its row. Replacing it with an empty statement ends that read before
  // the delete below changes the table.
  get = CStatement();

  // Only the parent row is deleted; the count of 0 below shows that the delete carries over to the
  // samples.
  Exec("DELETE FROM TrackRecord");
  CStatement count = db->Prepare("SELECT count(*) FROM TrackSamples");
  ASSERT_EQ(count.Next(), CStatement::Step::Row);
  EXPECT_EQ(count.GetInt(0), 0);

  Exec("INSERT INTO PlatformSetting (PlatformName) VALUES ('p')");
  Exec(
      "INSERT INTO PlatformBackground (PlatformSettingID, BackGroundPicture) VALUES (1, "
      "x'010203')");
  // The background was attached to setting id 1, the first id in this fresh table, and must go
  // with its platform in the same way.
  Exec("DELETE FROM PlatformSetting");
  CStatement bg = db->Prepare("SELECT count(*) FROM PlatformBackground");
  ASSERT_EQ(bg.Next(), CStatement::Step::Row);
  EXPECT_EQ(bg.GetInt(0), 0);
}

// Searches the generated SQL text and not a live database, so quoting, spacing and column order
// must match exactly. An index on platform and zone name also serves lookups by platform alone,
// because the platform comes first.
TEST(DatabaseSchemaTest, EveryLookupColumnIsIndexed) {
  std::string sql = CDatabaseSchema::CreateStatements(DatabaseKind::User);
  for (const char* index :
       {"ON \"PlatformSetting\" (\"PlatformName\")",
        "ON \"ZoneSetting\" (\"PlatformName\", \"ZoneName\")", "ON \"Ruler\" (\"PlatformName\")",
        "ON \"AnimalField\" (\"PlatformName\", \"FiledName\")",
        "ON \"EventOption\" (\"PlatformName\", \"EventName\")",
        "ON \"TrackRecord\" (\"PlatformName\")", "ON \"TrackAnalyze\" (\"TrackRecordID\")",
        "ON \"InterestAreaAnalyze\" (\"TrackRecordID\")",
        "ON \"EventOptionAnalyze\" (\"TrackRecordId\")"}) {
    // The search is case-sensitive, so the differing spellings TrackRecordID and TrackRecordId in
    // the list must match the schema as they stand.
    EXPECT_NE(sql.find(index), std::string::npos) << index;
  }
  // The user name index belongs to the program database, which has its own set of create
  // statements.
  EXPECT_NE(CDatabaseSchema::CreateStatements(DatabaseKind::Program)
                .find("ON \"UserInfo\" (\"UserName\")"),
            std::string::npos);
  // The big blobs are not columns of the tables that are scanned.
  EXPECT_EQ(CDatabaseSchema::FindTable(DatabaseKind::User, "TrackRecord")->FindColumn("TrackSet"),
            nullptr);
  // FindColumn gives null for a column the table lacks. Pictures are stored in PlatformBackground,
  // so reading all columns of a platform does not load them.
  EXPECT_EQ(CDatabaseSchema::FindTable(DatabaseKind::User, "PlatformSetting")
                ->FindColumn("BackGroundPicture"),
            nullptr);
}

}  // namespace
}  // namespace kestrova
