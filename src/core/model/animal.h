// Animal: one animal of an experiment group, named from its group and number
// ("%s-动物 %d"), with one attribute value per attribute field. The edited flag
// marks values set one by one; only such animals are stored on their own, the
// others are rebuilt from their group.
#pragma once

#include <string>
#include <vector>

namespace kestrova {

class Animal {
 public:
  Animal(std::string name, std::vector<std::string> values);

  const std::string& GetName() const { return m_strName; }
  int GetFieldCount() const { return static_cast<int>(m_values.size()); }
  const std::vector<std::string>& GetFieldValues() const { return m_values; }
  // False, out untouched, when i is not in 0..count-1.
  bool GetFieldValue(int i, std::string& out) const;
  // A non-empty list replaces the values (the list's length wins); an empty
  // one keeps them. Either way the animal is marked edited.
  void SetFieldValues(const std::vector<std::string>& values);
  bool IsEdited() const { return m_bEdited; }

 private:
  std::string m_strName;
  std::vector<std::string> m_values;
  bool m_bEdited = false;
};

}  // namespace kestrova
