// The settings tree of the workbench: the root (the platform's name) and its
// fixed nodes in their fixed order, each with its icon. Which page a node shows
// is decided by the page (CExprPlatform::RegisterPage); the tree only knows the
// nodes.
#pragma once

#include <QTreeWidget>
#include <array>
#include <string>

namespace kestrova {

enum class SettingsNode {
  Root,
  VideoSource,
  Zones,
  InterestZones,
  HiddenZones,
  Detection,
  DetectMethod,
  DetectThresh,
  DetectBackground,
  DilateErosion,
  StateThresh,
  TestParams,
  AnimalFields,
  EventKeys,
  Trigger,
  Analysis,
};
inline constexpr int kSettingsNodeCount = 16;

class CSettingsTree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CSettingsTree(QWidget* parent = nullptr);

  // The node's text ("" for the root, which shows the platform's name), its
  // icon index and its parent node (the root for top-level nodes).
  static const char* NodeText(SettingsNode node);
  static int NodeIcon(SettingsNode node);
  static SettingsNode NodeParent(SettingsNode node);

  // Deletes every item.
  void ClearNodes();
  // Inserts a fixed node under its parent (the root first).
  QTreeWidgetItem* AddNode(SettingsNode node, const std::string& text = {});
  // A variable child (a zone, a field, the trigger) with an icon index.
  QTreeWidgetItem* AddChild(SettingsNode parent, const std::string& text, int icon);
  // Null until the node was added since the last ClearNodes.
  QTreeWidgetItem* Node(SettingsNode node) const { return m_nodes[static_cast<int>(node)]; }
  QTreeWidgetItem* Root() const { return Node(SettingsNode::Root); }
  // The fixed node of an item, or false for a variable child.
  bool NodeOf(const QTreeWidgetItem* item, SettingsNode& node) const;

 private:
  std::array<QTreeWidgetItem*, kSettingsNodeCount> m_nodes{};
};

}  // namespace kestrova
