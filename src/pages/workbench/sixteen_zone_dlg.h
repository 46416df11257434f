// Names the sixteen cells of a 4 x 4 subdivision.
#pragma once

#include "pages/workbench/cell_names_dlg.h"

namespace kestrova {

class CSixteenZoneDlg : public CCellNamesDlg {
 public:
  explicit CSixteenZoneDlg(IPrompt& prompt, std::vector<std::string> platformZoneNames = {},
                           QWidget* parent = nullptr)
      : CCellNamesDlg(prompt, 4, 294, std::move(platformZoneNames), parent) {}
};

}  // namespace kestrova
