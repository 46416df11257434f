// The 区域设置 page: the area threshold in percent and the ruler's real length.
// A length below 1 mm is refused: mm per pixel would be 0.
#pragma once

#include "pages/workbench/settings_page.h"

namespace kestrova {

class IPrompt;

class CZoneInfoDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 156;
  static constexpr const char* kLengthTooShortText = "标尺长度不能小于1毫米";
  CZoneInfoDlg(IPrompt& prompt, IMessageTarget* target, int percent, int calibrationValue,
               QWidget* parent = nullptr);
  // Edit handlers (the edits' text changes call them).
  void OnPercentChanged();
  void OnLengthChanged();

 private:
  IPrompt& m_prompt;
  long long m_nPercent;
  long long m_nLength;
};

}  // namespace kestrova
