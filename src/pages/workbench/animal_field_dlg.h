// The page of one animal attribute field.
#pragma once

#include <string>

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CAnimalFieldDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 208;
  CAnimalFieldDlg(const std::string& name, int type, const std::string& unit,
                  const std::string& description, QWidget* parent = nullptr);
};

}  // namespace kestrova
