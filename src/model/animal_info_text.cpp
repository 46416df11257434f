/*
 * Turns an experiment design into sectioned key/value text and back. Both directions share the
 * section names and the rule that a list is a count key followed by numbered keys, so a change to
 * one side needs the same change on the other. Groups come first and individually edited animals
 * second, because reading attaches edited values to animals that the groups have already produced.
 */
#include "model/animal_info_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/experiment_design.h"
#include "platform/number_text.h"

namespace kestrova {

namespace {

constexpr const char* kGroupsSection = "AnimalGroup";
constexpr const char* kEditedSection = "EditAnimal";

// Joins a base and an index without a separator, so "Group" and 3 give "Group3".
std::string Numbered(std::string_view base, int i) { return std::string(base) + FormatInt(i); }

// Values 0..count-1 of keys base0, base1, ...
bool WriteValues(CIniFile& ini, const std::string& section, std::string_view countKey,
                 std::string_view base, const std::vector<std::string>& values) {
  bool ok = ini.WriteInt(section, countKey, static_cast<int>(values.size()));
  for (std::size_t j = 0; j < values.size(); ++j) {
    // The write stands left of && so that it still runs after an earlier failure; ok only
    // remembers that something failed.
    ok = ini.WriteString(section, Numbered(base, static_cast<int>(j)), values[j]) && ok;
  }
  return ok;
}

std::vector<std::string> ReadValues(const CIniFile& ini, const std::string& section,
                                    std::string_view countKey, std::string_view base, int limit) {
  // A missing or negative count makes the loop run zero times. A missing value key is read as an
  // empty string, so the values after it keep their positions.
  const int count = std::min(ini.GetInt(section, countKey, 0), limit);
  std::vector<std::string> values;
  for (int j = 0; j < count; ++j) values.push_back(ini.GetString(section, Numbered(base, j), ""));
  return values;
}

}  // namespace

bool WriteAnimalInfo(const CExperimentDesign& design, CIniFile& ini) {
  const int n = design.GetGroupCount();
  if (n == 0) return true;
  std::vector<int> byOrder(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) byOrder[static_cast<std::size_t>(i)] = i;
  // Sorts group indices, not the groups. With orders 2, 0, 1 for groups 0, 1, 2, byOrder becomes
  // 1, 2, 0, so section Group0 receives group 1. The stable sort keeps groups of equal order in
  // index sequence.
  std::stable_sort(byOrder.begin(), byOrder.end(),
                   [&](int a, int b) { return design.GetGroupOrder(a) < design.GetGroupOrder(b); });

  bool ok = ini.WriteInt(kGroupsSection, "GroupNum", n);
  for (int k = 0; k < n; ++k) {
    std::string name;
    int count = 0;
    std::vector<std::string> values;
    if (!design.GetGroup(byOrder[static_cast<std::size_t>(k)], name, count, values)) continue;
    const std::string section = Numbered("Group", k);
    ok = ini.WriteString(section, "GroupName", name) && ok;
    ok = ini.WriteInt(section, "AnimalNumber", count) && ok;
    if (!values.empty())
      ok = WriteValues(ini, section, "GroupFieldNum", "GroupField", values) && ok;
  }

  // The section is left out when no animal was edited; the reader then takes the count as 0.
  const std::vector<const Animal*> edited = design.GetEditedAnimals();
  if (!edited.empty()) {
    ok = ini.WriteInt(kEditedSection, "EditAnimalNumber", static_cast<int>(edited.size())) && ok;
    for (std::size_t a = 0; a < edited.size(); ++a) {
      const std::string section = Numbered("Animal", static_cast<int>(a));
      ok = ini.WriteString(section, "AnimalName", edited[a]->GetName()) && ok;
      ok =
          WriteValues(ini, section, "AnimalFieldNum", "AnimalField", edited[a]->GetFieldValues()) &&
          ok;
    }
  }
  return ok;
}

std::unique_ptr<CExperimentDesign> ReadAnimalInfo(const CIniFile& ini) {
  const int n = std::min(ini.GetInt(kGroupsSection, "GroupNum", 0), CExperimentDesign::kMaxGroups);
  if (n <= 0) return nullptr;
  // A key takes at least one byte of the text, so no honest count exceeds its
  // length: a damaged count cannot make the loops run away.
  const int limit = static_cast<int>(std::min<std::size_t>(ini.GetText().size(), 1 << 30));

  auto design = std::make_unique<CExperimentDesign>();
  for (int i = 0; i < n; ++i) {
    const std::string section = Numbered("Group", i);
    const std::string name = ini.GetString(section, "GroupName", "");
    const int count = ini.GetInt(section, "AnimalNumber", 0);
    const auto values = ReadValues(ini, section, "GroupFieldNum", "GroupField", limit);
    design->SetGroup(i, name, count, values);
  }

  // Runs after all the groups are set, since FindAnimal can only match animals the design already
  // has.
  const int m = std::min(ini.GetInt(kEditedSection, "EditAnimalNumber", 0), limit);
  for (int a = 0; a < m; ++a) {
    const std::string section = Numbered("Animal", a);
    const std::string name = ini.GetString(section, "AnimalName", "");
    const auto values = ReadValues(ini, section, "AnimalFieldNum", "AnimalField", limit);
    Animal* animal = nullptr;
    if (design->FindAnimal(name, animal)) animal->SetFieldValues(values);
  }
  return design;
}

}  // namespace kestrova
