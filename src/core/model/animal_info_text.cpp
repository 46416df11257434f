/*
 * Stores an experiment design as INI sections and builds it again from them. "AnimalGroup" holds
 * the number of groups, with one "Group" section for each; "EditAnimal" holds the number of edited
 * animals, with one "Animal" section for each. Reading must set the groups first, since edited
 * values are laid over the animals those groups produce, matched by name. Counts are checked
 * against limits before they drive a loop or an allocation.
 */
#include "core/model/animal_info_text.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/model/experiment_design.h"
#include "core/platform/number_text.h"

namespace kestrova {

namespace {

constexpr const char* kGroupsSection = "AnimalGroup";
constexpr const char* kEditedSection = "EditAnimal";

std::string Numbered(std::string_view base, int i) { return std::string(base) + FormatInt(i); }

// Values 0..count-1 of keys base0, base1, ...
bool WriteValues(CIniFile& ini, const std::string& section, std::string_view countKey,
                 std::string_view base, const std::vector<std::string>& values) {
  // The reader would refuse the whole text: better no save than a design that
  // can no longer be opened.
  if (values.size() > static_cast<std::size_t>(CExperimentDesign::kMaxFieldCount)) return false;
  bool ok = ini.WriteInt(section, countKey, static_cast<int>(values.size()));
  for (std::size_t j = 0; j < values.size(); ++j) {
    // The call stands before && ok, so the remaining values are still written after one fails.
    ok = ini.WriteString(section, Numbered(base, static_cast<int>(j)), values[j]) && ok;
  }
  return ok;
}

// Values 0..count-1 of keys base0, base1, ...; false when the count claims
// more than the design takes or the section holds keys.
bool ReadValues(const CIniFile& ini, const std::string& section, std::string_view countKey,
                std::string_view base, std::vector<std::string>& values) {
  // A negative count is taken as 0. A count of 3 needs at least four keys in the section, its own
  // and three values; a value whose key is absent is read as empty.
  const int count = std::max(ini.GetInt(section, countKey, 0), 0);
  // Each value is a key of the section beside the count's own.
  if (count > CExperimentDesign::kMaxFieldCount ||
      (count > 0 && count > ini.GetKeyCount(section) - 1))
    return false;
  values.clear();
  values.reserve(static_cast<std::size_t>(count));
  for (int j = 0; j < count; ++j) values.push_back(ini.GetString(section, Numbered(base, j), ""));
  return true;
}

}  // namespace

bool WriteAnimalInfo(const CExperimentDesign& design, CIniFile& ini) {
  const int n = design.GetGroupCount();
  // Nothing is written for an empty design, and the reader turns the missing group count into no
  // design at all.
  if (n == 0) return true;
  std::vector<int> byOrder(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) byOrder[static_cast<std::size_t>(i)] = i;
  // Sections are numbered by rank, not by order number: groups with orders 5, 2 and 9 are written
  // as Group1, Group0 and Group2. Equal orders keep the design's sequence.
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
    // An empty list needs no keys, as the reader takes a missing count as 0.
    if (!values.empty())
      ok = WriteValues(ini, section, "GroupFieldNum", "GroupField", values) && ok;
  }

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

bool ReadAnimalInfo(const CIniFile& ini, std::unique_ptr<CExperimentDesign>& out) {
  const int n = ini.GetInt(kGroupsSection, "GroupNum", 0);
  if (n > CExperimentDesign::kMaxGroups) return false;
  // Having no groups is a success that leaves out null, unlike a refused text, which returns false
  // and leaves out as it was.
  if (n <= 0) {
    out.reset();
    return true;
  }

  // Built aside and moved to out only at the end, so a failure halfway changes nothing for the
  // caller.
  auto design = std::make_unique<CExperimentDesign>();
  std::size_t animals = 0;
  for (int i = 0; i < n; ++i) {
    const std::string section = Numbered("Group", i);
    const std::string name = ini.GetString(section, "GroupName", "");
    const int count = ini.GetInt(section, "AnimalNumber", 0);
    // Refused before SetGroup gets to see the count.
    if (count > CExperimentDesign::kMaxAnimalCount) return false;
    std::vector<std::string> values;
    if (!ReadValues(ini, section, "GroupFieldNum", "GroupField", values)) return false;
    // The total only sizes the lookup map below.
    if (design->SetGroup(i, name, count, values)) animals += design->GetAnimals(i).size();
  }

  const int m = std::max(ini.GetInt(kEditedSection, "EditAnimalNumber", 0), 0);
  // Each edited animal has a section of its own.
  if (m > ini.GetSectionCount()) return false;
  if (m > 0) {
    // FindAnimal's first match, by name, without a search per edited animal.
    std::unordered_map<std::string_view, Animal*> byName;
    // The keys are views of names held by the animals. They stay valid because the loop below
    // changes values, never names, and sets no more groups.
    byName.reserve(animals);
    for (int order = 0; order < CExperimentDesign::kMaxGroups; ++order) {
      for (const auto& animal : design->GetAnimals(order)) {
        // Keeps the entry already there, so of two animals with one name the one in the lower
        // order wins.
        byName.try_emplace(animal->GetName(), animal.get());
      }
    }
    for (int a = 0; a < m; ++a) {
      const std::string section = Numbered("Animal", a);
      const std::string name = ini.GetString(section, "AnimalName", "");
      std::vector<std::string> values;
      if (!ReadValues(ini, section, "AnimalFieldNum", "AnimalField", values)) return false;
      // A name that matches no animal is passed over without failing the read. An empty value list
      // still marks the animal edited.
      if (auto it = byName.find(name); it != byName.end()) it->second->SetFieldValues(values);
    }
  }
  out = std::move(design);
  return true;
}

}  // namespace kestrova
