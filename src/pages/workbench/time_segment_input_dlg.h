// Asks for a time segment: its name, start and end in seconds.
#pragma once

#include "pages/workbench/input_dlg.h"
#include "pages/workbench/time_segment_check.h"

namespace kestrova {

// Input dialog that pairs three line edits with a CTimeSegmentCheck. The edits hold raw text,
// which may be invalid while the user types. The value getters read the check instead, so they
// give the constructor's values until CheckOK has accepted an input.
class CTimeSegmentInputDlg : public CInputDlg {
  Q_OBJECT

 public:
  CTimeSegmentInputDlg(IPrompt& prompt, const std::string& name = "segment", int start = 0,
                       int end = 0, QWidget* parent = nullptr);

  QLineEdit* NameEdit() const { return m_name; }
  QLineEdit* StartEdit() const { return m_start; }
  QLineEdit* EndEdit() const { return m_end; }
  const std::string& GetName() const { return m_check.GetName(); }
  int GetStart() const { return m_check.GetStart(); }
  int GetEnd() const { return m_check.GetEnd(); }

 protected:
  bool CheckOK() override;

 private:
  CTimeSegmentCheck m_check;
  QLineEdit* m_name;
  QLineEdit* m_start;
  QLineEdit* m_end;
};

}  // namespace kestrova
