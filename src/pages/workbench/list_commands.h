// The time-segment, attribute-field and trigger commands of the settings
// tree's context menu: each keeps the platform, the tree's nodes with their
// pages and the pages that show these lists in step.
#pragma once

class QTreeWidgetItem;

namespace kestrova {

class CAppContext;
class IPrompt;
class ISettingsPageHost;

class CListCommands {
 public:
  CListCommands(CAppContext& context, ISettingsPageHost& host, IPrompt& prompt);

  void OnAddTimeSegment();     // 32780
  void OnDeleteTimeSegment();  // 32781, the selected node
  void OnAddAnimalField();     // 32784
  void OnDeleteAnimalField();  // 32785, the selected node
  void OnAddTrigger();         // 32831
  void OnDeleteTrigger();      // 32832

  // Part of the tree build: the platform's fields and trigger as nodes.
  void LoadNodes();

 private:
  QTreeWidgetItem* SelectedChildOf(int node) const;

  CAppContext& m_context;
  ISettingsPageHost& m_host;
  IPrompt& m_prompt;
};

}  // namespace kestrova
