/*
 * Carries out the add and delete commands for time segments, attribute fields and the trigger, and
 * makes the field and trigger nodes on load. Each command stops without a platform, then asks the
 * edit rules, then takes its input from a host dialog, the selected tree item or the platform's
 * own trigger. After that it changes the platform and the tree with its pages and sets the dirty
 * bits; segment and field commands also notify other pages. The platform setting in the context is
 * the shared state, and a refusal or cancel leaves it untouched.
 */
#include "pages/workbench/list_commands.h"

#include <QTreeWidgetItem>

#include "core/model/event_option.h"
#include "core/model/platform_setting.h"
#include "core/model/time_segment.h"
#include "core/platform/prompt.h"
#include "core/platform/text_codec.h"
#include "core/storage/platform_dirty.h"
#include "pages/shared/app_context.h"
#include "pages/workbench/animal_field_dlg.h"
#include "pages/workbench/event_option_discription_dlg.h"
#include "pages/workbench/settings_page_host.h"
#include "pages/workbench/settings_tree.h"
#include "pages/workbench/time_segment_dlg.h"
#include "widgets/tabs/visual_item.h"

namespace kestrova {

namespace {

constexpr int kIconSegment = 8;
constexpr int kIconField = 10;
constexpr int kIconTrigger = 14;

// Adds the bits to those already set. With only the segment bit the mask leaves 0 and the
// experiment stays unmodified; a field or trigger bit survives the mask and sets
// kModifiedPlatform.
void MarkDirty(CAppContext& context, std::uint32_t bits) {
  context.m_dwPlatformDirty |= bits;
  // Segments are never stored: they leave the experiment unchanged.
  if (bits & ~PLATFORM_DIRTY_TIME_SEGMENTS) context.m_nModifiedFlags |= kModifiedPlatform;
}

// Both callers send this after the platform has changed, so a page that rereads the fields sees
// the new list.
void SendFieldsChanged(const CAppContext& context) {
  SendToPage(context.m_pNewExprFormTab, WM_ANIMAL_FIELDS_CHANGED, 0, 0);
  SendToPage(context.m_pDataManagementTab, WM_DESIGN_LISTS_CHANGED, 3, 0);
}

// The zones a trigger may watch: interest, priority and general zones, then the outline.
std::vector<std::string> TriggerZoneNames(const CPlatformSetting& p) {
  std::vector<std::string> names;
  std::string name;
  for (int i = 0; i < p.GetInterestZoneCount(); ++i) {
    CShapeRef zone;
    // This getter hands back no name, so the name comes from the shape itself, which must not be
    // null.
    if (p.GetInterestZone(i, zone) && zone) names.push_back(zone->GetName());
  }
  for (int i = 0; i < p.GetPriorityZoneCount(); ++i) {
    CShapeRef zone;
    if (p.GetPriorityZone(i, zone, name)) names.push_back(name);
  }
  for (int i = 0; i < p.GetGeneralZoneCount(); ++i) {
    CShapeRef zone;
    if (p.GetGeneralZone(i, zone, name)) names.push_back(name);
  }
  if (CShapeRef outline = p.GetOutline()) names.push_back(outline->GetName());
  return names;
}

}  // namespace

CListCommands::CListCommands(CAppContext& context, ISettingsPageHost& host, IPrompt& prompt)
    : m_context(context), m_host(host), m_prompt(prompt) {}

// Returns the current item only if its direct parent is the given node. With no selection, or a
// child of another node, the result is null and the delete commands stop before changing anything.
QTreeWidgetItem* CListCommands::SelectedChildOf(int node) const {
  CSettingsTree& tree = m_host.SettingsTree();
  QTreeWidgetItem* item = tree.currentItem();
  if (item == nullptr || item->parent() != tree.Node(static_cast<SettingsNode>(node)))
    return nullptr;
  return item;
}

// --- time segments -------------------------------------------------------------

void CListCommands::OnAddTimeSegment() {
  CPlatformSetting* p = m_context.m_pPlatformSetting.get();
  if (p == nullptr) return;
  if (!CEditRuleChecker::Check(EditCommand::AddTimeSegment, m_host.CurrentEditState(), m_prompt))
    return;
  std::string name = "segment";
  int start = 0, end = 0;
  if (!m_host.AskTimeSegment(name, start, end)) return;
  // Cut to what the segment holds first, so the check sees the name kept.
  name = CutToGbkBytes(name, TimeSegment::kNameSize - 1);
  if (p->HasTimeSegment(name)) {
    m_prompt.MessageBox("不能为两个时间分段项取相同的名字", "添加时间分段", MB_OK | MB_ICONWARNING);
    return;
  }
  CSettingsTree& tree = m_host.SettingsTree();
  QTreeWidgetItem* item = tree.AddChild(SettingsNode::Analysis, name, kIconSegment);
  // The platform is changed only further down, so a failed insert leaves no segment without a
  // node.
  if (item == nullptr) return;
  m_host.AddNodePage(item,
                     std::make_unique<CTimeSegmentDlg>(name, start, end, m_host.PageParent()));
  m_host.SelectNode(item);
  item->parent()->setExpanded(true);
  p->AddTimeSegment(name, start, end);
  SendToPage(m_context.m_pDataManagementTab, WM_TIME_SEGMENTS_CHANGED, 0, 0);
  MarkDirty(m_context, PLATFORM_DIRTY_TIME_SEGMENTS);
}

void CListCommands::OnDeleteTimeSegment() {
  CPlatformSetting* p = m_context.m_pPlatformSetting.get();
  if (p == nullptr) return;
  if (!CEditRuleChecker::Check(EditCommand::DeleteTimeSegment, m_host.CurrentEditState(), m_prompt))
    return;
  QTreeWidgetItem* item = SelectedChildOf(static_cast<int>(SettingsNode::Analysis));
  if (item == nullptr) return;
  // Copied because the item that holds the text is deleted before the platform needs the name.
  const std::string name = item->text(0).toStdString();
  // The pages are removed by their item, so this must come before the item is deleted.
  m_host.RemoveNodePages(item);
  delete item;
  p->RemoveTimeSegment(name);
  m_host.SelectNode(m_host.SettingsTree().Node(SettingsNode::Analysis));
  SendToPage(m_context.m_pDataManagementTab, WM_TIME_SEGMENTS_CHANGED, 0, 0);
  MarkDirty(m_context, PLATFORM_DIRTY_TIME_SEGMENTS);
}

// --- attribute fields ------------------------------------------------------------

void CListCommands::OnAddAnimalField() {
  CPlatformSetting* p = m_context.m_pPlatformSetting.get();
  if (p == nullptr) return;
  if (!CEditRuleChecker::Check(EditCommand::AddAnimalField, m_host.CurrentEditState(), m_prompt))
    return;
  std::string name, unit, description;
  int type = 0;
  if (!m_host.AskAnimalField(name, type, unit, description)) return;
  // A text field has no unit, whatever the unit edit held.
  if (type != 0) unit.clear();
  // Names must be unique because deletion finds a field by the name on its node; a duplicate is
  // refused before anything changes.
  if (p->HasAnimalField(name)) {
    m_prompt.MessageBox("不能为两个动物属性项取相同的名字", "添加动物属性", MB_OK | MB_ICONWARNING);
    return;
  }
  p->AddAnimalField(name, type, unit, description);
  QTreeWidgetItem* item =
      m_host.SettingsTree().AddChild(SettingsNode::AnimalFields, name, kIconField);
  // The field is already in the platform here, so a missing node skips only the tree part; the
  // messages and the dirty bit still follow.
  if (item != nullptr) {
    m_host.AddNodePage(item, std::make_unique<CAnimalFieldDlg>(name, type, unit, description,
                                                               m_host.PageParent()));
    m_host.SelectNode(item);
    item->parent()->setExpanded(true);
  }
  SendFieldsChanged(m_context);
  MarkDirty(m_context, PLATFORM_DIRTY_ANIMAL_FIELDS);
}

void CListCommands::OnDeleteAnimalField() {
  CPlatformSetting* p = m_context.m_pPlatformSetting.get();
  if (p == nullptr) return;
  if (!CEditRuleChecker::Check(EditCommand::DeleteAnimalField, m_host.CurrentEditState(), m_prompt))
    return;
  QTreeWidgetItem* item = SelectedChildOf(static_cast<int>(SettingsNode::AnimalFields));
  if (item == nullptr) return;
  // The item's text is the key, so this must run before the item is deleted.
  p->RemoveAnimalField(item->text(0).toStdString());
  m_host.RemoveNodePages(item);
  delete item;
  m_host.SelectNode(m_host.SettingsTree().Node(SettingsNode::AnimalFields));
  SendFieldsChanged(m_context);
  MarkDirty(m_context, PLATFORM_DIRTY_ANIMAL_FIELDS);
}

// --- trigger ---------------------------------------------------------------------

void CListCommands::OnAddTrigger() {
  CPlatformSetting* p = m_context.m_pPlatformSetting.get();
  if (p == nullptr) return;
  if (!CEditRuleChecker::Check(EditCommand::AddTrigger, m_host.CurrentEditState(), m_prompt))
    return;
  // Checked before the dialog opens, so nobody fills in a trigger that would then be refused.
  if (p->GetTrigger() != nullptr) {
    m_prompt.MessageBox("该平台下已存在一个触发器,不能重复添加", "触发器", MB_OK | MB_ICONWARNING);
    return;
  }
  std::string eventName, zoneName;
  int stay = 0;
  // The zone names are collected afresh on each call, so the dialog offers the platform's current
  // zones.
  if (!m_host.AskTrigger(TriggerZoneNames(*p), eventName, zoneName, stay)) return;
  p->SetTrigger(std::make_unique<CEventOption>(eventName, zoneName, stay));
  QTreeWidgetItem* item =
      m_host.SettingsTree().AddChild(SettingsNode::Trigger, eventName, kIconTrigger);
  if (item != nullptr) {
    m_host.AddNodePage(
        item, std::make_unique<CEventOptionDiscriptionDlg>(m_host.PageTarget(), eventName, zoneName,
                                                           stay, m_host.PageParent()));
    m_host.SelectNode(item);
    item->parent()->setExpanded(true);
  }
  MarkDirty(m_context, PLATFORM_DIRTY_TRIGGER);
}

void CListCommands::OnDeleteTrigger() {
  CPlatformSetting* p = m_context.m_pPlatformSetting.get();
  if (p == nullptr) return;
  if (!CEditRuleChecker::Check(EditCommand::DeleteTrigger, m_host.CurrentEditState(), m_prompt))
    return;
  // Points at the platform's own trigger, so the event name is read for the question before
  // RemoveTrigger runs.
  const CEventOption* trigger = p->GetTrigger();
  if (trigger == nullptr) return;
  if (m_prompt.MessageBox("是否删除触发器:" + trigger->GetEventName() + " ?", "触发器",
                          MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  p->RemoveTrigger();
  // The trigger's node, whichever item the menu was opened on.
  QTreeWidgetItem* node = m_host.SettingsTree().Node(SettingsNode::Trigger);
  // Deleting a tree item detaches it from its parent, so childCount falls each round and the loop
  // ends. With one trigger node it runs once.
  while (node != nullptr && node->childCount() > 0) {
    QTreeWidgetItem* child = node->child(0);
    m_host.RemoveNodePages(child);
    delete child;
  }
  m_host.SelectNode(node);
  MarkDirty(m_context, PLATFORM_DIRTY_TRIGGER);
}

// --- loading ---------------------------------------------------------------------

void CListCommands::LoadNodes() {
  // Makes nodes and pages from what the platform already holds, so it sets no dirty bit and sends
  // no message. Segments get no nodes here.
  const CPlatformSetting* p = m_context.m_pPlatformSetting.get();
  if (p == nullptr) return;
  CSettingsTree& tree = m_host.SettingsTree();
  for (int i = 0; i < p->GetAnimalFieldCount(); ++i) {
    std::string name, unit, description;
    int type = 0;
    // A field that cannot be read is skipped and the rest still load.
    if (!p->GetAnimalField(i, name, type, unit, description)) continue;
    QTreeWidgetItem* item = tree.AddChild(SettingsNode::AnimalFields, name, kIconField);
    if (item != nullptr)
      m_host.AddNodePage(item, std::make_unique<CAnimalFieldDlg>(name, type, unit, description,
                                                                 m_host.PageParent()));
  }
  if (const CEventOption* trigger = p->GetTrigger()) {
    QTreeWidgetItem* item =
        tree.AddChild(SettingsNode::Trigger, trigger->GetEventName(), kIconTrigger);
    if (item != nullptr)
      m_host.AddNodePage(
          item, std::make_unique<CEventOptionDiscriptionDlg>(
                    m_host.PageTarget(), trigger->GetEventName(), trigger->GetRelativeZone(),
                    trigger->GetContinuesTimeThresh(), m_host.PageParent()));
  }
}

}  // namespace kestrova
