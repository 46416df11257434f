// The 数据分析 page: explanatory text only.
#pragma once

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CTimeSegmentDiscriptionDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 197;
  explicit CTimeSegmentDiscriptionDlg(QWidget* parent = nullptr);
};

}  // namespace kestrova
