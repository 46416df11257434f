// Names the nine cells of a 3 x 3 subdivision.
#pragma once

#include "pages/workbench/cell_names_dlg.h"

namespace kestrova {

class CAddNineZoneDlg : public CCellNamesDlg {
 public:
  explicit CAddNineZoneDlg(IPrompt& prompt, std::vector<std::string> platformZoneNames = {},
                           QWidget* parent = nullptr)
      : CCellNamesDlg(prompt, 3, 217, std::move(platformZoneNames), parent) {}
};

}  // namespace kestrova
