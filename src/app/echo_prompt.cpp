/*
 * Answers every prompt at once, without a window: messages go to standard error, and the pickers
 * act as if the user had cancelled.
 */
#include "app/echo_prompt.h"

#include <cstdio>

namespace kestrova {

int CEchoPrompt::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  // The low four bits hold the button set; masking drops icon flags, so MB_YESNO | MB_ICONQUESTION
  // still answers IDYES.
  switch (type & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}

std::string CEchoPrompt::GetOpenFileName(const std::string&, const std::string&) { return {}; }

std::string CEchoPrompt::GetSaveFileName(const std::string&, const std::string&,
                                         const std::string&) {
  return {};
}

std::string CEchoPrompt::BrowseForFolder(const std::string&, const std::string&) { return {}; }

bool CEchoPrompt::ChooseColor(COLORREF&) { return false; }

}  // namespace kestrova
