#include "pages/workbench/animal_field_check.h"

namespace kestrova {

bool CAnimalFieldCheck::OnOK(const std::string& name, int type, const std::string& unit,
                             const std::string& description, IPrompt& prompt) {
  if (name.empty()) {
    prompt.MessageBox("请输入属性名", "动物属性", MB_OK | MB_ICONWARNING);
    return false;
  }
  m_name = name;
  m_type = type == kText ? kText : kNumeric;
  // A text field has no unit; its edit is emptied and disabled.
  m_unit = m_type == kText ? std::string() : unit;
  m_description = description;
  return true;
}

}  // namespace kestrova
