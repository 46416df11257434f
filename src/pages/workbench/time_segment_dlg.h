// The page of one time segment: its name, start and end in seconds.
#pragma once

#include <string>

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CTimeSegmentDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 201;
  CTimeSegmentDlg(const std::string& name, int start, int end, QWidget* parent = nullptr);
};

}  // namespace kestrova
