// Hostile numbers in every numeric column of every table an experiment is
// opened from: each opens correctly or is refused with a message, changes
// nothing stored, and never reaches undefined arithmetic (the test build
// stops at the first sanitizer report).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tracks/track_store_fixture.h"

namespace kestrova::test {
namespace {

std::string DumpUserTables(CAdoConnection& db) {
  std::string dump;
  for (const TableDef& t : CDatabaseSchema::Tables(DatabaseKind::User)) {
    CStatement s = db.Prepare("SELECT * FROM \"" + std::string(t.name) + "\" ORDER BY 1");
    while (s.Next() == CStatement::Step::Row) {
      dump += t.name;
      for (int c = 0; c < s.ColumnCount(); ++c)
        dump += s.IsNull(c) ? std::string("|NULL") : "|" + s.GetText(c);
      dump += "\n";
    }
  }
  return dump;
}

class StoredNumberTest : public TrackStoreTest {
 protected:
  void SetUp() override {
    TrackStoreTest::SetUp();
    CTrackRecord& record = AddTrack("鼠", 1);
    RunTest(record, 1, 50);
    ASSERT_TRUE(manager->SaveTrack(record, experiment.get())) << prompt.LastText();
    Exec(
        "INSERT INTO AnimalField (PlatformName, FiledName, FieldType, FieldUnit) "
        "VALUES ('迷宫', '体重', 0, 'g')");
  }

  // A fresh program opens the experiment; what it shows and holds afterwards.
  struct Opened {
    bool ok = false;
    bool platform = false;
    std::size_t tracks = 0;
    std::vector<std::string> shown;
  };
  Opened Open() {
    prompt.Clear();
    CPlatformStore store2(*db);
    CTrackPointBuffer samples2;
    CEventLog events2;
    CTrackManager manager2(*db, samples2, events2);
    CExperimentResultTable table2(*db);
    CExperimentResultTable::OpenedExperiment opened;
    Opened result;
    result.ok = table2.OpenExperiment(experiment->GetId(), store2, manager2, nullptr, opened);
    if (result.ok && opened.platform) {
      result.platform = true;
      // What the pages do first with a loaded platform.
      CPlatformSetting& p = *opened.platform;
      const CRulerRef ruler = p.GetRuler();
      ruler->Move(3, 3);
      ruler->DragHandle(1, 5);
      ruler->SetScaled(ruler->x1, ruler->x2, ruler->y, 0.75f);
      EXPECT_GE(ruler->GetLength(), 0);
      (void)p.GetMmPerPixel();
    }
    for (bool on = result.ok && manager2.MoveFirst(); on; on = manager2.MoveNext()) {
      CTrackRecord* record = nullptr;
      CTrackAnalyzer* analyzer = nullptr;
      EXPECT_TRUE(manager2.GetCurrent(record, analyzer));
      if (record == nullptr || !manager2.LoadTrackPoints(*record)) continue;
      ++result.tracks;
      // The results page's refresh runs the stored samples through the platform.
      if (analyzer->GetPlatform() != nullptr) analyzer->Recompute(*record);
    }
    for (const auto& message : prompt.shown) result.shown.push_back(message.text);
    return result;
  }
};

TEST_F(StoredNumberTest, EveryNumericColumnOpensOrIsRefusedWithAMessage) {
  const Opened clean = Open();
  ASSERT_TRUE(clean.ok && clean.platform && clean.tracks == 1u)
      << (clean.shown.empty() ? "" : clean.shown[0]);
  ASSERT_TRUE(clean.shown.empty()) << clean.shown[0];

  // SQL literals: 9e999 is stored as an infinity; a NaN bound is stored as NULL.
  const std::vector<std::string> values = {
      "2147483647", "-2147483648", "-1",    "4294967295", "9223372036854775807",
      "9e999",      "-9e999",      "1e300", "NULL",       "'NaN'",
  };
  int cases = 0;
  for (const TableDef& t : CDatabaseSchema::Tables(DatabaseKind::User)) {
    for (const ColumnDef& c : t.columns) {
      if ((c.kind != ColumnKind::Integer && c.kind != ColumnKind::Float) ||
          c.nullRead == NullRead::Key)
        continue;
      for (const std::string& value : values) {
        const std::string where = std::string(t.name) + "." + std::string(c.name) + " = " + value;
        SCOPED_TRACE(where);
        Exec("SAVEPOINT hostile");
        Exec("UPDATE \"" + std::string(t.name) + "\" SET \"" + std::string(c.name) +
             "\" = " + value);
        const std::string before = DumpUserTables(*db);
        const Opened opened = Open();
        ++cases;
        EXPECT_EQ(DumpUserTables(*db), before);
        if (opened.shown.empty()) {
          EXPECT_TRUE(opened.ok && opened.platform && opened.tracks == 1u);
        } else {
          // A refusal names the column it could not take.
          EXPECT_NE(opened.shown[0].find(std::string(t.name) + "." + std::string(c.name)),
                    std::string::npos)
              << opened.shown[0];
        }
        Exec("ROLLBACK TO hostile");
        Exec("RELEASE hostile");
      }
    }
  }
  EXPECT_GT(cases, 100);
}

// The ruler's coordinates feed its handle boxes: beyond +-32767 the platform
// is refused whole, and the experiment opens without it.
TEST_F(StoredNumberTest, ARulerBeyondAnyFrameRefusesThePlatform) {
  struct Case {
    const char* column;
    long long value;
    bool refused;
  };
  const Case cases[] = {
      {"sx", 2147483647LL, true}, {"sx", -2147483648LL, true}, {"ex", 32768, true},
      {"y", -32768, true},        {"sx", 32767, false},        {"y", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " = " + std::to_string(c.value));
    Exec("SAVEPOINT hostile");
    Exec("UPDATE Ruler SET " + std::string(c.column) + " = " + std::to_string(c.value));
    const Opened opened = Open();
    EXPECT_TRUE(opened.ok);
    EXPECT_EQ(opened.platform, !c.refused);
    if (c.refused) {
      ASSERT_FALSE(opened.shown.empty());
      EXPECT_EQ(opened.shown[0],
                std::string("读取比例尺参数异常: Ruler.") + c.column + "的值超出范围");
    } else {
      EXPECT_TRUE(opened.shown.empty()) << opened.shown[0];
    }
    Exec("ROLLBACK TO hostile");
    Exec("RELEASE hostile");
  }
}

}  // namespace
}  // namespace kestrova::test
