// Asks for the platform's trigger: event name, watched zone, stay time, action.
#pragma once

#include "pages/workbench/event_option_check.h"
#include "pages/workbench/input_dlg.h"

class QComboBox;
class QRadioButton;

namespace kestrova {

class CEventAndOptionInputDlg : public CInputDlg {
  Q_OBJECT

 public:
  // zoneNames: interest zones, priority zones, general zones, then the outline.
  CEventAndOptionInputDlg(IPrompt& prompt, std::vector<std::string> zoneNames,
                          QWidget* parent = nullptr);

  QLineEdit* EventNameEdit() const { return m_eventName; }
  QComboBox* ZoneCombo() const { return m_zones; }
  QLineEdit* StayEdit() const { return m_stay; }
  QRadioButton* StopButton() const { return m_stop; }
  QRadioButton* StartButton() const { return m_start; }
  const std::string& GetEventName() const { return m_check.GetEventName(); }
  const std::string& GetRelatedZone() const { return m_check.GetRelatedZone(); }
  int GetStayTime() const { return m_check.GetStayTime(); }
  int GetAction() const { return m_check.GetAction(); }

 protected:
  bool CheckOK() override;

 private:
  CEventOptionCheck m_check;
  QLineEdit* m_eventName;
  QComboBox* m_zones;
  QLineEdit* m_stay;
  QRadioButton* m_stop;
  QRadioButton* m_start;
};

}  // namespace kestrova
