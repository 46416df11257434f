// CExperimentDesign: the animals that take part in the open experiment: up to
// 20 groups and, per group, its animals "<group>-动物 1" .. "<group>-动物 n".
//
// Numbering: a group's order is 0..19 and is the one number by which a group
// is set, removed and ordered; it is also the index of its animal list. The
// design page shows the group of order k on grid row k + 1 (row 0 is the
// header) and passes row r as order r - 1. The stored design text numbers its
// groups 0..n-1 in ascending order, and reading it gives them those orders, so
// after reopening group i of GetGroup sits on row i + 1.
//
// GetGroup(i) counts groups in the order they were added, not by order.
// Names compare byte for byte; the first match wins.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/animal.h"
#include "core/model/animal_group.h"

namespace kestrova {

class CExperimentDesign {
 public:
  static constexpr int kMaxGroups = 20;
  static constexpr std::size_t kMaxNameBytes = 51;  // GBK bytes of a group name
  // More than any arena test uses; keeps a damaged stored count from
  // allocating without bound.
  static constexpr int kMaxAnimalCount = 10000;
  // Attribute values per group or animal: the page gives every field a grid
  // column of (width - 48) / (fields + 2) pixels, which beyond this many is
  // too narrow to show one. Bounds what a stored design may claim.
  static constexpr int kMaxFieldCount = 32;

  CExperimentDesign();
  ~CExperimentDesign();
  CExperimentDesign(const CExperimentDesign&) = delete;
  CExperimentDesign& operator=(const CExperimentDesign&) = delete;

  void Clear();

  // Creates, changes or (empty name) removes the group of that order; a
  // count above 0 rebuilds its animals with the values, dropping values set
  // one by one; with count 0 the existing animals stay. Refused (false,
  // nothing changed) for an order outside 0..19, a negative count or one above
  // kMaxAnimalCount, more than kMaxFieldCount values, and a name longer than 51
  // GBK bytes or not GBK text.
  bool SetGroup(int order, std::string_view name, int count,
                const std::vector<std::string>& values);

  int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
  // Group i in adding order; false when i is not in 0..count-1.
  bool GetGroup(int i, std::string& name, int& count, std::vector<std::string>& values) const;
  // The order of group i in adding order, -1 when there is none.
  int GetGroupOrder(int i) const;
  bool FindGroup(std::string_view name, const AnimalGroup*& out) const;
  // 0 when no group has the name.
  int GetAnimalCount(std::string_view name) const;
  // The group's order, -1 when no group has the name.
  int GetGroupIndex(std::string_view name) const;

  // Searches the animal lists by order 0..19.
  bool FindAnimal(std::string_view name, Animal*& out);
  // The animals of the group of that order; empty for an order out of range.
  const std::vector<std::unique_ptr<Animal>>& GetAnimals(int order) const;
  // Animals whose values were set one by one, lists 0..19 in order.
  std::vector<const Animal*> GetEditedAnimals() const;

  // Replaces the animal list of the order by count new animals named from the
  // group name, each with a copy of the values. Refused like SetGroup.
  bool BuildAnimals(int order, std::string_view groupName, int count,
                    const std::vector<std::string>& values);
  // BuildAnimals for every group with the given values; the groups' own
  // values stay (the attribute fields changed).
  void RebuildAllAnimals(const std::vector<std::string>& values);

  // "%s-动物 %d".
  static std::string AnimalName(std::string_view groupName, int number);
  static bool IsValidOrder(int order) { return order >= 0 && order < kMaxGroups; }

 private:
  AnimalGroup* FindByOrder(int order);

  std::vector<std::unique_ptr<AnimalGroup>> m_groups;
  std::array<std::vector<std::unique_ptr<Animal>>, kMaxGroups> m_animals;
};

}  // namespace kestrova
