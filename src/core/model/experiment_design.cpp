/*
 * Maintains the experiment's groups and the animals built from them. Groups lie in adding order
 * while the animal lists are indexed by a group's order, so that number is what ties a group to
 * its animals. SetGroup checks its input, edits the group and lets BuildAnimals replace the list.
 * Lookups hand out pointers into objects owned here, which end when the group is removed, its list
 * is rebuilt or the design is cleared.
 */
#include "core/model/experiment_design.h"

#include <algorithm>

#include "core/platform/number_text.h"
#include "core/platform/text_codec.h"

namespace kestrova {

namespace {

// GbkLength gives no value for text that GBK cannot hold, so such a name fails here along with one
// that is too long.
bool IsValidName(std::string_view name) {
  const auto bytes = GbkLength(name);
  return bytes && *bytes <= CExperimentDesign::kMaxNameBytes;
}

bool IsValidCount(int count) { return count >= 0 && count <= CExperimentDesign::kMaxAnimalCount; }

bool IsValidValues(const std::vector<std::string>& values) {
  return values.size() <= static_cast<std::size_t>(CExperimentDesign::kMaxFieldCount);
}

}  // namespace

CExperimentDesign::CExperimentDesign() = default;

CExperimentDesign::~CExperimentDesign() = default;

void CExperimentDesign::Clear() {
  m_groups.clear();
  for (auto& list : m_animals) list.clear();
}

// SetGroup looks here before it adds, so an order has at most one group and the first match is the
// only one.
AnimalGroup* CExperimentDesign::FindByOrder(int order) {
  for (auto& group : m_groups) {
    if (group->order == order) return group.get();
  }
  return nullptr;
}

bool CExperimentDesign::SetGroup(int order, std::string_view name, int count,
                                 const std::vector<std::string>& values) {
  if (!IsValidOrder(order) || !IsValidCount(count) || !IsValidValues(values)) return false;
  // An empty name asks for removal and skips the name check, but the order, count and values must
  // be valid even then.
  if (!name.empty() && !IsValidName(name)) return false;
  AnimalGroup* group = FindByOrder(order);
  if (name.empty()) {
    if (group != nullptr) {
      std::erase_if(m_groups, [group](const auto& g) { return g.get() == group; });
      // The list is emptied with its group because FindAnimal and GetEditedAnimals scan the lists
      // without asking whether a group exists.
      m_animals[static_cast<std::size_t>(order)].clear();
    }
    return true;
  }
  if (group == nullptr) {
    m_groups.push_back(std::make_unique<AnimalGroup>());
    group = m_groups.back().get();
    group->order = order;
  }
  group->name = std::string(name);
  group->animalCount = count;
  group->values = values;
  // The result can be ignored, since the same three checks passed above. With count 0 the stored
  // count drops to 0 while GetAnimals still returns the earlier list.
  if (count > 0) BuildAnimals(order, name, count, values);
  return true;
}

bool CExperimentDesign::GetGroup(int i, std::string& name, int& count,
                                 std::vector<std::string>& values) const {
  if (i < 0 || i >= GetGroupCount()) return false;
  const AnimalGroup& group = *m_groups[static_cast<std::size_t>(i)];
  name = group.name;
  count = group.animalCount;
  values = group.values;
  return true;
}

int CExperimentDesign::GetGroupOrder(int i) const {
  if (i < 0 || i >= GetGroupCount()) return -1;
  return m_groups[static_cast<std::size_t>(i)]->order;
}

// A miss leaves out untouched, so callers set it beforehand or test the result.
bool CExperimentDesign::FindGroup(std::string_view name, const AnimalGroup*& out) const {
  for (const auto& group : m_groups) {
    if (group->name == name) {
      out = group.get();
      return true;
    }
  }
  return false;
}

int CExperimentDesign::GetAnimalCount(std::string_view name) const {
  const AnimalGroup* group = nullptr;
  return FindGroup(name, group) ? group->animalCount : 0;
}

// Answers the order, not the position GetGroup takes: if the first group added has order 5, this
// gives 5 while GetGroup needs 0.
int CExperimentDesign::GetGroupIndex(std::string_view name) const {
  const AnimalGroup* group = nullptr;
  return FindGroup(name, group) ? group->order : -1;
}

// Groups may share a name, and then their animals do too; the one in the list of lower order is
// found.
bool CExperimentDesign::FindAnimal(std::string_view name, Animal*& out) {
  for (auto& list : m_animals) {
    for (auto& animal : list) {
      if (animal->GetName() == name) {
        out = animal.get();
        return true;
      }
    }
  }
  return false;
}

const std::vector<std::unique_ptr<Animal>>& CExperimentDesign::GetAnimals(int order) const {
  // Static, so the returned reference outlives the call.
  static const std::vector<std::unique_ptr<Animal>> kNone;
  if (!IsValidOrder(order)) return kNone;
  return m_animals[static_cast<std::size_t>(order)];
}

std::vector<const Animal*> CExperimentDesign::GetEditedAnimals() const {
  std::vector<const Animal*> edited;
  for (const auto& list : m_animals) {
    for (const auto& animal : list) {
      if (animal->IsEdited()) edited.push_back(animal.get());
    }
  }
  return edited;
}

bool CExperimentDesign::BuildAnimals(int order, std::string_view groupName, int count,
                                     const std::vector<std::string>& values) {
  if (!IsValidOrder(order) || !IsValidCount(count) || !IsValidValues(values)) return false;
  std::vector<std::unique_ptr<Animal>> animals;
  animals.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    animals.push_back(std::make_unique<Animal>(AnimalName(groupName, i), values));
  }
  // The new list is complete before it is moved in, so an exception while building keeps the old
  // animals. The move frees them, and pointers from FindAnimal or GetEditedAnimals go stale.
  m_animals[static_cast<std::size_t>(order)] = std::move(animals);
  return true;
}

// Values set on single animals are lost, and a group with count 0 has its list emptied, unlike in
// SetGroup. With too many values each BuildAnimals call refuses and all lists stay as they were.
void CExperimentDesign::RebuildAllAnimals(const std::vector<std::string>& values) {
  for (const auto& group : m_groups) {
    BuildAnimals(group->order, group->name, group->animalCount, values);
  }
}

// Numbers start at 1 in BuildAnimals, so group "A" with two animals gives "A-动物 1" and "A-动物 2".
std::string CExperimentDesign::AnimalName(std::string_view groupName, int number) {
  std::string name(groupName);
  name += "-动物 ";
  name += FormatInt(number);
  return name;
}

}  // namespace kestrova
