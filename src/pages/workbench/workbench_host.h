// What the workbench's plain classes need from the page widget: its dialogs, the
// settings tree, the video view and a few buttons. The tests give a recording one.
#pragma once

#include <string>

namespace kestrova {

class IWorkbenchHost {
 public:
  virtual ~IWorkbenchHost() = default;

  // The new-platform dialog (or its save-as form); false: cancelled.
  virtual bool AskPlatformName(bool saveAs, std::string& name) = 0;
  // The open-platform dialog; false: cancelled.
  virtual bool AskPlatformToLoad(std::string& name) = 0;

  // Whether the tree shows a platform (it has a root item).
  virtual bool HasTree() const = 0;
  // Builds the tree for the current platform; opens its source and loads its zones.
  virtual void BuildSettingsTree() = 0;
  // Destroys every page and deletes every tree item.
  virtual void ClearSettingsTree() = 0;
  // The root item and its page take the name; the root page is shown.
  virtual void SetRootName(const std::string& name) = 0;
  // The description page becomes the shown page, the view's zones are cleared.
  virtual void ShowEmptyPlatform() = 0;

  virtual void SetViewLocked(bool locked) = 0;
  virtual void EnableSubdivisionButtons(bool enable) = 0;
  virtual void EnableHeadTailButton(bool enable) = 0;
  virtual void EnableEventKeyPage(bool enable) = 0;
  // The background page enables its controls for the method.
  virtual void ShowDetectMethod(int /*method*/) {}
  // Zone editing (the zone commands plug in here).
  virtual void OnShapeNamed(int /*role*/, const std::string& /*name*/) {}
  virtual void OnShapeEdited(int /*role*/) {}
  virtual void OnOutlineDrawn(int /*kind*/) {}
  // The ruler was dragged; false: the move was refused and undone.
  virtual bool OnRulerMoved() { return true; }
};

}  // namespace kestrova
