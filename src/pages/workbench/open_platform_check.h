// The open-platform dialog's choice: one of the stored platform names, in the
// store's order; OK without a choice keeps the dialog open.
#pragma once

#include <string>
#include <vector>

namespace kestrova {

class COpenPlatformCheck {
 public:
  explicit COpenPlatformCheck(std::vector<std::string> storedNames)
      : m_names(std::move(storedNames)) {}

  const std::vector<std::string>& Names() const { return m_names; }
  // selected: the combo's index, -1 for none.
  bool OnOK(int selected);
  const std::string& GetName() const { return m_name; }

 private:
  std::vector<std::string> m_names;
  std::string m_name;
};

}  // namespace kestrova
