// The zone and list commands over a real settings tree, page registry and video
// view, with a host that stands for the workbench page: it answers the input
// dialogs from a script and records the buttons and the shown page.
#pragma once

#include <QTreeWidgetItem>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/acquisition/quorvex.h"
#include "pages/workbench/page_registry.h"
#include "pages/workbench/settings_page_host.h"
#include "pages/workbench/settings_tree.h"
#include "pages/workbench/workbench_fixture.h"
#include "widgets/view/my_video_display_window.h"

namespace kestrova::test {

// Stands in for the dialogs with queues that a test fills before it runs a command. An Ask method
// hands over the front entry of its queue and drops it, so two scripted answers serve two
// questions in turn. An empty queue answers false, as a cancelled dialog would, and leaves the
// output arguments untouched.
class CFakePageHost : public ISettingsPageHost {
 public:
  CFakePageHost(CSettingsTree& tree, IMessageTarget& target) : m_tree(tree), m_target(target) {}

  CSettingsTree& SettingsTree() override { return m_tree; }
  QWidget* PageParent() override { return &parent; }
  IMessageTarget* PageTarget() override { return &m_target; }
  void AddNodePage(const QTreeWidgetItem* item, std::unique_ptr<QWidget> page) override {
    registry.Add(item, std::move(page));
  }
  // The comparison has to come before Remove, while the registry can still find the item's page.
  // Otherwise shown, a bare pointer, could go on pointing at a page that has been removed.
  void RemoveNodePages(const QTreeWidgetItem* item) override {
    if (registry.Find(item) == shown) shown = nullptr;
    registry.Remove(item);
  }
  // An item without a page becomes the current one but leaves the previous page shown.
  void SelectNode(QTreeWidgetItem* item) override {
    m_tree.setCurrentItem(item);
    if (QWidget* page = registry.Find(item)) shown = page;
  }
  void EnableDeleteZoneButton(bool enable) override { deleteEnabled = enable; }
  void EnableSubdivision(bool c, bool o) override {
    cross = c;
    others = o;
  }
  EditState CurrentEditState() const override { return state; }
  IDetector* CurrentDetector() override { return detector; }
  bool AskCellNames(int n, const std::vector<std::string>& taken,
                    std::vector<std::string>& names) override {
    // The question is recorded before the queue is looked at, so a cancelled one is counted as
    // well.
    askedCells.push_back(n);
    takenNames = taken;
    if (cellNames.empty()) return false;
    names = cellNames.front();
    cellNames.pop_front();
    return true;
  }
  bool AskTimeSegment(std::string& name, int& start, int& end) override {
    ++askedSegments;
    if (segments.empty()) return false;
    std::tie(name, start, end) = segments.front();
    segments.pop_front();
    return true;
  }
  bool AskAnimalField(std::string& name, int& type, std::string& unit,
                      std::string& description) override {
    if (fields.empty()) return false;
    std::tie(name, type, unit, description) = fields.front();
    fields.pop_front();
    return true;
  }
  bool AskTrigger(const std::vector<std::string>& zoneNames, std::string& eventName,
                  std::string& zoneName, int& stayTime) override {
    ++askedTriggers;
    triggerZones = zoneNames;
    if (triggers.empty()) return false;
    std::tie(eventName, zoneName, stayTime) = triggers.front();
    triggers.pop_front();
    return true;
  }

  // The texts of an item's children, in order.
  static std::vector<std::string> Children(const QTreeWidgetItem* item) {
    std::vector<std::string> out;
    for (int i = 0; i < item->childCount(); ++i)
      out.push_back(item->child(i)->text(0).toStdString());
    return out;
  }

  // Declared before the registry and therefore destroyed after it: the pages held there go first
  // and leave this parent's child list, so Qt does not delete them a second time.
  QWidget parent;
  CPageRegistry registry;
  QWidget* shown = nullptr;
  bool deleteEnabled = false;
  bool cross = false, others = false;
  EditState state{true, kExperimentNew, false, false, [] { return false; }};
  // Not owned. The fixture points it at its own detector, and null stands for no detector.
  IDetector* detector = nullptr;
  std::deque<std::vector<std::string>> cellNames;
  std::vector<int> askedCells;
  std::vector<std::string> takenNames;
  std::deque<std::tuple<std::string, int, int>> segments;
  int askedSegments = 0;
  std::deque<std::tuple<std::string, int, std::string, std::string>> fields;
  std::deque<std::tuple<std::string, std::string, int>> triggers;
  int askedTriggers = 0;
  std::vector<std::string> triggerZones;

 private:
  CSettingsTree& m_tree;
  IMessageTarget& m_target;
};

class PageHostTest : public WorkbenchTest {
 protected:
  // The base SetUp comes first because the steps below build on its context. The tree then gets
  // one node for each SettingsNode value, which the lookups by node need.
  void SetUp() override {
    WorkbenchTest::SetUp();
    context.m_pPlatformSetting = std::make_unique<CPlatformSetting>();
    context.m_pPlatformSetting->SetName("平台");
    for (int i = 0; i < kSettingsNodeCount; ++i) tree.AddNode(static_cast<SettingsNode>(i));
    detector = std::make_unique<CRecordingDetector>(quorvex, detectorCalls);
    pageHost.detector = detector.get();
    // Window and source have the same size, so view coordinates and frame coordinates agree one to
    // one.
    view.SetWindowSize(640, 480);
    view.SetSourceSize(640, 480);
  }

  QTreeWidgetItem* Node(SettingsNode node) const { return tree.Node(node); }
  // Finds the first child with exactly this text; null when there is none.
  QTreeWidgetItem* Child(SettingsNode node, const std::string& text) const {
    QTreeWidgetItem* parent = tree.Node(node);
    for (int i = 0; i < parent->childCount(); ++i)
      if (parent->child(i)->text(0).toStdString() == text) return parent->child(i);
    return nullptr;
  }
  std::vector<std::string> ChildrenOf(SettingsNode node) const {
    return CFakePageHost::Children(tree.Node(node));
  }
  int CountSent(unsigned id, long long wParam) const {
    int n = 0;
    // Each comparison adds 0 or 1. Only the id and wParam count, not the receiver or lParam, and
    // only messages in sent are looked at, not those in viewSent.
    for (const SentMessage& m : sent) n += m.id == id && m.wParam == wParam;
    return n;
  }

  // The declaration order matters from here on: the recorder refers to this list, the page host to
  // the tree and the recorder, and the view to the recorder. The detector comes last, so it is
  // destroyed before the CQuorvex it was made with.
  std::vector<SentMessage> viewSent;
  CMessageRecorder workbench{"workbench", viewSent};
  CSettingsTree tree;
  CFakePageHost pageHost{tree, workbench};
  CMyVideoDisplayWindow view{prompt, &workbench};
  CQuorvex quorvex;
  std::unique_ptr<CRecordingDetector> detector;
};

}  // namespace kestrova::test
