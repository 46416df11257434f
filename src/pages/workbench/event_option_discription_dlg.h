// The page of the trigger: its event, related zone and editable stay time.
#pragma once

#include <string>

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CEventOptionDiscriptionDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 303;
  CEventOptionDiscriptionDlg(IMessageTarget* target, const std::string& eventName,
                             const std::string& relatedZone, int stayTime,
                             QWidget* parent = nullptr);
  void OnStayTimeChanged();

 private:
  long long m_nStay;
};

}  // namespace kestrova
