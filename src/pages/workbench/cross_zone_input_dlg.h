// Names the four cells of a cross subdivision.
#pragma once

#include "pages/workbench/cell_names_dlg.h"

namespace kestrova {

class CCrossZoneInputDlg : public CCellNamesDlg {
 public:
  explicit CCrossZoneInputDlg(IPrompt& prompt, std::vector<std::string> platformZoneNames = {},
                              QWidget* parent = nullptr)
      : CCellNamesDlg(prompt, 2, 216, std::move(platformZoneNames), parent) {}
};

}  // namespace kestrova
