// The 触发选项 page: explanatory text only.
#pragma once

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CEventAndOptionDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 304;
  explicit CEventAndOptionDlg(QWidget* parent = nullptr);
};

}  // namespace kestrova
