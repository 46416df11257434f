// The attribute-field dialog's values: name (required), type 0 numeric or 1
// text, unit (only for a numeric field) and description. Duplicate names are
// the caller's test.
#pragma once

#include <string>

#include "platform/prompt.h"

namespace kestrova {

class CAnimalFieldCheck {
 public:
  enum : int { kNumeric = 0, kText = 1 };

  bool OnOK(const std::string& name, int type, const std::string& unit,
            const std::string& description, IPrompt& prompt);
  const std::string& GetName() const { return name_; }
  int GetType() const { return type_; }
  const std::string& GetUnit() const { return unit_; }
  const std::string& GetDescription() const { return description_; }

 private:
  std::string name_;
  int type_ = kNumeric;
  std::string unit_;
  std::string description_;
};

}  // namespace kestrova
