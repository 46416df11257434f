/*
 * Holds an animal's name and attribute values; reads are checked against the current list, whose
 * length can change when the values are replaced.
 */
#include "core/model/animal.h"

#include <utility>

namespace kestrova {

Animal::Animal(std::string name, std::vector<std::string> values)
    : m_strName(std::move(name)), m_values(std::move(values)) {}

bool Animal::GetFieldValue(int i, std::string& out) const {
  if (i < 0 || i >= GetFieldCount()) return false;
  out = m_values[static_cast<std::size_t>(i)];
  return true;
}

void Animal::SetFieldValues(const std::vector<std::string>& values) {
  if (!values.empty()) m_values = values;
  m_bEdited = true;
}

}  // namespace kestrova
