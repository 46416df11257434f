// Names the twenty-five cells of a 5 x 5 subdivision.
#pragma once

#include "pages/workbench/cell_names_dlg.h"

namespace kestrova {

class CTwentyFiveZoneDlg : public CCellNamesDlg {
 public:
  explicit CTwentyFiveZoneDlg(IPrompt& prompt, std::vector<std::string> platformZoneNames = {},
                              QWidget* parent = nullptr)
      : CCellNamesDlg(prompt, 5, 295, std::move(platformZoneNames), parent) {}
};

}  // namespace kestrova
