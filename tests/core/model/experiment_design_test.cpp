/*
 * Checks the experiment design, which holds groups and the animals built from them, together with
 * its INI text, the track id list and the sorting of track names. A group is added by SetGroup
 * under an order number from 0 to 19, and its animals are named from the group name and a running
 * number. GetAnimals takes that order number, while GetGroup and GetGroupOrder take the position
 * in which groups were added. Reading a design makes the groups first and then applies the edited
 * animals by name, so an edited animal needs its group to exist. Track names are ranked with the
 * help of the design, which supplies the rank of the group.
 */
#include "core/model/experiment_design.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/model/animal_info_text.h"
#include "core/model/ini_file.h"
#include "core/model/track_id_list_text.h"
#include "core/model/track_name_order.h"

namespace kestrova {
namespace {

using Values = std::vector<std::string>;

// The design of a text the reader accepts.
std::unique_ptr<CExperimentDesign> Read(const CIniFile& ini) {
  // Stays null when the text is valid but describes no design, so callers that go on to use the
  // result assert it first.
  std::unique_ptr<CExperimentDesign> design;
  EXPECT_TRUE(ReadAnimalInfo(ini, design));
  return design;
}

// Takes the order number of the group, not its position among the groups.
std::vector<std::string> AnimalNames(const CExperimentDesign& d, int order) {
  std::vector<std::string> names;
  for (const auto& a : d.GetAnimals(order)) names.push_back(a->GetName());
  return names;
}

TEST(ExperimentDesignTest, SetGroupBuildsAndRebuildsAnimalsWithFreshValues) {
  CExperimentDesign d;
  ASSERT_TRUE(d.SetGroup(0, "对照组", 3, {"雄", "20"}));
  EXPECT_EQ(AnimalNames(d, 0),
            (std::vector<std::string>{"对照组-动物 1", "对照组-动物 2", "对照组-动物 3"}));
  Animal* animal = nullptr;
  ASSERT_TRUE(d.FindAnimal("对照组-动物 2", animal));
  // One value replaces two, so the edited animal differs from its group in both the values and the
  // flag.
  animal->SetFieldValues({"雌"});
  EXPECT_TRUE(animal->IsEdited());
  EXPECT_EQ(d.GetEditedAnimals().size(), 1u);

  // Setting an existing group with a count above 0 builds its animals anew. The edit to animal 2
  // is lost, and the pointer found above is not used again.
  ASSERT_TRUE(d.SetGroup(0, "对照组", 2, {"雄", "21"}));
  ASSERT_EQ(d.GetAnimals(0).size(), 2u);
  for (const auto& a : d.GetAnimals(0)) {
    EXPECT_FALSE(a->IsEdited());
    EXPECT_EQ(a->GetFieldValues(), (Values{"雄", "21"}));
  }
  // Count 0 changes the group but keeps its animals.
  ASSERT_TRUE(d.SetGroup(0, "对照组", 0, {}));
  EXPECT_EQ(d.GetAnimalCount("对照组"), 0);
  EXPECT_EQ(d.GetAnimals(0).size(), 2u);
}

TEST(ExperimentDesignTest, EmptyNameRemovesTheGroupAndItsAnimals) {
  CExperimentDesign d;
  d.SetGroup(4, "A", 2, {});
  d.SetGroup(1, "B", 1, {});
  // An empty name is the way to delete: the group at order 4 goes together with its two animals,
  // and B stays.
  ASSERT_TRUE(d.SetGroup(4, "", 0, {}));
  EXPECT_EQ(d.GetGroupIndex("A"), -1);
  EXPECT_TRUE(d.GetAnimals(4).empty());
  EXPECT_EQ(d.GetGroupCount(), 1);
  EXPECT_EQ(d.GetAnimalCount("nobody"), 0);
  // An empty name for an order without a group does nothing.
  EXPECT_TRUE(d.SetGroup(7, "", 3, {}));
  EXPECT_EQ(d.GetGroupCount(), 1);
}

TEST(ExperimentDesignTest, GroupsCountInAddingOrderAndKeepTheirOrderNumber) {
  CExperimentDesign d;
  // C is added first under order 3 and A second under order 1, so position and order number differ
  // for C.
  d.SetGroup(3, "C", 1, {});
  d.SetGroup(1, "A", 1, {});
  std::string name;
  int count = 0;
  Values values;
  ASSERT_TRUE(d.GetGroup(0, name, count, values));
  EXPECT_EQ(name, "C");
  EXPECT_EQ(d.GetGroupOrder(0), 3);
  EXPECT_EQ(d.GetGroupIndex("A"), 1);
  EXPECT_FALSE(d.GetGroup(2, name, count, values));
  EXPECT_EQ(d.GetGroupOrder(2), -1);
}

TEST(ExperimentDesignTest, RefusesOrdersOutsideTheRangeBadCountsAndLongNames) {
  struct Case {
    int order;
    std::string name;
    int count;
  };
  // Each row breaks one rule and is otherwise valid. Orders run from 0 to 19, and names are
  // measured in GBK bytes with a limit of 51.
  const std::vector<Case> refused = {
      {-1, "A", 1},
      {20, "A", 1},  // what a 1-based grid row 20 would pass
      {0, "A", -1},
      {0, "A", CExperimentDesign::kMaxAnimalCount + 1},
      {0, std::string(52, 'n'), 1},
      {0, std::string(50, 'n') + "组", 1},  // 52 GBK bytes
  };
  for (const Case& c : refused) {
    // A fresh design per row, so a group count of 0 proves that the refused call recorded nothing.
    CExperimentDesign d;
    EXPECT_FALSE(d.SetGroup(c.order, c.name, c.count, {})) << c.order << " " << c.count;
    EXPECT_EQ(d.GetGroupCount(), 0);
  }
  CExperimentDesign d;
  // BuildAnimals checks order and count itself and does not rely on SetGroup having done so.
  EXPECT_FALSE(d.BuildAnimals(20, "A", 1, {}));
  EXPECT_FALSE(d.BuildAnimals(0, "A", -1, {}));
  EXPECT_TRUE(d.SetGroup(19, std::string(51, 'n'), 1, {}));
  EXPECT_TRUE(d.SetGroup(0, std::string(49, 'n') + "组", 1, {}));  // 51 GBK bytes
  // An order out of range gives an empty list, so callers can loop over the result without
  // checking first.
  EXPECT_TRUE(d.GetAnimals(20).empty());
  EXPECT_TRUE(d.GetAnimals(-1).empty());
}

TEST(ExperimentDesignTest, RebuildAllAnimalsGivesEveryAnimalTheNewValues) {
  CExperimentDesign d;
  d.SetGroup(0, "A", 2, {"1"});
  d.SetGroup(2, "B", 1, {"2"});
  d.RebuildAllAnimals({"x", "y"});
  for (int order : {0, 2}) {
    for (const auto& a : d.GetAnimals(order)) EXPECT_EQ(a->GetFieldValues(), (Values{"x", "y"}));
  }
  std::string name;
  int count = 0;
  Values values;
  d.GetGroup(0, name, count, values);
  // The rebuild touches the animals alone. The group still holds "1", so the values of a group and
  // of its animals can differ afterwards.
  EXPECT_EQ(values, Values{"1"});
}

TEST(AnimalTest, SetFieldValuesResizesOrKeepsAndAlwaysMarksEdited) {
  Animal a("A-动物 1", {"1", "2"});
  std::string out = "keep";
  // Index 2 is one past the two values; a failed read must leave the argument as it was.
  EXPECT_FALSE(a.GetFieldValue(2, out));
  EXPECT_EQ(out, "keep");
  // An empty list means "keep the values", yet the animal counts as edited from here on.
  a.SetFieldValues({});
  EXPECT_TRUE(a.IsEdited());
  EXPECT_EQ(a.GetFieldValues(), (Values{"1", "2"}));
  a.SetFieldValues({"9", "8", "7"});
  ASSERT_TRUE(a.GetFieldValue(2, out));
  EXPECT_EQ(out, "7");
}

// --- the design text ---------------------------------------------------------

TEST(AnimalInfoTextTest, TwoGroupsWithoutEditedAnimalsRoundTrip) {
  CExperimentDesign d;
  d.SetGroup(0, "A", 2, {"雄", "20"});
  d.SetGroup(1, "B", 1, {});
  CIniFile ini;
  ASSERT_TRUE(WriteAnimalInfo(d, ini));
  // A group without values gets no GroupFieldNum line, and a design without edited animals gets no
  // EditAnimal section.
  EXPECT_EQ(ini.GetText(),
            "[AnimalGroup]\r\nGroupNum=2\r\n"
            "[Group0]\r\nGroupName=A\r\nAnimalNumber=2\r\nGroupFieldNum=2\r\n"
            "GroupField0=雄\r\nGroupField1=20\r\n"
            "[Group1]\r\nGroupName=B\r\nAnimalNumber=1\r\n");
  auto back = Read(CIniFile::FromText(ini.GetText()));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->GetGroupCount(), 2);
  EXPECT_EQ(back->GetAnimals(0).size(), 2u);
  EXPECT_EQ(back->GetAnimals(0)[1]->GetFieldValues(), (Values{"雄", "20"}));
  std::string name;
  int count = 0;
  // Filled beforehand so that a GetGroup which leaves the vector untouched, or appends to it,
  // fails the check below.
  Values values = {"stale"};
  ASSERT_TRUE(back->GetGroup(1, name, count, values));
  EXPECT_TRUE(values.empty());
  EXPECT_TRUE(back->GetEditedAnimals().empty());
}

TEST(AnimalInfoTextTest, GroupsAreStoredByOrderSoTheirSequenceSurvivesReopening) {
  CExperimentDesign d;
  // Added in reverse of their order numbers. Writing sorts by order and closes the gaps, so
  // "early" moves from 2 to 0 and "late" from 5 to 1.
  d.SetGroup(5, "late", 1, {});
  d.SetGroup(2, "early", 1, {});
  CIniFile ini;
  ASSERT_TRUE(WriteAnimalInfo(d, ini));
  auto back = Read(ini);
  ASSERT_TRUE(back);
  EXPECT_LT(back->GetGroupIndex("early"), back->GetGroupIndex("late"));
  // Group i of the reopened design has order i: the page's row i + 1.
  for (int i = 0; i < back->GetGroupCount(); ++i) EXPECT_EQ(back->GetGroupOrder(i), i);
}

TEST(AnimalInfoTextTest, EditedAnimalsKeepTheirValuesAndFlag) {
  CExperimentDesign d;
  d.SetGroup(0, "A", 3, {"g1", "g2"});
  d.SetGroup(1, "B", 1, {});
  Animal* a = nullptr;
  ASSERT_TRUE(d.FindAnimal("A-动物 3", a));
  // The single value must come back as {"own"}, not as {"own", "g2"} with the rest filled in from
  // the group.
  a->SetFieldValues({"own"});
  ASSERT_TRUE(d.FindAnimal("B-动物 1", a));
  a->SetFieldValues({});  // edited without values: written with AnimalFieldNum 0
  CIniFile ini;
  ASSERT_TRUE(WriteAnimalInfo(d, ini));
  EXPECT_EQ(ini.GetString("Animal0", "AnimalName", ""), "A-动物 3");
  EXPECT_EQ(ini.GetString("Animal1", "AnimalName", ""), "B-动物 1");
  EXPECT_EQ(ini.GetInt("Animal1", "AnimalFieldNum", -1), 0);

  auto back = Read(ini);
  ASSERT_TRUE(back);
  // From here on the pointer leads into the reopened design, so the checks do not look at the
  // animals of the first one.
  ASSERT_TRUE(back->FindAnimal("A-动物 3", a));
  EXPECT_TRUE(a->IsEdited());
  EXPECT_EQ(a->GetFieldValues(), Values{"own"});
  ASSERT_TRUE(back->FindAnimal("B-动物 1", a));
  EXPECT_TRUE(a->IsEdited());
  EXPECT_TRUE(a->GetFieldValues().empty());
  ASSERT_TRUE(back->FindAnimal("A-动物 2", a));
  EXPECT_FALSE(a->IsEdited());
  EXPECT_EQ(a->GetFieldValues(), (Values{"g1", "g2"}));
}

TEST(AnimalInfoTextTest, EmptyDesignIsAnEmptyTextAndReadsAsNoDesign) {
  CExperimentDesign d;
  CIniFile ini;
  EXPECT_TRUE(WriteAnimalInfo(d, ini));
  EXPECT_TRUE(ini.GetText().empty());
  // Null with a successful read means "no design", which is different from a refused text.
  EXPECT_EQ(Read(ini), nullptr);
  EXPECT_EQ(Read(CIniFile::FromText("[AnimalGroup]\r\nGroupNum=0\r\n")), nullptr);
}

TEST(AnimalInfoTextTest, GroupsThatCannotBeMadeAreSkipped) {
  // Group1 has an empty name, Group3 a negative count, and the numbers between 3 and 19 have no
  // section. Group20 lies beyond the count of 20, which covers 0 to 19. A negative field count
  // reads as no values.
  const std::string text =
      "[AnimalGroup]\r\nGroupNum=20\r\n"
      "[Group0]\r\nGroupName=A\r\nAnimalNumber=2\r\nGroupFieldNum=-4\r\n"
      "[Group1]\r\nGroupName=\r\nAnimalNumber=4\r\n"
      "[Group3]\r\nGroupName=neg\r\nAnimalNumber=-3\r\n"
      "[Group19]\r\nGroupName=last\r\nAnimalNumber=1\r\n"
      "[Group20]\r\nGroupName=beyond\r\nAnimalNumber=1\r\n"
      "[EditAnimal]\r\nEditAnimalNumber=1\r\n"
      "[Animal0]\r\nAnimalName=A-动物 9\r\nAnimalFieldNum=1\r\nAnimalField0=x\r\n";
  auto d = Read(CIniFile::FromText(text));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetGroupCount(), 2);  // A and last
  // The result is the order number, taken from the section number, not the position: "last" is the
  // second of two groups and still gives 19.
  EXPECT_EQ(d->GetGroupIndex("last"), 19);
  EXPECT_EQ(d->GetGroupIndex("beyond"), -1);
  ASSERT_EQ(d->GetAnimals(0).size(), 2u);
  EXPECT_TRUE(d->GetAnimals(0)[0]->GetFieldValues().empty());
  EXPECT_TRUE(d->GetEditedAnimals().empty());  // animal 9 of A does not exist
}

// Section "Group<i>" with the name, the animal count and values v0..v(present-1)
// under a claimed count.
std::string GroupText(int i, int animals, int claimed, int present) {
  // The claimed count is written even when it is 0, and independently of how many value lines
  // follow.
  std::string text = "[Group" + std::to_string(i) + "]\r\nGroupName=G" + std::to_string(i) +
                     "\r\nAnimalNumber=" + std::to_string(animals) +
                     "\r\nGroupFieldNum=" + std::to_string(claimed) + "\r\n";
  for (int j = 0; j < present; ++j) text += "GroupField" + std::to_string(j) + "=v\r\n";
  return text;
}

TEST(AnimalInfoTextTest, TextsClaimingMoreThanTheyOrTheDesignHoldAreRefused) {
  const std::string oneGroup = "[AnimalGroup]\r\nGroupNum=1\r\n";
  // 20 groups of 10,000 animals with 3,000 values each, in about 3 KB.
  std::string hostileGroups = "[AnimalGroup]\r\nGroupNum=20\r\n";
  // Taken at its word this asks for 20 * 10,000 * 3,000 = 600 million values, so the counts have
  // to be checked before anything is built.
  for (int i = 0; i < 20; ++i) hostileGroups += GroupText(i, 10000, 3000, 8);
  // An edited animal claiming 20,000 values, most of them present, in about 20 KB.
  std::string hostileAnimal = oneGroup + GroupText(0, 1, 0, 0) +
                              "[EditAnimal]\r\nEditAnimalNumber=1\r\n"
                              "[Animal0]\r\nAnimalName=G0-动物 1\r\nAnimalFieldNum=20000\r\n";
  for (int j = 0; hostileAnimal.size() < 20000; ++j)
    hostileAnimal += "AnimalField" + std::to_string(j) + "=\r\n";
  // Keeps the premise of the case true: the text must stay small while its counts are huge.
  ASSERT_GT(hostileGroups.size(), 2000u);
  ASSERT_LT(hostileGroups.size(), 4000u);

  // The limits are 20 groups, 10,000 animals in a group and 32 values. Thirty-three values are
  // refused although all are present, and ten are refused because the section has two.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"groups beyond 20", "[AnimalGroup]\r\nGroupNum=21\r\n"},
      {"animals beyond the design", oneGroup + GroupText(0, 10001, 0, 0)},
      {"values beyond the fields", oneGroup + GroupText(0, 1, 33, 33)},
      {"values the section lacks", oneGroup + GroupText(0, 1, 10, 2)},
      {"edited animals without sections",
       oneGroup + GroupText(0, 1, 0, 0) + "[EditAnimal]\r\nEditAnimalNumber=2000000000\r\n"},
      {"hostile groups", hostileGroups},
      {"hostile edited animal", hostileAnimal},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CExperimentDesign> out = std::make_unique<CExperimentDesign>();
    // The caller starts with a design, and the same object must still be there after a refusal. An
    // output that was reset or swapped too early would show as another pointer.
    CExperimentDesign* before = out.get();
    EXPECT_FALSE(ReadAnimalInfo(CIniFile::FromText(c.text), out)) << c.what;
    EXPECT_EQ(out.get(), before) << c.what;  // what the caller held stays
  }
  // At the limits the text is read.
  auto d = Read(CIniFile::FromText(oneGroup + GroupText(0, 10000, 32, 32)));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetAnimals(0).size(), 10000u);
  EXPECT_EQ(d->GetAnimals(0)[9999]->GetFieldValues().size(), 32u);
}

TEST(AnimalInfoTextTest, ADesignTheReaderWouldRefuseIsNotWritten) {
  CExperimentDesign d;
  EXPECT_FALSE(d.SetGroup(0, "A", 1, Values(33, "v")));
  ASSERT_TRUE(d.SetGroup(0, "A", 1, Values(32, "v")));
  Animal* a = nullptr;
  ASSERT_TRUE(d.FindAnimal("A-动物 1", a));
  // SetGroup refuses 33 values, but they can still reach a single animal this way. Writing has to
  // catch them, or the saved text could not be opened again.
  a->SetFieldValues(Values(33, "w"));
  CIniFile ini;
  EXPECT_FALSE(WriteAnimalInfo(d, ini));
}

// --- the track id list ---------------------------------------------------------

TEST(TrackIdListTextTest, RoundTripAndBounds) {
  CIniFile ini;
  // The ids are deliberately unsorted: their sequence is part of what is stored.
  ASSERT_TRUE(WriteTrackIdList({7, 3, 12}, ini));
  EXPECT_EQ(ini.GetText(), "[TrackRecord]\r\nNumber=3\r\nKey0=7\r\nKey1=3\r\nKey2=12\r\n");
  std::vector<int> ids;
  ASSERT_TRUE(ReadTrackIdList(CIniFile::FromText(ini.GetText()), ids));
  EXPECT_EQ(ids, (std::vector<int>{7, 3, 12}));

  CIniFile empty;
  ASSERT_TRUE(WriteTrackIdList({}, empty));
  EXPECT_TRUE(empty.GetText().empty());
  // The vector still holds three ids from the read above, so an empty result shows that it was
  // cleared.
  ASSERT_TRUE(ReadTrackIdList(CIniFile::FromText("[TrackRecord]\r\nNumber=0\r\n"), ids));
  EXPECT_TRUE(ids.empty());
  // A missing key names no track; a count beyond the text is damage.
  ASSERT_TRUE(ReadTrackIdList(CIniFile::FromText("[TrackRecord]\r\nNumber=2\r\nKey1=5\r\n"), ids));
  EXPECT_EQ(ids, (std::vector<int>{0, 5}));
  EXPECT_FALSE(
      ReadTrackIdList(CIniFile::FromText("[TrackRecord]\r\nNumber=2000000000\r\nKey0=5\r\n"), ids));
  // A refused list empties the output, unlike ReadAnimalInfo, which leaves the caller's design in
  // place.
  EXPECT_TRUE(ids.empty());
}

// --- the listing order -----------------------------------------------------------

TEST(TrackNameOrderTest, OrdersByDesignGroupThenAnimalThenTrackNumber) {
  CExperimentDesign d;
  d.SetGroup(0, "A", 10, {});
  d.SetGroup(1, "B", 2, {});
  // Each name is listed before the next.
  const std::vector<std::string> listed = {
      "X-动物 1-1",  // group not in the design: first
      "Z-动物 1-1",  // ... and among those by animal, track, then bytes
      "A-动物 2-1",
      "A-动物 9-2",  // animal 9 before animal 10
      "A-动物 10-1", "A-动物 10-2", "A-动物 10-10",
      "B-动物 2-1",  // group B after every animal of A
  };
  // Compares each pair in both directions and each name with itself. The result must be false for
  // i == j, because sorting needs a strict order.
  for (std::size_t i = 0; i < listed.size(); ++i) {
    for (std::size_t j = 0; j < listed.size(); ++j) {
      EXPECT_EQ(CompareTrackNames(listed[i], listed[j], &d), i < j)
          << listed[i] << " / " << listed[j];
    }
  }
  // Names that agree on the numbers still differ: a leading zero is no alias.
  EXPECT_TRUE(CompareTrackNames("A-动物 02-1", "A-动物 2-1", &d) !=
              CompareTrackNames("A-动物 2-1", "A-动物 02-1", &d));
  // Two blanks before the number are accepted, and the group is the order number of B in the
  // design.
  const TrackNameKey key = ParseTrackName("B-动物  7-3", &d);
  EXPECT_EQ(key.group, 1);
  EXPECT_EQ(key.animal, 7);
  EXPECT_EQ(key.track, 3);
  // A name without the animal pattern and a missing design both give group -1. As -1 is below
  // order 0, such names are listed first.
  EXPECT_EQ(ParseTrackName("plain", &d).group, -1);
  EXPECT_EQ(ParseTrackName("A-动物 1-1", nullptr).group, -1);
}

TEST(TrackNameOrderTest, AnimalOfGroupMatchesTheWholeGroupName) {
  EXPECT_TRUE(IsAnimalOfGroup("A-动物 3", "A"));
  EXPECT_FALSE(IsAnimalOfGroup("AB-动物 3", "A"));
  EXPECT_FALSE(IsAnimalOfGroup("BA-动物 3", "A"));
  EXPECT_FALSE(IsAnimalOfGroup("A-动物 x", "A"));
  EXPECT_FALSE(IsAnimalOfGroup("A", "A"));
  // The group name may itself look like an animal name. Splitting at the first separator would
  // find group "A" here, so the whole group name has to be compared.
  EXPECT_TRUE(IsAnimalOfGroup("A-动物 1-动物 2", "A-动物 1"));
}

}  // namespace
}  // namespace kestrova
