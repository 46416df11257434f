// The 膨胀腐蚀 page: the working mode and the erosion and dilation in pixels.
#pragma once

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CDilateErosionDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 312;
  CDilateErosionDlg(IMessageTarget* target, int mode, int dilatePixel, int erosionPixel,
                    QWidget* parent = nullptr);
};

}  // namespace kestrova
