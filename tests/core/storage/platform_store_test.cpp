// The platform store: what each bit of the change mask stores, how a load
// routes zones and rebuilds the generated ones, and that every operation is
// stored whole or not at all.
#include <gtest/gtest.h>

#include <functional>

#include "core/model/ellipse_shape.h"
#include "core/model/rect_shape.h"
#include "core/model/ring_shape.h"
#include "core/storage/platform_store.h"
#include "core/storage/platform_store_fixture.h"
#include "core/storage/statement.h"
#include "core/storage/storage_fixture.h"

namespace kestrova {
namespace {

using test::ChangedColumns;
using test::Describe;
using test::DumpPlatformTables;
using test::MakeFullPlatform;
using test::StorageTest;

using Columns = std::set<std::string>;

// The role decides where a load puts the zone: 0 outline, 1 general, 2 start, 3 end, 4 priority, 5
// interest, 6 hidden.
CShapeRef Zone(CShape* shape, const std::string& name, int role) {
  CShapeRef zone(shape);
  zone->SetName(name);
  zone->SetRole(role);
  return zone;
}

// Every group of the full platform changed in memory, no zone added or removed
// and the trigger's event name kept.
void ChangeEveryGroup(CPlatformSetting& p) {
  p.SetRuler(CRulerRef(new CRuler(110, 320, 250)));
  // The reference leads to the platform's own shape, so moving it changes the platform without
  // setting the zone again.
  p.GetStartZone()->Move(5, 5);
  p.SetVideoFilePath("/data/other.avi");
  p.StartDelay = 7;
  p.EndDelay = 400;
  // A third key beside 'A' and 'Q', so the stored event set differs.
  p.GetEventKeys().SetKey(1, 'B', "挖掘", "digging");
  p.HighThreshold = 230;
  p.LowThreshold = 70;
  p.MouseContrast = 2;
  p.CurrentFrameWeight = 0.5f;
  p.MouseWidthMin = 13;
  p.DilatePixel = 1;
  std::vector<std::uint8_t> picture(64 * 48 * 3, 0x5A);
  p.SetBackground(picture.data(), static_cast<int>(picture.size()));
  p.CalibrationValue = 1300;
  p.MobilityThreshold = 20.0f;
  p.AreaMobilityThreshold = 20.0f;  // always stored with the immobility speed
  p.StateSwitchThresh = 650;
  p.AddAnimalField("age", 0, "d", "");
  // Needs a platform with a trigger, which MakeFullPlatform provides. The event name stays, so an
  // update finds the stored trigger row by its old name and changes only the time.
  p.GetTrigger()->SetContinuesTimeThresh(25);
}

// Each case saves a fresh platform, changes all groups in memory, updates with one mask and
// compares the changed columns with the expected set. As the sets must be equal, a column stored
// without its bit fails the test just like one that is missed.
TEST_F(StorageTest, EachMaskBitStoresExactlyItsGroup) {
  const Columns kTriggerTime{"EventOption.ContinuesTimeThresh"};
  const Columns kDetection{"PlatformSetting.HighThreshold", "PlatformSetting.LowThreshold",
                           "PlatformSetting.MouseWidthMin", "PlatformSetting.DilatePixel"};
  // Takes its first set by value, so the shared kDetection stays as it is for the next case.
  auto with = [](Columns a, const Columns& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  // The detection method counts as input because it decides which columns 0x200 stores: method 1
  // adds MouseContrast to those of method 0, and method 2 adds CurrentFrameWeight as well.
  struct Case {
    std::uint32_t mask;
    int arithmetic;
    Columns changed;  // besides the trigger's stay time, which every update stores
  };
  // Replacing the zones gives the rows new ids, while 0x2 alone keeps the ids and rewrites the
  // parameters of the moved start zone. With 0x6 the replacement wins, so the result is that of
  // 0x4.
  const Columns kZonesReplaced{"ZoneSetting.ZoneSettingID", "ZoneSetting.ParameterSet"};
  // An empty set means that the bit stores nothing by itself. The background shows this: 0x400
  // alone leaves the picture as it was, and only together with 0x200, as 0x600, is it stored. For
  // 0x4000 the trigger row is replaced, so its id changes although event name and zone stay the
  // same.
  const std::vector<Case> cases = {
      {0x1, 1, {"Ruler.sx", "Ruler.ex", "Ruler.y"}},
      {0x2, 1, {"ZoneSetting.ParameterSet"}},
      {0x4, 1, kZonesReplaced},
      {0x6, 1, kZonesReplaced},
      {0x20, 1, {"PlatformSetting.VideoFilePath"}},
      {0x40, 1, {"PlatformSetting.StartDelay", "PlatformSetting.EndDelay"}},
      {0x80, 1, {}},
      {0x100, 1, {"PlatformSetting.EventSet"}},
      {0x200, 0, kDetection},
      {0x200, 1, with(kDetection, {"PlatformSetting.MouseContrast"})},
      {0x200, 2,
       with(kDetection, {"PlatformSetting.MouseContrast", "PlatformSetting.CurrentFrameWeight"})},
      {0x400, 1, {}},
      {0x600, 1,
       with(kDetection, {"PlatformSetting.MouseContrast", "PlatformBackground.BackGroundPicture"})},
      {0x800,
       1,
       {"PlatformSetting.CalibrationValue", "PlatformSetting.MobilityThreshold",
        "PlatformSetting.AreaMobilityThreshold", "PlatformSetting.StateSwitchThresh"}},
      {0x1000,
       1,
       {"AnimalField.rows", "AnimalField.AnimalFieldID", "AnimalField.PlatformName",
        "AnimalField.FiledName", "AnimalField.FieldType", "AnimalField.FieldUnit",
        "AnimalField.FieldDiscription"}},
      {0x2000, 1, {}},
      {0x4000, 1, {"EventOption.EventOptionID"}},
  };
  CPlatformStore store(*db);
  int n = 0;
  for (const Case& c : cases) {
    // The cases share one database, so each needs a name of its own: a taken name is refused, and
    // the dumps are filtered by it.
    const std::string name = "case " + std::to_string(++n);
    auto platform = MakeFullPlatform(name);
    // Set before the first save, so the method is already in the first dump and does not count as
    // a change.
    platform->Arithmetic = c.arithmetic;
    ASSERT_TRUE(store.SaveNewPlatform(*platform)) << prompt.LastText();
    const auto before = DumpPlatformTables(*db, name);
    ChangeEveryGroup(*platform);
    ASSERT_TRUE(store.UpdatePlatform(*platform, c.mask)) << prompt.LastText();
    EXPECT_EQ(ChangedColumns(before, DumpPlatformTables(*db, name)), with(c.changed, kTriggerTime))
        << "mask 0x" << std::hex << c.mask << " method " << c.arithmetic;
  }
  EXPECT_TRUE(prompt.shown.empty()) << prompt.LastText();
}

TEST_F(StorageTest, AFullPlatformLoadsAsItWasSaved) {
  CPlatformStore store(*db);
  auto platform = MakeFullPlatform("迷宫");
  platform->AddTimeSegment("前5分钟", 0, 300);  // segments live only in memory
  ASSERT_TRUE(store.SaveNewPlatform(*platform)) << prompt.LastText();
  EXPECT_TRUE(store.PlatformExists("迷宫"));

  auto loaded = store.LoadPlatform("迷宫");
  ASSERT_NE(loaded, nullptr);
  // Equal texts also show that the outline's four cells were rebuilt in their old place, ahead of
  // the drawn zones.
  EXPECT_EQ(Describe(*loaded), Describe(*platform));
  EXPECT_EQ(loaded->GetTimeSegmentCount(), 0);
  // A ring drawn as a general zone is stored like any drawn zone.
  CShapeRef ring;
  ASSERT_TRUE(loaded->FindGeneralZone("环形区", ring));
  // Its role of 1 keeps this ring whole; a ring that is the outline is cut into sectors on load,
  // as the next test shows.
  EXPECT_EQ(ring->GetKind(), SHAPE_RING);
  EXPECT_TRUE(prompt.shown.empty()) << prompt.LastText();

  // A second store on the same database lists what the first one saved.
  CPlatformStore reopened(*db);
  EXPECT_EQ(reopened.GetPlatformNames(), std::vector<std::string>{"迷宫"});
  // An unknown name answers null without a message, so callers can probe for a platform quietly.
  EXPECT_EQ(reopened.LoadPlatform("no such platform"), nullptr);
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(StorageTest, LoadRoutesZonesByRoleAndRebuildsGeneratedOnes) {
  // Zones go in through the table class rather than a platform, because a platform holds one start
  // zone and sorts zones into lists, so it could not produce two start rows or an unknown role.
  CZoneSettingTable zones(*db);
  auto insert = [&](const std::string& platform, CShapeRef zone) {
    // Inside a lambda ASSERT_TRUE returns from the lambda only, so the test itself goes on after a
    // failed insert.
    ASSERT_TRUE(zones.InsertZone(zone, platform, zone->GetName())) << prompt.LastText();
  };
  // The platforms have to be saved before their zones go in: saving a new platform clears rows
  // left under its name, which would take the zones with them.
  for (const char* name : {"ring", "grid", "quarters"}) {
    CPlatformSetting p;
    p.SetName(name);
    CPlatformStore(*db).SaveNewPlatform(p);
  }
  const float angles[4] = {0.0f, 1.57f, 3.14f, 4.71f};
  insert("ring", Zone(new CRingShape(1, 100, 100, 200, 180, 80, 80, 220, 200, angles), "环", 0));
  insert("ring", Zone(new CRectShape(2, 1, 1, 9, 9), "a", 1));
  insert("ring", Zone(new CRectShape(3, 1, 1, 9, 9), "s1", 2));
  insert("ring", Zone(new CRectShape(4, 2, 2, 9, 9), "s2", 2));  // a later start replaces
  insert("ring", Zone(new CRectShape(5, 1, 1, 9, 9), "e", 3));
  insert("ring", Zone(new CRectShape(6, 1, 1, 9, 9), "p", 4));
  insert("ring", Zone(new CRectShape(7, 1, 1, 9, 9), "i", 5));
  insert("ring", Zone(new CRectShape(8, 1, 1, 9, 9), "h", 6));
  insert("ring", Zone(new CRectShape(9, 1, 1, 9, 9), "unknown role", 9));
  CShapeRef grid = Zone(new CRectShape(1, 0, 0, 99, 99), "框", 0);
  grid->SetGrid(3, 3, {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8"});
  insert("grid", grid);
  CShapeRef oval = Zone(new CEllipseShape(1, 0, 0, 100, 60), "椭圆", 0);
  oval->SetGrid(2, 2, {"q0", "q1", "q2", "q3"});
  insert("quarters", oval);

  CPlatformStore store(*db);
  // Name and kind in list order, such as "a/0" for a rectangle, so one comparison covers order,
  // names and the kind of the generated zones.
  auto names = [](const CPlatformSetting& p) {
    std::vector<std::string> out;
    CShapeRef zone;
    std::string name;
    for (int i = 0; p.GetGeneralZone(i, zone, name); ++i) {
      out.push_back(name + "/" + std::to_string(zone->GetKind()));
    }
    return out;
  };
  auto ring = store.LoadPlatform("ring");
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->GetOutline()->GetKind(), SHAPE_RING);
  // The four sectors come ahead of the drawn zone "a". The zone with role 9 is in no list, and the
  // check for an empty prompt at the end shows that it is dropped without a message.
  EXPECT_EQ(names(*ring), (std::vector<std::string>{"第一象限/8", "第二象限/8", "第三象限/8",
                                                    "第四象限/8", "a/0"}));
  CShapeRef sector;
  std::string sectorName;
  ASSERT_TRUE(ring->GetGeneralZone(1, sector, sectorName));
  // Seen from the centre the point is 50 to the left and 90 up, as y grows downwards. It also lies
  // above the ring's outer box, whose top is y = 80, so a sector is not bounded by the ring.
  EXPECT_TRUE(sector->PtInZone(100, 50));  // upper left of the ring's centre (150, 140)
  // The same height but 50 to the right of the centre, which belongs to another sector.
  EXPECT_FALSE(sector->PtInZone(200, 50));
  EXPECT_EQ(ring->GetStartZone()->GetName(), "s2");
  EXPECT_EQ(ring->GetEndZone()->GetName(), "e");
  std::string name;
  CShapeRef zone;
  ASSERT_EQ(ring->GetPriorityZoneCount(), 1);
  ASSERT_TRUE(ring->GetPriorityZone(0, zone, name));
  EXPECT_EQ(name, "p");
  ASSERT_EQ(ring->GetInterestZoneCount(), 1);
  ASSERT_EQ(ring->GetHiddenZoneCount(), 1);
  ASSERT_TRUE(ring->GetHiddenZone(0, zone));
  EXPECT_EQ(zone->GetName(), "h");

  auto cells = store.LoadPlatform("grid");
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(names(*cells), (std::vector<std::string>{"c0/3", "c1/3", "c2/3", "c3/3", "c4/3", "c5/3",
                                                     "c6/3", "c7/3", "c8/3"}));
  ASSERT_TRUE(cells->GetGeneralZone(5, zone, name));  // row 1, column 2
  // The outline is 99 wide and high, so each of the 3 x 3 cells measures 33: column 2 starts at x
  // = 66 and row 1 at y = 33.
  EXPECT_EQ(zone->GetPoint(0), (POINT{66, 33}));

  auto quarters = store.LoadPlatform("quarters");
  ASSERT_NE(quarters, nullptr);
  EXPECT_EQ(names(*quarters), (std::vector<std::string>{"q0/4", "q1/4", "q2/4", "q3/4"}));
  EXPECT_TRUE(prompt.shown.empty()) << prompt.LastText();
}

TEST_F(StorageTest, ADamagedZoneRowIsLeftOutWithAMessage) {
  CPlatformStore store(*db);
  auto platform = MakeFullPlatform("P");
  ASSERT_TRUE(store.SaveNewPlatform(*platform));
  // Damages a single stored zone behind the store's back; the load must still answer a platform,
  // with only that zone gone.
  Exec("UPDATE ZoneSetting SET ParameterSet = NULL WHERE ZoneName = '优先'");
  auto loaded = store.LoadPlatform("P");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetPriorityZoneCount(), 0);
  EXPECT_EQ(loaded->GetInterestZoneCount(), 1);
  EXPECT_EQ(prompt.LastText(), "读取区域具体信息异常");
}

TEST_F(StorageTest, ZonesSharingANameAreRefusedAndNothingIsStored) {
  CPlatformStore store(*db);
  auto platform = MakeFullPlatform("P");
  // The name clashes with the general polygon of the full platform, so names have to be unique
  // across the lists, not just within one.
  platform->AddHiddenZone(Zone(new CRectShape(1, 0, 0, 5, 5), "三角", 6));
  const auto empty = DumpPlatformTables(*db);
  EXPECT_FALSE(store.SaveNewPlatform(*platform));
  EXPECT_NE(prompt.LastText().find("三角"), std::string::npos) << prompt.LastText();
  EXPECT_EQ(DumpPlatformTables(*db), empty);
  EXPECT_FALSE(store.PlatformExists("P"));

  // Takes only the hidden zone out; the polygon of the same name stays, and the platform can be
  // saved.
  platform->RemoveHiddenZone("三角");
  ASSERT_TRUE(store.SaveNewPlatform(*platform)) << prompt.LastText();

  const auto stored = DumpPlatformTables(*db);
  platform->AddInterestZone(Zone(new CRectShape(1, 0, 0, 5, 5), "起点", 5));
  prompt.Clear();
  // The ruler bit is valid by itself, but the update is refused as a whole, so the dump must show
  // no ruler change either.
  EXPECT_FALSE(store.UpdatePlatform(*platform, PLATFORM_DIRTY_ZONES | PLATFORM_DIRTY_RULER));
  EXPECT_NE(prompt.LastText().find("起点"), std::string::npos);
  EXPECT_EQ(DumpPlatformTables(*db), stored);
  // Bits that store no zone are not held up by them.
  EXPECT_TRUE(store.UpdatePlatform(*platform, PLATFORM_DIRTY_RULER));
}

TEST_F(StorageTest, ARowFailsWhenItsBlobCannotBeWritten) {
  CPlatformStore store(*db);
  const auto empty = DumpPlatformTables(*db);
  auto platform = MakeFullPlatform("P");
  CShapeRef interest;
  ASSERT_TRUE(platform->GetInterestZone(0, interest));
  // The reference shares the platform's shape, so this renames the zone inside the platform.
  interest->SetName("two\nlines");  // an INI value cannot hold a line break
  EXPECT_FALSE(store.SaveNewPlatform(*platform));
  EXPECT_EQ(prompt.LastText(), "保存区域具体信息异常");
  EXPECT_EQ(DumpPlatformTables(*db), empty);

  // The zone is valid again, which leaves the event keys as the only cause of the second failure.
  interest->SetName("兴趣");
  platform->GetEventKeys().SetKey(1, 'C', "名称", "two\nlines");
  EXPECT_FALSE(store.SaveNewPlatform(*platform));
  EXPECT_EQ(prompt.LastText(), "保存事件信息异常");
  EXPECT_EQ(DumpPlatformTables(*db), empty);
  EXPECT_FALSE(store.PlatformExists("P"));
}

TEST_F(StorageTest, DeletingAPlatformDeletesAllItsRows) {
  CPlatformStore store(*db);
  ASSERT_TRUE(store.SaveNewPlatform(*MakeFullPlatform("Keep")));
  // Taken while "Keep" is the only platform. The unfiltered dump after the deletion can match it
  // only if no row of "Gone" is left and those of "Keep" are unchanged.
  const auto kept = DumpPlatformTables(*db, "Keep");
  ASSERT_TRUE(store.SaveNewPlatform(*MakeFullPlatform("Gone")));
  ASSERT_TRUE(store.DeletePlatform("Gone"));
  EXPECT_FALSE(store.PlatformExists("Gone"));
  EXPECT_EQ(store.GetPlatformNames(), std::vector<std::string>{"Keep"});
  EXPECT_EQ(DumpPlatformTables(*db), kept);
  EXPECT_FALSE(store.DeletePlatform("Gone"));

  // Rows an older program left behind for a deleted name are not inherited.
  Exec("INSERT INTO Ruler (PlatformName, sx, ex, y) VALUES ('Old', 1, 2, 3)");
  Exec("INSERT INTO EventOption (PlatformName, EventName, RelativeZone) VALUES ('Old', 'e', 'z')");
  Exec("INSERT INTO AnimalField (PlatformName, FiledName) VALUES ('Old', 'f')");
  // The zone goes through the table class, which builds its ParameterSet; the plain SQL above
  // would leave that empty.
  CZoneSettingTable(*db).InsertZone(Zone(new CRectShape(1, 0, 0, 5, 5), "z", 1), "Old", "z");
  CPlatformSetting fresh;
  fresh.SetName("Old");
  // Made equal, as in MakeFullPlatform, so the comparison below does not depend on how two
  // different values would be stored.
  fresh.AreaMobilityThreshold = fresh.MobilityThreshold;
  ASSERT_TRUE(store.SaveNewPlatform(fresh));
  auto loaded = store.LoadPlatform("Old");
  ASSERT_NE(loaded, nullptr);
  // A leftover ruler, trigger, field or zone would each show in this text.
  EXPECT_EQ(Describe(*loaded), Describe(fresh));
  EXPECT_TRUE(prompt.shown.empty()) << prompt.LastText();
}

TEST_F(StorageTest, UpdatesStoreWhatTheyFindAndRefuseWhatIsNotStored) {
  CPlatformStore store(*db);
  auto platform = MakeFullPlatform("P");
  ASSERT_TRUE(store.SaveNewPlatform(*platform));
  EXPECT_FALSE(store.SaveNewPlatform(*platform));  // the name is taken
  EXPECT_FALSE(prompt.LastText().empty());

  // With 0x2 alone a zone without a row is not stored.
  platform->AddPriorityZone(Zone(new CRectShape(1, 0, 0, 5, 5), "new", 4));
  // A renamed trigger without 0x4000 replaces the stored one.
  platform->SetTrigger(std::make_unique<CEventOption>("新事件", "new", 3));
  // Drops the message of the refused save, so the check at the end sees only what the later steps
  // show.
  prompt.Clear();
  ASSERT_TRUE(store.UpdatePlatform(*platform, PLATFORM_DIRTY_ZONE_SHAPES));
  auto loaded = store.LoadPlatform("P");
  // Only the priority zone from the first save: the added one had no row to update.
  EXPECT_EQ(loaded->GetPriorityZoneCount(), 1);
  ASSERT_NE(loaded->GetTrigger(), nullptr);
  EXPECT_EQ(loaded->GetTrigger()->GetEventName(), "新事件");
  // Counts the whole table, which is enough because "P" is the only platform here; a second row
  // would mean that the old trigger was kept beside the new one.
  CStatement rows = db->Prepare("SELECT count(*) FROM EventOption");
  ASSERT_EQ(rows.Next(), CStatement::Step::Row);
  EXPECT_EQ(rows.GetInt(0), 1);

  // Removing the trigger with 0x4000 leaves no row.
  platform->RemoveTrigger();
  ASSERT_TRUE(store.UpdatePlatform(*platform, PLATFORM_DIRTY_TRIGGER));
  EXPECT_EQ(store.LoadPlatform("P")->GetTrigger(), nullptr);

  // A platform that is not stored is not updated.
  CPlatformSetting other;
  other.SetName("not stored");
  // The lowest 15 bits are all set, yet the answer is false, and no message is shown.
  EXPECT_FALSE(store.UpdatePlatform(other, 0x7FFF));
  EXPECT_TRUE(prompt.shown.empty()) << prompt.LastText();
}

// Fails the n-th write of op for n = 1, 2, ... until op gets through; every
// failed run must answer false and leave the database and the name list as
// they were. Answers how many runs failed.
int FailEveryWriteInTurn(CAdoConnection& db, CPlatformStore& store,
                         const std::function<bool()>& op) {
  // The reference state for all runs. It stays valid because a failed run may change nothing, so
  // each retry starts from the same rows.
  const auto before = DumpPlatformTables(db);
  const auto names = store.GetPlatformNames();
  // With k writes in op, runs 1 to k fail and run k + 1 gets through, so the answer is k: three
  // writes give success at n = 4 and an answer of 3. The limit ends the loop if op keeps failing
  // for another reason.
  for (int n = 1; n < 1000; ++n) {
    db.InjectWriteFault(n);
    const bool ok = op();
    // Switches the fault off right after the run, so none stays pending for the caller once op
    // succeeds with fewer than n writes.
    db.InjectWriteFault(0);
    if (ok) return n - 1;
    EXPECT_EQ(DumpPlatformTables(db), before) << "write " << n;
    EXPECT_EQ(store.GetPlatformNames(), names) << "write " << n;
  }
  ADD_FAILURE() << "never got through";
  return 0;
}

TEST_F(StorageTest, EveryOperationIsStoredWholeOrNotAtAll) {
  CPlatformStore store(*db);
  // A bystander: its rows are part of the compared dumps, and it must outlive the deletion of "P".
  ASSERT_TRUE(store.SaveNewPlatform(*MakeFullPlatform("Other")));
  auto platform = MakeFullPlatform("P");
  platform->Arithmetic = 2;  // so that an update writes every detection column

  // Row, background, ruler, 8 zones, 2 fields, trigger, and the clearing of leftovers.
  EXPECT_GE(FailEveryWriteInTurn(*db, store, [&] { return store.SaveNewPlatform(*platform); }), 15);
  EXPECT_TRUE(store.PlatformExists("P"));
  const std::string saved = Describe(*platform);
  // The helper's last run succeeded, so the platform is stored by now, and in full despite the
  // failed attempts before it.
  EXPECT_EQ(Describe(*store.LoadPlatform("P")), saved);

  ChangeEveryGroup(*platform);
  EXPECT_GE(
      FailEveryWriteInTurn(*db, store, [&] { return store.UpdatePlatform(*platform, 0x7FFF); }),
      15);
  // Compared with the changed platform, as the mask covers each group that ChangeEveryGroup
  // alters.
  EXPECT_EQ(Describe(*store.LoadPlatform("P")), Describe(*platform));

  EXPECT_GE(FailEveryWriteInTurn(*db, store, [&] { return store.DeletePlatform("P"); }), 5);
  EXPECT_FALSE(store.PlatformExists("P"));
  EXPECT_EQ(store.LoadPlatform("P"), nullptr);
  EXPECT_NE(store.LoadPlatform("Other"), nullptr);
}

}  // namespace
}  // namespace kestrova
