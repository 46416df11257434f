// The checks of the new-platform and save-as dialog: a name must be given and
// must not equal a stored platform's name, single-byte letters compared without
// regard to case. The name is handed back exactly as typed.
#pragma once

#include <string>
#include <vector>

#include "core/platform/prompt.h"

namespace kestrova {

class CNewPlatformCheck {
 public:
  // storedNames: the store's platform names, copied when the dialog is made.
  explicit CNewPlatformCheck(std::vector<std::string> storedNames, bool saveAs = false);

  std::string Caption() const { return m_saveAs ? "平台另存为" : "新建平台"; }
  bool IsSaveAs() const { return m_saveAs; }

  // OK pressed with the typed name; false keeps the dialog open.
  bool OnOK(const std::string& typed, IPrompt& prompt);
  const std::string& GetName() const { return m_name; }

  // Upper-cases the single-byte letters of a copy.
  static std::string UpperAscii(std::string text);

 private:
  std::vector<std::string> m_stored;
  bool m_saveAs;
  std::string m_name;
};

}  // namespace kestrova
