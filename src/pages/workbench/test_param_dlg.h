// The 测试参数 page: the start delay and the test duration in seconds.
#pragma once

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CTestParamDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 196;
  CTestParamDlg(IMessageTarget* target, int startDelay, int endDelay, QWidget* parent = nullptr);
  void OnDelayChanged(WPARAM which);

 private:
  long long m_last[2];
};

}  // namespace kestrova
