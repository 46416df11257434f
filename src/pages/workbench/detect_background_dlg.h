// The 背景调节 page: grabbing the background, the animal's contrast and the
// background update speed. Which controls work follows the detection method.
#pragma once

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CDetectBackgroundDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 311;
  CDetectBackgroundDlg(IMessageTarget* target, int arithmetic, int mouseContrast,
                       float currentFrameWeight, QWidget* parent = nullptr);
  // -1 or 0: nothing works; 1 static: grab and contrast; 2 dynamic: all; others
  // leave the controls as they are.
  void SetMethod(int method);
};

}  // namespace kestrova
