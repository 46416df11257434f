/*
 * Turns a combo index into a platform name; an index outside the list changes nothing.
 */
#include "pages/workbench/open_platform_check.h"

namespace kestrova {

bool COpenPlatformCheck::OnOK(int selected) {
  if (selected < 0 || selected >= static_cast<int>(m_names.size())) return false;
  m_name = m_names[static_cast<std::size_t>(selected)];
  return true;
}

}  // namespace kestrova
