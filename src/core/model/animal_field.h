// One animal attribute field of a platform (numeric or text, such as weight or
// sex), with the unit shown beside a numeric value and a free description.
#pragma once

#include <string>

namespace kestrova {

class CAnimalField {
 public:
  enum : int { kNumeric = 0, kText = 1 };

  CAnimalField(std::string name, int type, std::string unit, std::string description);

  const std::string& GetName() const { return FiledName; }
  int GetType() const { return FieldType; }
  const std::string& GetUnit() const { return FieldUnit; }
  const std::string& GetDescription() const { return FieldDiscription; }

 private:
  std::string FiledName;
  int FieldType;
  std::string FieldUnit;
  std::string FieldDiscription;
};

}  // namespace kestrova
