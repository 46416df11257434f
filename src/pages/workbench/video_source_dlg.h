// The 视频源 page: the cameras by name, then "打开视频文件"; choosing the file
// item asks for an AVI file through the prompt.
#pragma once

#include <string>
#include <vector>

#include "pages/workbench/settings_page.h"

class QComboBox;

namespace kestrova {

class IPrompt;

class CVideoSourceDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 155;
  CVideoSourceDlg(IPrompt& prompt, IMessageTarget* target, int videoSourceType,
                  const std::vector<std::string>& cameraNames, QWidget* parent = nullptr);
  QComboBox* Combo() const { return m_pCombo; }
  // What choosing an item does (the combo's activation calls it).
  void OnSelChange(int index);

 private:
  IPrompt& m_prompt;
  QComboBox* m_pCombo;
  int m_nChosen = 0;   // the item of the source last chosen
  std::string m_path;  // kept until the next choice: the message points at it
};

}  // namespace kestrova
