// Plugs the settings pages and the zone and list commands into the workbench
// page: a page factory per fixed node, the commands of the buttons and the
// context menu, the loaders of the tree build and the view's namer.
#pragma once

#include <memory>

#include "pages/workbench/list_commands.h"
#include "pages/workbench/settings_page_host.h"
#include "pages/workbench/zone_commands.h"
#include "pages/workbench/zone_info_namer.h"

namespace kestrova {

class CAppContext;
class CExprPlatform;
class CDetectBackgroundDlg;

class CSettingsPages : public ISettingsPageHost {
 public:
  CSettingsPages(CAppContext& context, CExprPlatform& page, IPrompt& prompt);

  CZoneCommands& Zones() { return m_zones; }
  CListCommands& Lists() { return m_lists; }
  // The background page follows the detection method.
  void ShowDetectMethod(int method);

  // --- ISettingsPageHost
  CSettingsTree& SettingsTree() override;
  QWidget* PageParent() override;
  IMessageTarget* PageTarget() override;
  void AddNodePage(const QTreeWidgetItem* item, std::unique_ptr<QWidget> page) override;
  void RemoveNodePages(const QTreeWidgetItem* item) override;
  void SelectNode(QTreeWidgetItem* item) override;
  void EnableDeleteZoneButton(bool enable) override;
  void EnableSubdivision(bool cross, bool others) override;
  EditState CurrentEditState() const override;
  IDetector* CurrentDetector() override;
  bool AskCellNames(int n, const std::vector<std::string>& taken,
                    std::vector<std::string>& names) override;
  bool AskTimeSegment(std::string& name, int& start, int& end) override;
  bool AskAnimalField(std::string& name, int& type, std::string& unit,
                      std::string& description) override;
  bool AskTrigger(const std::vector<std::string>& zoneNames, std::string& eventName,
                  std::string& zoneName, int& stayTime) override;

 private:
  void RegisterPages();
  void RegisterCommands();

  CAppContext& m_context;
  CExprPlatform& m_page;
  IPrompt& m_prompt;
  CZoneInfoNamer m_dialogNamer;
  CZoneCommands m_zones;
  CListCommands m_lists;
};

}  // namespace kestrova
