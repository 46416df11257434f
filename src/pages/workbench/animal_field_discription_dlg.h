// The 动物属性 page: explanatory text only.
#pragma once

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CAnimalFieldDiscriptionDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 206;
  explicit CAnimalFieldDiscriptionDlg(QWidget* parent = nullptr);
};

}  // namespace kestrova
