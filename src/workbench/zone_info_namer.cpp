/*
 * Runs the zone dialog modally and copies its result out.
 */
#include "workbench/zone_info_namer.h"

#include "workbench/zone_info_input_dlg.h"

namespace kestrova {

bool CZoneInfoNamer::NameZone(std::string& name, int& role) {
  CZoneInfoInputDlg dlg(m_prompt, m_parent);
  // On cancel the caller's name and role stay untouched.
  if (dlg.DoModal() != IDOK) return false;
  name = dlg.GetName();
  role = dlg.GetRole();
  return true;
}

bool CZoneInfoNamer::IsNameTaken(const std::string& name) const {
  // Without a test no name counts as taken; calling an empty std::function would throw.
  return m_isTaken && m_isTaken(name);
}

}  // namespace kestrova
