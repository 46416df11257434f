// AnimalGroup: one group of an experiment design: its order number (which
// also selects its animal list), name, animal count and default attribute
// values, one per attribute field in field order.
#pragma once

#include <string>
#include <vector>

namespace kestrova {

struct AnimalGroup {
  int order = 0;  // 0..19
  std::string name;
  int animalCount = 0;
  std::vector<std::string> values;
};

}  // namespace kestrova
