/*
 * Builds the settings tree from a fixed table and remembers which item stands for which node. A
 * rebuild calls ClearNodes, then AddNode with parents before their children, then AddChild for the
 * variable entries. The enum value is the index into both kNodes, which gives text, icon and
 * parent, and m_nodes, which holds the live items; NodeOf searches the latter in reverse.
 */
#include "pages/workbench/settings_tree.h"

#include <QHeaderView>

#include "pages/workbench/workbench_icons.h"

namespace kestrova {

namespace {

// Rows are found by position, so their order must match SettingsNode: DetectMethod has the value 6
// and reads row 6, whose parent is Detection.
struct NodeInfo {
  const char* text;
  int icon;
  // The root names itself here; AddNode tests for the root first and so does not look up this
  // parent for it.
  SettingsNode parent;
};

// In tree order.
constexpr NodeInfo kNodes[kSettingsNodeCount] = {
    {"", 0, SettingsNode::Root},
    {"视频源", 1, SettingsNode::Root},
    {"区域设置", 2, SettingsNode::Root},
    {"兴趣区域", 6, SettingsNode::Root},
    {"隐藏区域", 13, SettingsNode::Root},
    {"识别参数", 4, SettingsNode::Root},
    {"识别算法", 4, SettingsNode::Detection},
    {"阈值调节", 4, SettingsNode::Detection},
    {"背景调节", 4, SettingsNode::Detection},
    {"膨胀腐蚀", 4, SettingsNode::Detection},
    {"状态阈值", 12, SettingsNode::Root},
    {"测试参数", 11, SettingsNode::Root},
    {"动物属性", 10, SettingsNode::Root},
    {"行为记录", 9, SettingsNode::Root},
    {"触发选项", 14, SettingsNode::Root},
    {"数据分析", 7, SettingsNode::Root},
};

const NodeInfo& Info(SettingsNode node) { return kNodes[static_cast<int>(node)]; }

}  // namespace

CSettingsTree::CSettingsTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setIconSize(QSize(16, 16));
  setContextMenuPolicy(Qt::CustomContextMenu);
}

const char* CSettingsTree::NodeText(SettingsNode node) { return Info(node).text; }
int CSettingsTree::NodeIcon(SettingsNode node) { return Info(node).icon; }
SettingsNode CSettingsTree::NodeParent(SettingsNode node) { return Info(node).parent; }

void CSettingsTree::ClearNodes() {
  // Emptied before the items are deleted, so a slot that runs during clear finds null instead of
  // an item about to go.
  m_nodes.fill(nullptr);
  clear();
}

QTreeWidgetItem* CSettingsTree::AddNode(SettingsNode node, const std::string& text) {
  const NodeInfo& info = Info(node);
  const std::string shown = text.empty() ? info.text : text;
  QTreeWidgetItem* item = nullptr;
  if (node == SettingsNode::Root) {
    item = new QTreeWidgetItem(this);
  } else {
    QTreeWidgetItem* parent = Node(info.parent);
    // A parent not yet added puts the item at the top level instead of failing, so Detection must
    // come before its four children.
    item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  }
  item->setText(0, QString::fromStdString(shown));
  item->setIcon(0, CWorkbenchIcons::TreeIcon(info.icon));
  m_nodes[static_cast<int>(node)] = item;
  return item;
}

QTreeWidgetItem* CSettingsTree::AddChild(SettingsNode parent, const std::string& text, int icon) {
  QTreeWidgetItem* under = Node(parent);
  // There is no top-level fallback here: without its parent the child is not made.
  if (under == nullptr) return nullptr;
  auto* item = new QTreeWidgetItem(under);
  item->setText(0, QString::fromStdString(text));
  item->setIcon(0, CWorkbenchIcons::TreeIcon(icon));
  return item;
}

bool CSettingsTree::NodeOf(const QTreeWidgetItem* item, SettingsNode& node) const {
  if (item == nullptr) return false;
  for (int i = 0; i < kSettingsNodeCount; ++i) {
    if (m_nodes[i] == item) {
      node = static_cast<SettingsNode>(i);
      return true;
    }
  }
  return false;
}

}  // namespace kestrova
