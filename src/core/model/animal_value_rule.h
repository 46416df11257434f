// CAnimalValueRule: what an animal's attribute value may hold. A numeric
// field's value is a plain decimal number ("25.3") or empty (not measured
// yet); a text field's value is any text. The results page and the workbook
// show the values as they stand, so a value that is not a number must be
// refused where it is typed, dropped or pasted, not later.
#pragma once

#include <string>
#include <vector>

namespace kestrova {

class CPlatformSetting;

class CAnimalValueRule {
 public:
  // Index of the first value of a numeric field that is not a number; -1
  // when every value fits (and without a platform).
  static int FirstNonNumeric(const CPlatformSetting* platform,
                             const std::vector<std::string>& values);
  // The message naming the field of that index.
  static std::string NotNumericMessage(const CPlatformSetting& platform, int field);
};

}  // namespace kestrova
