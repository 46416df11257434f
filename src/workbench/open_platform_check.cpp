/*
 * Turns a list index into the stored name it stands for.
 */
#include "workbench/open_platform_check.h"

namespace kestrova {

bool COpenPlatformCheck::OnOK(int selected) {
  // With three names, 0 to 2 pass; -1 and 3 are refused and name_ keeps its value.
  if (selected < 0 || selected >= static_cast<int>(names_.size())) return false;
  name_ = names_[static_cast<std::size_t>(selected)];
  return true;
}

}  // namespace kestrova
