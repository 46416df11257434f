// The open-platform dialog's choice: one of the stored platform names, in the
// store's order; OK without a choice keeps the dialog open.
#pragma once

#include <string>
#include <vector>

namespace kestrova {

class COpenPlatformCheck {
 public:
  explicit COpenPlatformCheck(std::vector<std::string> storedNames)
      : names_(std::move(storedNames)) {}

  const std::vector<std::string>& Names() const { return names_; }
  // selected: the combo's index, -1 for none.
  bool OnOK(int selected);
  const std::string& GetName() const { return name_; }

 private:
  std::vector<std::string> names_;
  std::string name_;
};

}  // namespace kestrova
