/*
 * Connects the view's naming request to the modal zone dialog, and passes the question whether a
 * name is taken to the test given at construction.
 */
#include "pages/workbench/zone_info_namer.h"

#include <stdexcept>

#include "pages/workbench/zone_info_input_dlg.h"

namespace kestrova {

CZoneInfoNamer::CZoneInfoNamer(IPrompt& prompt, QWidget* dialogParent, NameTest isTaken)
    : m_prompt(prompt), m_parent(dialogParent), m_isTaken(std::move(isTaken)) {
  // Tests the member because the parameter has already been moved from.
  if (!m_isTaken) throw std::invalid_argument("CZoneInfoNamer needs a name-taken test");
}

bool CZoneInfoNamer::NameZone(std::string& name, int& role) {
  CZoneInfoInputDlg dlg(m_prompt, m_parent);
  // Asked again after a refusal, the dialog shows what was typed before.
  dlg.SetInitial(name, role);
  // Anything but OK leaves the caller's name and role unchanged.
  if (dlg.DoModal() != IDOK) return false;
  name = dlg.GetName();
  role = dlg.GetRole();
  return true;
}

bool CZoneInfoNamer::IsNameTaken(const std::string& name) const { return m_isTaken(name); }

}  // namespace kestrova
