// The 阈值调节 page: the grey limits on two sliders and the animal's size range.
// Every move of a slider, by mouse or by key, sends its value, so the detector
// always works with what the page shows.
#pragma once

#include <array>

#include "pages/workbench/settings_page.h"

class QSlider;

namespace kestrova {

class CDetectThreshDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 310;
  CDetectThreshDlg(IMessageTarget* target, int high, int low, int widthMin, int widthMax,
                   int heightMin, int heightMax, QWidget* parent = nullptr);
  // The 设置 button.
  void OnSetSize();

 private:
  // Sent with WM_MOUSE_SIZE_CHANGED: width min, max, height min, max.
  std::array<int, 4> m_size;
  std::array<long long, 4> m_last;
};

}  // namespace kestrova
