// The 兴趣区域 page: explanatory text only.
#pragma once

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CInterestPointDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 195;
  explicit CInterestPointDlg(QWidget* parent = nullptr);
};

}  // namespace kestrova
