#include "workbench/animal_field_check.h"

namespace kestrova {

bool CAnimalFieldCheck::OnOK(const std::string& name, int type, const std::string& unit,
                             const std::string& description, IPrompt& prompt) {
  if (name.empty()) {
    prompt.MessageBox("请输入属性名", "动物属性", MB_OK | MB_ICONWARNING);
    return false;
  }
  name_ = name;
  type_ = type == kText ? kText : kNumeric;
  // A text field has no unit; its edit is emptied and disabled.
  unit_ = type_ == kText ? std::string() : unit;
  description_ = description;
  return true;
}

}  // namespace kestrova
