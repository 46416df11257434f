// The 状态阈值 page: the immobility speed in mm/s.
#pragma once

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CStatesThreshDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 277;
  CStatesThreshDlg(IMessageTarget* target, float mobilityThreshold, QWidget* parent = nullptr);
  void OnSpeedChanged();

 private:
  long long m_nSpeed;
};

}  // namespace kestrova
