// The attribute-field dialog's values: name (required), type 0 numeric or 1
// text, unit (only for a numeric field) and description. Duplicate names are
// the caller's test.
#pragma once

#include <string>

#include "core/platform/prompt.h"

namespace kestrova {

class CAnimalFieldCheck {
 public:
  enum : int { kNumeric = 0, kText = 1 };

  bool OnOK(const std::string& name, int type, const std::string& unit,
            const std::string& description, IPrompt& prompt);
  const std::string& GetName() const { return m_name; }
  int GetType() const { return m_type; }
  const std::string& GetUnit() const { return m_unit; }
  const std::string& GetDescription() const { return m_description; }

 private:
  std::string m_name;
  int m_type = kNumeric;
  std::string m_unit;
  std::string m_description;
};

}  // namespace kestrova
