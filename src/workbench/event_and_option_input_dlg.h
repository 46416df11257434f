// Asks for the platform's trigger: event name, watched zone, stay time, action.
#pragma once

#include "workbench/event_option_check.h"
#include "workbench/input_dlg.h"

class QComboBox;
class QRadioButton;

namespace kestrova {

class CEventAndOptionInputDlg : public CInputDlg {
  Q_OBJECT

 public:
  // zoneNames: interest zones, priority zones, general zones, then the outline.
  CEventAndOptionInputDlg(IPrompt& prompt, std::vector<std::string> zoneNames,
                          QWidget* parent = nullptr);

  QLineEdit* EventNameEdit() const { return eventName_; }
  QComboBox* ZoneCombo() const { return zones_; }
  QLineEdit* StayEdit() const { return stay_; }
  QRadioButton* StopButton() const { return stop_; }
  QRadioButton* StartButton() const { return start_; }
  const std::string& GetEventName() const { return check_.GetEventName(); }
  const std::string& GetRelatedZone() const { return check_.GetRelatedZone(); }
  int GetStayTime() const { return check_.GetStayTime(); }
  int GetAction() const { return check_.GetAction(); }

 protected:
  bool CheckOK() override;

 private:
  CEventOptionCheck check_;
  QLineEdit* eventName_;
  QComboBox* zones_;
  QLineEdit* stay_;
  QRadioButton* stop_;
  QRadioButton* start_;
};

}  // namespace kestrova
