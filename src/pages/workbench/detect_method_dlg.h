// The 识别算法 page: the detection method and the tracked position.
#pragma once

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CDetectMethodDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 309;
  CDetectMethodDlg(IMessageTarget* target, int arithmetic, int trackPosition,
                   QWidget* parent = nullptr);
};

}  // namespace kestrova
