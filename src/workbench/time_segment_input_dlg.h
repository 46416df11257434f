// Asks for a time segment: its name, start and end in seconds.
#pragma once

#include "workbench/input_dlg.h"
#include "workbench/time_segment_check.h"

namespace kestrova {

class CTimeSegmentInputDlg : public CInputDlg {
  Q_OBJECT

 public:
  // With the defaults the form opens as "segment" from 0 to 0.
  CTimeSegmentInputDlg(IPrompt& prompt, const std::string& name = "segment", int start = 0,
                       int end = 0, QWidget* parent = nullptr);

  QLineEdit* NameEdit() const { return name_; }
  QLineEdit* StartEdit() const { return start_; }
  QLineEdit* EndEdit() const { return end_; }
  // These three read what check_ holds, not the edits, so text typed since the last check does not
  // show here.
  const std::string& GetName() const { return check_.GetName(); }
  int GetStart() const { return check_.GetStart(); }
  int GetEnd() const { return check_.GetEnd(); }

 protected:
  bool CheckOK() override;

 private:
  CTimeSegmentCheck check_;
  // Qt deletes the edits with the dialog, their parent.
  QLineEdit* name_;
  QLineEdit* start_;
  QLineEdit* end_;
};

}  // namespace kestrova
