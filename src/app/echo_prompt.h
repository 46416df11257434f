// IPrompt for unattended runs (KESTROVA_PROMPT_ECHO set): every box is written
// to standard error as "caption: text" and answered with its first button;
// file dialogs are cancelled. Lets scripts and tests start the program
// without a modal box stopping it.
#pragma once

#include "core/platform/prompt.h"

namespace kestrova {

class CEchoPrompt : public IPrompt {
 public:
  static constexpr const char* kEnvironmentName = "KESTROVA_PROMPT_ECHO";

  int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
  std::string GetOpenFileName(const std::string& folder, const std::string& filter) override;
  std::string GetSaveFileName(const std::string& folder, const std::string& fileName,
                              const std::string& filter) override;
  std::string BrowseForFolder(const std::string& title, const std::string& folder = {}) override;
  bool ChooseColor(COLORREF& colour) override;
};

}  // namespace kestrova
