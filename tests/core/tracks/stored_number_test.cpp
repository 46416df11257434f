// Hostile numbers in every numeric column of every table an experiment is
// opened from: each opens correctly or is refused with a message, changes
// nothing stored, and never reaches undefined arithmetic (the test build
// stops at the first sanitizer report).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/tracks/track_store_fixture.h"

namespace kestrova::test {
namespace {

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
    bool unreadable = false;  // refused as it loaded, not gone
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
    result.unreadable = opened.platformUnreadable;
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

// A number beyond its column's range refuses what it belongs to: the ruler,
// the settings or the trigger refuse the platform (the experiment opens
// without it), the track row refuses the track (it keeps its place).
TEST_F(StoredNumberTest, OutOfRangeNumbersRefuseThePlatformOrTheTrack) {
  struct Case {
    const char* table;
    const char* column;
    const char* value;
    const char* refusal;  // nullptr: opens as stored
    bool platform;
    std::size_t tracks;
  };
  const Case cases[] = {
      {"Ruler", "sx", "2147483647", "读取比例尺参数异常: Ruler.sx的值超出范围", false, 1},
      {"Ruler", "sx", "-2147483648", "读取比例尺参数异常: Ruler.sx的值超出范围", false, 1},
      {"Ruler", "ex", "32768", "读取比例尺参数异常: Ruler.ex的值超出范围", false, 1},
      {"Ruler", "y", "-32768", "读取比例尺参数异常: Ruler.y的值超出范围", false, 1},
      {"Ruler", "sx", "32767", nullptr, true, 1},
      {"Ruler", "y", "-1", nullptr, true, 1},
      {"PlatformSetting", "VideoWidth", "0",
       "读取平台信息异常: PlatformSetting.VideoWidth的值超出范围", false, 1},
      {"PlatformSetting", "EndDelay", "-1",
       "读取平台信息异常: PlatformSetting.EndDelay的值超出范围", false, 1},
      {"PlatformSetting", "MobilityThreshold", "9e999",
       "读取平台信息异常: PlatformSetting.MobilityThreshold的值超出范围", false, 1},
      {"PlatformSetting", "VideoHeight", "NULL", nullptr, true, 1},  // its default, 480
      {"EventOption", "ContinuesTimeThresh", "-1",
       "读取事件与动作信息异常: EventOption.ContinuesTimeThresh的值超出范围", false, 1},
      {"TrackRecord", "TrackDuration", "-9e999",
       "读取轨迹参数异常: TrackRecord.TrackDuration的值超出范围", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column + " = " + c.value);
    Exec("SAVEPOINT hostile");
    Exec("UPDATE " + std::string(c.table) + " SET " + c.column + " = " + c.value);
    const Opened opened = Open();
    EXPECT_TRUE(opened.ok);
    EXPECT_EQ(opened.platform, c.platform);
    EXPECT_EQ(opened.unreadable, !c.platform);
    EXPECT_EQ(opened.tracks, c.tracks);
    if (c.refusal != nullptr) {
      ASSERT_FALSE(opened.shown.empty());
      EXPECT_EQ(opened.shown[0], c.refusal);
    } else {
      EXPECT_TRUE(opened.shown.empty()) << opened.shown[0];
    }
    Exec("ROLLBACK TO hostile");
    Exec("RELEASE hostile");
  }
}

}  // namespace
}  // namespace kestrova::test
