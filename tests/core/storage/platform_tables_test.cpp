// The platform's own tables read through their accessors: NULL columns, first
// rows, exact keys, and the conditional columns.
#include <gtest/gtest.h>

#include "core/model/animal_field.h"
#include "core/model/event_option.h"
#include "core/model/platform_setting.h"
#include "core/storage/animal_field_table.h"
#include "core/storage/event_option_table.h"
#include "core/storage/platform_setting_table.h"
#include "core/storage/ruler_table.h"
#include "core/storage/statement.h"
#include "core/storage/storage_fixture.h"

namespace kestrova {
namespace {

using test::StorageTest;

// Reads a row that holds only its name, so each value checked below is what the accessor puts in
// place of NULL. These are the table's read defaults, not the constructor's values: EndDelay reads
// as 0 here, while the next test shows a new object holding 600.
TEST_F(StorageTest, PlatformRowOfNullsReadsAsTheTableDefaults) {
  Exec("INSERT INTO PlatformSetting (PlatformName) VALUES ('空')");
  CPlatformSettingTable table(*db);
  EXPECT_EQ(table.GetPlatformNames(), std::vector<std::string>{"空"});
  std::unique_ptr<CPlatformSetting> p;
  ASSERT_TRUE(table.ReadPlatform("空", p));
  EXPECT_EQ(p->GetName(), "空");
  EXPECT_EQ(p->VideoSourceType, 0);
  EXPECT_EQ(p->VideoWidth, 640);
  EXPECT_EQ(p->VideoHeight, 480);
  EXPECT_EQ(p->TestMethod, 0);
  EXPECT_EQ(p->StartDelay, 0);
  EXPECT_EQ(p->EndDelay, 0);
  EXPECT_EQ(p->Arithmetic, -1);
  EXPECT_EQ(p->TrackPosition, 0);
  EXPECT_EQ(p->HighThreshold, 255);
  EXPECT_EQ(p->LowThreshold, 80);
  EXPECT_EQ(p->CalibrationValue, 300);
  EXPECT_FLOAT_EQ(p->MobilityThreshold, 0.0f);
  EXPECT_FLOAT_EQ(p->AreaMobilityThreshold, 0.0f);
  // Float settings are compared with a few units of rounding slack, since 0.8 has no exact binary
  // form.
  EXPECT_FLOAT_EQ(p->OverlappingAreaRate, 0.8f);
  EXPECT_EQ(p->StruggleUsage, 0);
  EXPECT_FLOAT_EQ(p->StruggleThresh, 0.2f);
  EXPECT_EQ(p->MouseWidthMin, 10);
  EXPECT_EQ(p->MouseWidthMax, 300);
  EXPECT_EQ(p->MouseHeightMin, 10);
  EXPECT_EQ(p->MouseHeightMax, 300);
  EXPECT_EQ(p->StateSwitchThresh, 800);
  EXPECT_FLOAT_EQ(p->CurrentFrameWeight, 0.05f);
  EXPECT_EQ(p->MouseContrast, 0);
  EXPECT_EQ(p->DilateErosionMode, 1);
  EXPECT_EQ(p->DilatePixel, 1);
  EXPECT_EQ(p->ErosionPixel, 1);
  EXPECT_FALSE(p->HasBackground());
  EXPECT_TRUE(p->GetEventKeys().GetEnabledNames().empty());
  // Falling back to defaults is silent: no message may reach the scripted prompt.
  EXPECT_TRUE(prompt.shown.empty());

  std::unique_ptr<CPlatformSetting> none;
  // One trailing space makes a different key. A miss returns false, leaves the pointer null and,
  // like the read above, shows no message.
  EXPECT_FALSE(table.ReadPlatform("空 ", none));
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(prompt.shown.empty());
}

// Sets values that the platform's own mode makes meaningless and checks both directions: the
// insert leaves those columns NULL, and a later read ignores them even when the row holds
// something.
TEST_F(StorageTest, ConditionalColumnsAreNeitherWrittenNorRead) {
  CPlatformSettingTable table(*db);
  CPlatformSetting camera;
  camera.SetName("cam");
  camera.SetVideoFilePath("/old.avi");  // a camera platform keeps no path
  camera.TestMethod = 1;                // delays only for method 0
  camera.Arithmetic = 0;                // no picture for grey level
  // 921600 bytes, one 640 by 480 frame at three bytes a pixel, so a full picture is on offer and
  // its absence from PlatformBackground must come from Arithmetic.
  std::vector<std::uint8_t> picture(640 * 480 * 3, 7);
  camera.SetBackground(picture.data(), static_cast<int>(picture.size()));
  ASSERT_TRUE(table.InsertPlatform(camera));

  // The first four results are conditions that give 1 when they hold. Equality with a NULL side
  // gives NULL in SQL, so the fourth also requires both mobility thresholds to be stored.
  CStatement s = db->Prepare(
      "SELECT VideoFilePath IS NULL, StartDelay IS NULL, EndDelay IS NULL, "
      "AreaMobilityThreshold = MobilityThreshold, "
      "(SELECT count(*) FROM PlatformBackground) FROM PlatformSetting");
  ASSERT_EQ(s.Next(), CStatement::Step::Row);
  // The column index is streamed so that a failure names which of the four conditions broke.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.GetInt(i), 1) << i;
  EXPECT_EQ(s.GetInt(4), 0);

  // A path stored while the source was a file is not read once it is the camera.
  Exec("UPDATE PlatformSetting SET VideoFilePath = '/kept.avi', VideoSourceType = 0");
  std::unique_ptr<CPlatformSetting> back;
  ASSERT_TRUE(table.ReadPlatform("cam", back));
  EXPECT_EQ(back->GetVideoFilePath(), "");
  EXPECT_EQ(back->StartDelay, 0);
  EXPECT_EQ(back->EndDelay, 600);  // the constructor's: not read for method 1
}

// Takes the ruler read through its three outcomes: several rows for one platform, a row of NULLs,
// and no row at all.
TEST_F(StorageTest, RulerRowsReadWithTheirDefaults) {
  CRulerTable table(*db);
  Exec("INSERT INTO Ruler (PlatformName, sx, ex, y) VALUES ('A', 100, 300, 240)");
  // A second row for the same platform; the read must still return the first, 100 to 300 at 240.
  Exec("INSERT INTO Ruler (PlatformName, sx, ex, y) VALUES ('A', 1, 2, 3)");
  Exec("INSERT INTO Ruler (PlatformName) VALUES ('B')");
  CPlatformSetting a;
  a.SetName("A");
  ASSERT_TRUE(table.ReadRuler(a));
  EXPECT_EQ(a.GetRuler()->x1, 100);
  EXPECT_EQ(a.GetRuler()->x2, 300);
  EXPECT_EQ(a.GetRuler()->y, 240);
  CPlatformSetting b;
  b.SetName("B");
  // The ruler starts with values that differ from the column defaults, so 5, 50 and 10 below prove
  // that the NULL row replaced it and did not leave it alone.
  b.SetRuler(CRulerRef(new CRuler(7, 8, 9)));
  ASSERT_TRUE(table.ReadRuler(b));
  EXPECT_EQ(b.GetRuler()->x1, 5);
  EXPECT_EQ(b.GetRuler()->x2, 50);
  EXPECT_EQ(b.GetRuler()->y, 10);

  CPlatformSetting c;
  c.SetName("C");
  const CRulerRef before = c.GetRuler();
  // A failed read must not touch the platform. The identity check is stricter than comparing
  // coordinates: an equal copy would not pass.
  EXPECT_FALSE(table.ReadRuler(c));
  EXPECT_TRUE(c.GetRuler().SameObject(before));
  bool missing = false;
  // The false result alone does not say why the update failed; the flag reports that no row
  // matched, and no message is shown for it.
  EXPECT_FALSE(table.UpdateRuler(c, &missing));
  EXPECT_TRUE(missing);
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(StorageTest, FieldsKeepTheirOrderAndAUnitOnlyWhenNumeric) {
  CAnimalFieldTable table(*db);
  ASSERT_TRUE(table.InsertField("P", CAnimalField("weight", 0, "g", "体重")));
  // Type 1 is given a unit on purpose, to show that the insert drops it.
  ASSERT_TRUE(table.InsertField("P", CAnimalField("sex", 1, "ignored", "性别")));
  ASSERT_TRUE(table.InsertField("Q", CAnimalField("age", 0, "d", "")));
  Exec("INSERT INTO AnimalField (PlatformName) VALUES ('P')");  // a NULL name is skipped
  // Insertion order differs from alphabetical order here, so a list sorted by name would fail.
  EXPECT_EQ(table.ReadFieldNames("P"), (std::vector<std::string>{"weight", "sex"}));

  // Looks at the column directly, because a NULL unit and a stored empty text both read back as
  // "".
  CStatement s = db->Prepare("SELECT FieldUnit IS NULL FROM AnimalField WHERE FiledName = 'sex'");
  ASSERT_EQ(s.Next(), CStatement::Step::Row);
  EXPECT_EQ(s.GetInt(0), 1);

  std::unique_ptr<CAnimalField> sex;
  ASSERT_TRUE(table.ReadField("P", "sex", sex));
  EXPECT_EQ(sex->GetType(), 1);
  EXPECT_EQ(sex->GetUnit(), "");
  EXPECT_EQ(sex->GetDescription(), "性别");
  std::unique_ptr<CAnimalField> age;
  // The field exists, but under Q: a lookup has to match the platform as well as the field name.
  EXPECT_FALSE(table.ReadField("P", "age", age));
  EXPECT_EQ(age, nullptr);

  ASSERT_TRUE(table.DeleteFieldsOfPlatform("P"));
  EXPECT_TRUE(table.ReadFieldNames("P").empty());
  // Q's field survives, so the delete is bound to one platform.
  EXPECT_EQ(table.ReadFieldNames("Q"), std::vector<std::string>{"age"});
}

TEST_F(StorageTest, TriggerReadsTheFirstRowAndUpdatesOnlyItsOwnEventName) {
  CEventOptionTable table(*db);
  ASSERT_TRUE(table.InsertEventOption("P", CEventOption("到达", "目标", 10)));
  // A later row for the same platform, which ReadEventOption must pass over in favour of the
  // first.
  ASSERT_TRUE(table.InsertEventOption("P", CEventOption("second", "z", 99)));
  std::unique_ptr<CEventOption> t;
  ASSERT_TRUE(table.ReadEventOption("P", t));
  EXPECT_EQ(t->GetEventName(), "到达");
  EXPECT_EQ(t->GetRelativeZone(), "目标");
  EXPECT_EQ(t->GetContinuesTimeThresh(), 10);

  ASSERT_TRUE(table.UpdateEventOption("P", CEventOption("到达", "目标2", 20)));
  bool missing = false;
  // The update finds its row by platform and event name together, so it cannot rename a trigger:
  // an unknown name matches nothing and sets the flag.
  EXPECT_FALSE(table.UpdateEventOption("P", CEventOption("renamed", "目标", 30), &missing));
  EXPECT_TRUE(missing);
  // The pointer still holds the trigger from the first read and must be given the new values. A
  // time of 20, not 30, shows that the unmatched update wrote nothing.
  ASSERT_TRUE(table.ReadEventOption("P", t));
  EXPECT_EQ(t->GetRelativeZone(), "目标2");
  EXPECT_EQ(t->GetContinuesTimeThresh(), 20);
  EXPECT_TRUE(prompt.shown.empty());

  // A row without its names cannot become a trigger.
  Exec("INSERT INTO EventOption (PlatformName, RelativeZone) VALUES ('N', 'z')");
  std::unique_ptr<CEventOption> broken;
  // The row is found but its event name is NULL. This failure is shown to the user, unlike the
  // silent misses for absent platforms and rulers above.
  EXPECT_FALSE(table.ReadEventOption("N", broken));
  EXPECT_EQ(broken, nullptr);
  EXPECT_EQ(prompt.LastText(), "读取事件与动作信息异常");
}

}  // namespace
}  // namespace kestrova
