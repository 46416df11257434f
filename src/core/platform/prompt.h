// Message boxes, questions and the file, folder and colour dialogs go through
// this one interface, so no test ever blocks on a modal dialog. The widgets
// provide a Qt implementation; CScriptedPrompt (scripted_prompt.h) answers tests.
#pragma once

#include <string>
#include <vector>

#include "core/platform/win_types.h"

namespace kestrova {

// Button sets and answers keep the values of the original message boxes.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

inline constexpr const char* kAppCaption = "Kestrova";

class IPrompt {
 public:
  virtual ~IPrompt() = default;

  // Shows text; answers IDOK, IDCANCEL, IDYES or IDNO.
  virtual int MessageBox(const std::string& text, const std::string& caption = kAppCaption,
                         unsigned type = MB_OK) = 0;

  // filter is in the form "excel file(*.xls)". Empty result: cancelled.
  virtual std::string GetOpenFileName(const std::string& folder, const std::string& filter) = 0;
  virtual std::string GetSaveFileName(const std::string& folder, const std::string& fileName,
                                      const std::string& filter) = 0;
  // The open dialog with its own title.
  virtual std::string GetOpenFileNameEx(const std::string& title, const std::string& folder,
                                        const std::string& filter) {
    (void)title;
    return GetOpenFileName(folder, filter);
  }
  // The save dialog with its own title. defaultExtension ("xls") is added by the
  // dialog to a name typed without one, so the overwrite question is asked for
  // the file that will really be written.
  virtual std::string GetSaveFileNameEx(const std::string& title, const std::string& folder,
                                        const std::string& fileName, const std::string& filter,
                                        const std::string& defaultExtension) {
    (void)title;
    (void)defaultExtension;
    return GetSaveFileName(folder, fileName, filter);
  }
  // The browser starts in folder (when it exists). Empty result: cancelled.
  virtual std::string BrowseForFolder(const std::string& title, const std::string& folder = {}) = 0;
  // False: cancelled.
  virtual bool ChooseColor(COLORREF& colour) = 0;
};

}  // namespace kestrova
