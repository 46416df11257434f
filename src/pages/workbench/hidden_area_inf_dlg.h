// The 隐藏区域 page: explanatory text only.
#pragma once

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CHiddenAreaInfDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 307;
  explicit CHiddenAreaInfDlg(QWidget* parent = nullptr);
};

}  // namespace kestrova
