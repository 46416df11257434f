// The checks of the new-platform and save-as dialog: a name must be given and
// must not equal a stored platform's name, single-byte letters compared without
// regard to case. The name is handed back exactly as typed.
#pragma once

#include <string>
#include <vector>

#include "platform/prompt.h"

namespace kestrova {

class CNewPlatformCheck {
 public:
  // storedNames: the store's platform names, copied when the dialog is made.
  explicit CNewPlatformCheck(std::vector<std::string> storedNames, bool saveAs = false);

  std::string Caption() const { return saveAs_ ? "平台另存为" : "新建平台"; }
  bool IsSaveAs() const { return saveAs_; }

  // OK pressed with the typed name; false keeps the dialog open.
  bool OnOK(const std::string& typed, IPrompt& prompt);
  const std::string& GetName() const { return name_; }

  // Upper-cases the single-byte letters of a copy.
  static std::string UpperAscii(std::string text);

 private:
  std::vector<std::string> stored_;
  bool saveAs_;
  std::string name_;
};

}  // namespace kestrova
