// What a selection in the settings tree does. The item acted on is the one
// under the mouse cursor, never the one the tree's keys moved to: with the
// cursor over no item, nothing changes but the tree's own highlight.
#pragma once

#include <string>

class QTreeWidgetItem;

namespace kestrova {

class CSettingsTree;

struct TreeSelection {
  bool act = false;       // an item is selected and its page shown (when it has one)
  bool zoneItem = false;  // a zone node: the delete button works, the view selects it
  std::string zoneName;
};

class CTreeSelectionRule {
 public:
  static QTreeWidgetItem* ItemToSelect(QTreeWidgetItem* underCursor) { return underCursor; }
  static TreeSelection Decide(const CSettingsTree& tree, const QTreeWidgetItem* underCursor);
};

}  // namespace kestrova
