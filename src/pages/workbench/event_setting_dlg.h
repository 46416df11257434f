// The 行为记录 page: the 26 manual-event keys in a grid: used (a click on the
// cell toggles it), key, event name and description. Every change is written to
// the key table at once and reported to the workbench.
#pragma once

#include <string>

#include "pages/workbench/settings_page.h"

namespace kestrova {

class CEventKeyTable;
class CGridCtrl;
class IPrompt;

class CEventSettingDlg : public CSettingsPage {
  Q_OBJECT

 public:
  static constexpr int IDD = 203;
  static constexpr const char* kUsedMark = "√";
  CEventSettingDlg(IPrompt& prompt, IMessageTarget* target, CEventKeyTable& keys,
                   QWidget* parent = nullptr);

  CGridCtrl* Grid() const { return m_pGrid; }
  // key 0 to 25 ('A' to 'Z'). What a click on the used cell does.
  void OnUsedClicked(int key);
  // What an ended edit of the name (column 2) or description (3) does.
  void OnCellEdited(int key, int column, const std::string& text);

 private:
  int ColumnWidth(int column) const;
  void ShowRow(int key);
  void WriteRow(int key);

  IPrompt& m_prompt;
  CEventKeyTable& m_keys;
  CGridCtrl* m_pGrid;
};

}  // namespace kestrova
