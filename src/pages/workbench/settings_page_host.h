// What the zone and list commands need from the workbench page: its settings
// tree, the pages registered for the tree's items, a few buttons, the input
// dialogs and the edit state. The page widget implements it; the tests give a
// fake over a real tree.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pages/workbench/edit_rule_checker.h"

class QTreeWidgetItem;
class QWidget;

namespace kestrova {

class CSettingsTree;
class IDetector;
class IMessageTarget;

class ISettingsPageHost {
 public:
  virtual ~ISettingsPageHost() = default;

  virtual CSettingsTree& SettingsTree() = 0;
  // The parent of every new page, and where the pages send their messages.
  virtual QWidget* PageParent() = 0;
  virtual IMessageTarget* PageTarget() = 0;
  virtual void AddNodePage(const QTreeWidgetItem* item, std::unique_ptr<QWidget> page) = 0;
  // Destroys the item's pages; the item itself stays.
  virtual void RemoveNodePages(const QTreeWidgetItem* item) = 0;
  // Makes the item the selected one and, when it has a page, shows that page.
  virtual void SelectNode(QTreeWidgetItem* item) = 0;

  virtual void EnableDeleteZoneButton(bool enable) = 0;
  // cross: 2 x 2 (1030); others: 3 x 3, 4 x 4 and 5 x 5 (1031, 1032, 1035).
  virtual void EnableSubdivision(bool cross, bool others) = 0;

  virtual EditState CurrentEditState() const = 0;
  // Null while no detector exists.
  virtual IDetector* CurrentDetector() = 0;

  // --- input dialogs; false: cancelled
  // The n x n cell names, row-major; taken are the names the platform uses.
  virtual bool AskCellNames(int n, const std::vector<std::string>& taken,
                            std::vector<std::string>& names) = 0;
  virtual bool AskTimeSegment(std::string& name, int& start, int& end) = 0;
  virtual bool AskAnimalField(std::string& name, int& type, std::string& unit,
                              std::string& description) = 0;
  virtual bool AskTrigger(const std::vector<std::string>& zoneNames, std::string& eventName,
                          std::string& zoneName, int& stayTime) = 0;
};

}  // namespace kestrova
