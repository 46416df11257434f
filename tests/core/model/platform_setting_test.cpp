/*
 * Checks a platform setting in memory: its defaults, its zone lists and lookups, the ruler scale,
 * the background picture, and the attribute fields, time segments and trigger kept with it. A test
 * builds a fresh CPlatformSetting, changes it through its methods and reads the result back, so no
 * state passes between tests. Two contracts recur: a failed lookup returns false or null and
 * leaves the caller's outputs alone, and a removal by name takes one match at a time. The last
 * test hands the setting to an event log, which reads its keys.
 */
#include "core/model/platform_setting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/model/event_log.h"
#include "core/model/rect_shape.h"

namespace kestrova {
namespace {

// Makes a zone where the name is what matters; the red 10 by 10 rectangle is filler. The returned
// handle shares ownership, so a temporary can go straight into an Add or Set call.
CShapeRef Zone(const std::string& name) {
  CShapeRef zone(new CRectShape(RGB(255, 0, 0), 0, 0, 10, 10));
  zone->SetName(name);
  return zone;
}

TEST(PlatformSettingTest, NewPlatformHasEveryDefault) {
  CPlatformSetting p;
  EXPECT_EQ(p.GetName(), "");
  EXPECT_EQ(p.VideoWidth, 640);
  EXPECT_EQ(p.VideoHeight, 480);
  EXPECT_EQ(p.VideoSourceType, 0);
  EXPECT_EQ(p.GetVideoFilePath(), "");
  EXPECT_FALSE(p.GetOutline());
  EXPECT_FALSE(p.GetStartZone());
  EXPECT_FALSE(p.GetEndZone());
  EXPECT_EQ(p.GetGeneralZoneCount() + p.GetPriorityZoneCount() + p.GetInterestZoneCount() +
                p.GetHiddenZoneCount(),
            0);
  EXPECT_EQ(p.CalibrationValue, 200);
  EXPECT_EQ(p.Arithmetic, -1);
  EXPECT_EQ(p.TrackPosition, 0);
  EXPECT_EQ(p.HighThreshold, 255);
  EXPECT_EQ(p.LowThreshold, 130);
  EXPECT_FLOAT_EQ(p.MobilityThreshold, 25.0f);
  EXPECT_FLOAT_EQ(p.AreaMobilityThreshold, 0.0f);
  EXPECT_FALSE(p.HasBackground());
  EXPECT_EQ(p.GetTimeSegmentCount(), 0);
  EXPECT_EQ(p.TestMethod, 0);
  EXPECT_EQ(p.StartDelay, 0);
  EXPECT_EQ(p.EndDelay, 600);
  EXPECT_FLOAT_EQ(p.OverlappingAreaRate, 0.8f);
  EXPECT_TRUE(p.GetEventKeys().GetEnabledNames().empty());
  EXPECT_EQ(p.GetAnimalFieldCount(), 0);
  // Fatal on failure, because the following lines dereference the ruler.
  ASSERT_TRUE(p.GetRuler());
  EXPECT_EQ(p.GetRuler()->x1, 5);
  EXPECT_EQ(p.GetRuler()->x2, 50);
  EXPECT_EQ(p.GetRuler()->y, 10);
  EXPECT_EQ(p.StruggleUsage, 0);
  EXPECT_FLOAT_EQ(p.StruggleThresh, 0.2f);
  EXPECT_EQ(p.MouseWidthMin, 10);
  EXPECT_EQ(p.MouseWidthMax, 300);
  EXPECT_EQ(p.MouseHeightMin, 10);
  EXPECT_EQ(p.MouseHeightMax, 300);
  EXPECT_EQ(p.GetTrigger(), nullptr);
  EXPECT_EQ(p.StateSwitchThresh, 800);
  EXPECT_FLOAT_EQ(p.CurrentFrameWeight, 0.03f);
  EXPECT_EQ(p.DilateErosionMode, 1);
  EXPECT_EQ(p.ErosionPixel, 2);
  EXPECT_EQ(p.DilatePixel, 2);
  EXPECT_EQ(p.MouseContrast, 0);
  // The scale is the calibration value over the ruler length: 200 / (50 - 5), about 4.44.
  EXPECT_FLOAT_EQ(p.GetMmPerPixel(), 200.0f / 45.0f);
}

TEST(PlatformSettingTest, RulerWithoutLengthHasNoScale) {
  CPlatformSetting p;
  EXPECT_TRUE(p.HasValidRuler());
  // The length is taken without sign: |100 - 300| = 200, and 200 / 200 gives 1.0.
  p.SetRuler(CRulerRef(new CRuler(300, 100, 240)));  // ends in either order
  EXPECT_FLOAT_EQ(p.GetMmPerPixel(), 1.0f);
  p.SetRuler(CRulerRef(new CRuler(120, 120, 10)));
  EXPECT_FALSE(p.HasValidRuler());
  EXPECT_EQ(p.GetMmPerPixel(), 0.0f);
  // A plain division by the zero length would give infinity; the result must stay a finite 0.
  EXPECT_TRUE(std::isfinite(p.GetMmPerPixel()));
  // An empty ruler handle is accepted and reads the same as a ruler of length zero.
  p.SetRuler(CRulerRef());
  EXPECT_FALSE(p.HasValidRuler());
  EXPECT_EQ(p.GetMmPerPixel(), 0.0f);
}

// One RemoveZone call covers the single slots and the lists alike, so a name shared between roles
// needs one call per holder. The order seen here is outline before general zones, and general
// before priority zones.
TEST(PlatformSettingTest, RemoveZoneTakesOnlyTheFirstMatchInRoleOrder) {
  CPlatformSetting p;
  CShapeRef outline = Zone("arena");
  CShapeRef general = Zone("arena");
  p.SetOutline(outline);
  p.AddGeneralZone(general);
  p.AddGeneralZone(Zone("A"));
  p.AddGeneralZone(Zone("B"));
  p.AddPriorityZone(Zone("A"));
  p.SetEndZone(Zone("end"));

  // Both the outline and a general zone bear this name; the outline slot is emptied and the three
  // general zones stay.
  p.RemoveZone("arena");
  EXPECT_FALSE(p.GetOutline());
  EXPECT_EQ(p.GetGeneralZoneCount(), 3);

  p.RemoveZone("A");  // the general one, not the priority one
  EXPECT_EQ(p.GetGeneralZoneCount(), 2);
  EXPECT_EQ(p.GetPriorityZoneCount(), 1);
  CShapeRef z;
  std::string name;
  // The list was arena, A, B; with A gone, B moves down to index 1.
  ASSERT_TRUE(p.GetGeneralZone(1, z, name));
  EXPECT_EQ(name, "B");  // order kept

  p.RemoveZone("A");
  EXPECT_EQ(p.GetPriorityZoneCount(), 0);
  p.RemoveZone("end");
  EXPECT_FALSE(p.GetEndZone());
  p.RemoveZone("arena");  // now the general zone of that name
  EXPECT_EQ(p.GetGeneralZoneCount(), 1);
  p.RemoveZone("nothing");
  p.RemoveZone("");  // empty slots never match
  EXPECT_EQ(p.GetGeneralZoneCount(), 1);
}

TEST(PlatformSettingTest, IndexAndNameLookups) {
  CPlatformSetting p;
  p.AddGeneralZone(Zone("Z"));
  p.AddInterestZone(Zone("food"));
  p.AddInterestZone(Zone("Food"));
  p.AddHiddenZone(Zone("h"));

  CShapeRef keep = Zone("keep");
  // The outputs start with known values so that a write by a failing getter would show up below.
  CShapeRef out = keep;
  std::string name = "untouched";
  // With one general zone, index 1 is the first one past the end.
  EXPECT_FALSE(p.GetGeneralZone(1, out, name));
  EXPECT_FALSE(p.GetGeneralZone(-1, out, name));
  EXPECT_FALSE(p.GetInterestZone(2, out));
  EXPECT_FALSE(p.GetHiddenZone(1, out));
  EXPECT_FALSE(p.GetPriorityZone(0, out, name));
  EXPECT_TRUE(out.SameObject(keep));
  EXPECT_EQ(name, "untouched");

  // Names compare by exact case: "food" was added earlier and must not be returned for "Food".
  EXPECT_TRUE(p.FindInterestZone("Food", out));
  EXPECT_EQ(out->GetName(), "Food");
  EXPECT_FALSE(p.FindInterestZone("FOOD", out));
  EXPECT_FALSE(p.FindGeneralZone("Z ", out));
  p.RemoveInterestZone("food");
  EXPECT_EQ(p.GetInterestZoneCount(), 1);
  // An unknown name is ignored without an error and the list keeps its zone.
  p.RemoveHiddenZone("x");
  EXPECT_EQ(p.GetHiddenZoneCount(), 1);
  p.RemoveHiddenZone("h");
  EXPECT_EQ(p.GetHiddenZoneCount(), 0);
}

TEST(PlatformSettingTest, BackgroundMustFitTheFrame) {
  CPlatformSetting p;
  p.VideoWidth = 4;
  p.VideoHeight = 2;
  // A frame takes width * height * 3 bytes, here 4 * 2 * 3 = 24.
  std::vector<std::uint8_t> picture(4 * 2 * 3, 7);
  p.SetBackground(picture.data(), static_cast<int>(picture.size()));
  const std::uint8_t* data = nullptr;
  int length = 0;
  ASSERT_TRUE(p.GetBackground(data, length));
  EXPECT_EQ(length, 24);
  EXPECT_EQ(data[23], 7);

  p.SetBackground(picture.data(), 23);  // one byte short: no background
  data = nullptr;
  // Values no successful call would leave, to show that a refused read writes neither output.
  length = -1;
  EXPECT_FALSE(p.GetBackground(data, length));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(length, -1);

  p.SetBackground(picture.data(), 24);
  // The fit is judged when the background is read, not just when it is set: at width 640 a picture
  // needs 640 * 2 * 3 = 3840 bytes, and 24 are held.
  p.VideoWidth = 640;  // the frame size changed: the old picture no longer fits
  EXPECT_FALSE(p.HasBackground());
  p.SetBackground(nullptr, 24);
  // Back at width 4 the earlier 24-byte picture would fit again, so a false result shows that the
  // null call dropped it.
  p.VideoWidth = 4;
  EXPECT_FALSE(p.HasBackground());
}

TEST(PlatformSettingTest, AttributeFieldsCheckTheirIndex) {
  CPlatformSetting p;
  p.AddAnimalField("weight", CAnimalField::kNumeric, "g", "body weight");
  p.AddAnimalField("sex", CAnimalField::kText, "", "");
  // Ownership of the field moves into the setting. A second "weight" is accepted, so field names
  // need not be unique.
  p.AdoptAnimalField(std::make_unique<CAnimalField>("weight", 1, "", "second"));

  std::string name = "n", unit = "u", description = "d";
  int type = 9;
  EXPECT_FALSE(p.GetAnimalField(3, name, type, unit, description));
  EXPECT_FALSE(p.GetAnimalField(-1, name, type, unit, description));
  EXPECT_EQ(name, "n");
  EXPECT_EQ(type, 9);
  EXPECT_EQ(p.GetAnimalFieldAt(3), nullptr);
  EXPECT_EQ(p.GetAnimalFieldAt(-1), nullptr);

  ASSERT_TRUE(p.GetAnimalField(0, name, type, unit, description));
  EXPECT_EQ(unit, "g");
  EXPECT_TRUE(p.HasAnimalField("sex"));
  EXPECT_FALSE(p.HasAnimalField("Sex"));

  p.RemoveAnimalField("age");
  EXPECT_EQ(p.GetAnimalFieldCount(), 3);
  p.RemoveAnimalField("weight");  // the first of the two
  ASSERT_EQ(p.GetAnimalFieldCount(), 2);
  // What remains is sex, then the second weight; the description tells the two weights apart.
  EXPECT_EQ(p.GetAnimalFieldAt(1)->GetDescription(), "second");
}

TEST(PlatformSettingTest, TimeSegmentsAndTrigger) {
  CPlatformSetting p;
  p.AddTimeSegment("0-60", 0, 60);
  p.AddTimeSegment("60-120", 60, 120);
  p.AddTimeSegment("0-60", 0, 30);
  std::string han;
  for (int i = 0; i < 30; ++i) han += "段";  // 60 GBK bytes
  p.AddTimeSegment(han, 1, 2);
  // A character takes 2 bytes in GBK and 3 in this UTF-8 string. 25 characters make 50 bytes and a
  // 26th would make 52, so the name is cut at a whole character, 75 UTF-8 bytes in.
  EXPECT_EQ(p.GetTimeSegments()[3].name, han.substr(0, 25 * 3));  // 50 bytes fit in 51

  p.RemoveTimeSegment("0-60");
  ASSERT_EQ(p.GetTimeSegmentCount(), 3);
  EXPECT_EQ(p.GetTimeSegments()[0].name, "60-120");
  // The later "0-60" segment, which ends at 30, survives; the one ending at 60 was first and was
  // removed.
  EXPECT_EQ(p.GetTimeSegments()[1].end, 30);
  EXPECT_TRUE(p.HasTimeSegment("0-60"));
  EXPECT_FALSE(p.HasTimeSegment("0-60 "));

  // The setting takes over the trigger, so the pointer from GetTrigger must not be used after
  // RemoveTrigger.
  p.SetTrigger(std::make_unique<CEventOption>("enter", "platform", 5));
  ASSERT_NE(p.GetTrigger(), nullptr);
  EXPECT_EQ(p.GetTrigger()->GetRelativeZone(), "platform");
  p.RemoveTrigger();
  EXPECT_EQ(p.GetTrigger(), nullptr);
}

TEST(PlatformSettingTest, EventLogSumsByThePlatformKeys) {
  CPlatformSetting p;
  p.GetEventKeys().SetKey(1, 'g', "groom", "");
  p.GetEventKeys().SetKey(1, 'r', "rear", "");
  CEventLog log;
  log.Add(CEventLog::kDurationEvent, "rear", 5, 2.5f);
  log.Add(CEventLog::kPointEvent, "groom", 5, 0);
  // The sums follow the order of the keys, not of the log: groom is entry 0 although rear was
  // logged first. The point event adds no time, yet its key still gets an entry of 0.
  std::vector<float> sums = log.SumDurationsByKey(p, 0, 10);
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_FLOAT_EQ(sums[0], 0.0f);
  EXPECT_FLOAT_EQ(sums[1], 2.5f);
}

}  // namespace
}  // namespace kestrova
