// The 识别参数 page: explanatory text only.
#pragma once

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CTrackParamDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 170;
  explicit CTrackParamDlg(QWidget* parent = nullptr);
};

}  // namespace kestrova
