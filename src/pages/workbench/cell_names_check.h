// The checks of the four subdivision dialogs (2 x 2, 3 x 3, 4 x 4, 5 x 5): the
// n x n cell names, row-major, each kept to 51 GBK bytes (cut between
// characters) and then required to differ from each other and from every zone
// name the platform already has (grid cells and ring quadrants included), since
// zones are found again by name.
#pragma once

#include <string>
#include <vector>

#include "core/platform/prompt.h"

namespace kestrova {

class CCellNamesCheck {
 public:
  // n: 2 to 5. platformZoneNames: every zone name of the current platform.
  CCellNamesCheck(int n, std::vector<std::string> platformZoneNames);

  int Size() const { return m_nSize; }
  std::string Caption() const;
  static std::vector<std::string> DefaultNames(int n);

  bool OnOK(const std::vector<std::string>& names, IPrompt& prompt);
  const std::vector<std::string>& GetNames() const { return m_names; }

 private:
  int m_nSize;
  std::vector<std::string> m_platformNames;
  std::vector<std::string> m_names;
};

}  // namespace kestrova
