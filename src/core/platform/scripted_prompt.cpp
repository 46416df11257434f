/*
 * Stands in for interactive dialogs by taking replies from queues filled beforehand. The file and
 * folder pickers all draw from the one paths queue, so replies must be queued in the order the
 * dialogs are asked, whatever their kind. Message boxes, dialog titles and start folders are kept
 * for checking afterwards.
 */
#include "core/platform/scripted_prompt.h"

#include <filesystem>

namespace kestrova {

int CScriptedPrompt::MessageBox(const std::string& text, const std::string& caption,
                                unsigned type) {
  shown.push_back({text, caption, type});
  if (!answers.empty()) {
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  // The mask drops flags above the low four bits, so an icon flag added to MB_YESNO still leaves a
  // question.
  unsigned buttons = type & 0xF;
  return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? IDYES : IDOK;
}

std::string CScriptedPrompt::GetOpenFileName(const std::string&, const std::string&) {
  if (paths.empty()) return {};
  std::string p = paths.front();
  paths.pop_front();
  return p;
}

std::string CScriptedPrompt::GetSaveFileName(const std::string& folder, const std::string&,
                                             const std::string& filter) {
  return GetOpenFileName(folder, filter);
}

std::string CScriptedPrompt::GetOpenFileNameEx(const std::string& title, const std::string& folder,
                                               const std::string& filter) {
  dialogTitles.push_back(title);
  return GetOpenFileName(folder, filter);
}

std::string CScriptedPrompt::GetSaveFileNameEx(const std::string& title, const std::string& folder,
                                               const std::string&, const std::string& filter,
                                               const std::string& defaultExtension) {
  dialogTitles.push_back(title);
  std::string path = GetOpenFileName(folder, filter);
  // With defaultExtension "xls", "report" becomes "report.xls", but "report.v2" stays, since ".v2"
  // counts as an extension. An empty path stays empty, or a cancelled dialog would yield ".xls".
  if (!path.empty() && !defaultExtension.empty() && std::filesystem::path(path).extension().empty())
    path += "." + defaultExtension;
  return path;
}

std::string CScriptedPrompt::BrowseForFolder(const std::string&, const std::string& folder) {
  browseFolders.push_back(folder);
  return GetOpenFileName({}, {});
}

bool CScriptedPrompt::ChooseColor(COLORREF& colour) {
  if (colours.empty()) return false;
  colour = colours.front();
  colours.pop_front();
  return true;
}

const std::string& CScriptedPrompt::LastText() const {
  // Static, so the returned reference outlives the call.
  static const std::string empty;
  return shown.empty() ? empty : shown.back().text;
}

}  // namespace kestrova
