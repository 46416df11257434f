/*
 * Finds the first attribute text that a numeric field cannot take and words the refusal; the index
 * returned by the first function is the one to pass to the second.
 */
#include "core/model/animal_value_rule.h"

#include <algorithm>

#include "core/model/animal_field.h"
#include "core/model/platform_setting.h"
#include "core/platform/number_text.h"

namespace kestrova {

int CAnimalValueRule::FirstNonNumeric(const CPlatformSetting* platform,
                                      const std::vector<std::string>& values) {
  if (platform == nullptr) return -1;
  // Only indexes that have both a field and a value are compared: with 5 fields and 3 values, 0 to
  // 2 are checked.
  const int n = std::min(platform->GetAnimalFieldCount(), static_cast<int>(values.size()));
  for (int i = 0; i < n; ++i) {
    std::string name, unit, description;
    int type = CAnimalField::kText;
    if (!platform->GetAnimalField(i, name, type, unit, description)) continue;
    const std::string& value = values[static_cast<std::size_t>(i)];
    if (type != CAnimalField::kNumeric) continue;
    // Spaces and tabs alone count as not measured and pass before the number test.
    if (value.find_first_not_of(" \t") == std::string::npos) continue;
    if (!IsPlainDecimal(value)) return i;
  }
  return -1;
}

std::string CAnimalValueRule::NotNumericMessage(const CPlatformSetting& platform, int field) {
  std::string name, unit, description;
  int type = CAnimalField::kNumeric;
  platform.GetAnimalField(field, name, type, unit, description);
  return "属性“" + name + "”是数值,只能填写数字(例如 25.3)";
}

}  // namespace kestrova
