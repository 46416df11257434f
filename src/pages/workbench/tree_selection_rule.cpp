/*
 * Judges the tree item under the cursor by its parent: only a direct child of one of three zone
 * groups counts as a zone.
 */
#include "pages/workbench/tree_selection_rule.h"

#include <QTreeWidgetItem>

#include "pages/workbench/settings_tree.h"

namespace kestrova {

TreeSelection CTreeSelectionRule::Decide(const CSettingsTree& tree,
                                         const QTreeWidgetItem* underCursor) {
  TreeSelection out;
  if (underCursor == nullptr) return out;
  out.act = true;
  SettingsNode parent;
  // The && keeps parent from being compared unless NodeOf has succeeded.
  out.zoneItem = tree.NodeOf(underCursor->parent(), parent) &&
                 (parent == SettingsNode::Zones || parent == SettingsNode::InterestZones ||
                  parent == SettingsNode::HiddenZones);
  if (out.zoneItem) out.zoneName = underCursor->text(0).toStdString();
  return out;
}

}  // namespace kestrova
