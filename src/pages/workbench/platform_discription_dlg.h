// The 平台说明 page: explanatory text only.
#pragma once

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CPlatformDiscriptionDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 157;
  explicit CPlatformDiscriptionDlg(QWidget* parent = nullptr);
};

}  // namespace kestrova
