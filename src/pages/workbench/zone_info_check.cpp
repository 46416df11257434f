/*
 * Checks a typed zone name and role and keeps the accepted pair for the getters.
 */
#include "pages/workbench/zone_info_check.h"

#include "core/platform/text_codec.h"

namespace kestrova {

bool CZoneInfoCheck::OnOK(const std::string& name, int role, IPrompt& prompt) {
  if (name.empty()) {
    prompt.MessageBox("请为新添加的图元命名", "图元", MB_OK | MB_ICONWARNING);
    return false;
  }
  // An empty name has returned above, leaving the previous pair untouched.
  m_name = CutToGbkBytes(name, kZoneNameBytes);
  m_role = (role >= 0 && role < static_cast<int>(kZoneRoleLabels.size())) ? role : 0;
  return true;
}

}  // namespace kestrova
