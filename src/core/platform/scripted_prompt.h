// The test double of IPrompt: records every box, answers from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/platform/prompt.h"

namespace kestrova {

class CScriptedPrompt : public IPrompt {
 public:
  struct Shown {
    std::string text;
    std::string caption;
    unsigned type = 0;
  };

  int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
  std::string GetOpenFileName(const std::string& folder, const std::string& filter) override;
  std::string GetSaveFileName(const std::string& folder, const std::string& fileName,
                              const std::string& filter) override;
  // Records the title.
  std::string GetOpenFileNameEx(const std::string& title, const std::string& folder,
                                const std::string& filter) override;
  // Records the title; adds the default extension to a queued path without one,
  // as the dialog does.
  std::string GetSaveFileNameEx(const std::string& title, const std::string& folder,
                                const std::string& fileName, const std::string& filter,
                                const std::string& defaultExtension) override;
  // Records the start folder.
  std::string BrowseForFolder(const std::string& title, const std::string& folder = {}) override;
  bool ChooseColor(COLORREF& colour) override;

  // Answers are taken in order; when none is queued a question gets IDYES and a
  // plain box IDOK. Paths likewise; an empty queue means "cancelled".
  std::deque<int> answers;
  std::deque<std::string> paths;
  std::deque<COLORREF> colours;

  std::vector<Shown> shown;
  std::vector<std::string> dialogTitles;   // of the titled file dialogs asked
  std::vector<std::string> browseFolders;  // where the folder browsers started
  const std::string& LastText() const;
  void Clear() { shown.clear(); }
};

}  // namespace kestrova
