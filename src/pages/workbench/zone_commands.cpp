/*
 * Carries out zone edits on the workbench and keeps the platform setting, the video view and the
 * settings tree in step, with m_zones tying each zone node to its zone object. A drawn zone passes
 * from OnDrawZone to the view, which asks NameZone and IsNameTaken, and then to OnShapeNamed,
 * which files it by role. A deletion starts at the selected node and goes through the view and the
 * platform before the node itself is dropped. LoadZones fills the view and the tree from the
 * platform. Naming, subdividing and deleting mark the zones dirty.
 */
#include "pages/workbench/zone_commands.h"

#include <QTreeWidgetItem>

#include "core/model/platform_setting.h"
#include "core/model/ring_sector_shape.h"
#include "core/model/shape_grid.h"
#include "core/platform/prompt.h"
#include "core/storage/platform_dirty.h"
#include "pages/shared/app_context.h"
#include "pages/workbench/detector.h"
#include "pages/workbench/detector_settings.h"
#include "pages/workbench/hidden_area_inf_dlg.h"
#include "pages/workbench/interest_point_dlg.h"
#include "pages/workbench/platform_life_cycle.h"
#include "pages/workbench/settings_page_host.h"
#include "pages/workbench/settings_tree.h"
#include "pages/workbench/zone_discription_dlg.h"
#include "widgets/tabs/visual_item.h"
#include "widgets/view/my_video_display_window.h"

namespace kestrova {

namespace {

constexpr int kIconOutline = 5;
constexpr int kIconZone = 3;
constexpr int kIconInterest = 6;
constexpr int kIconHidden = 13;

// The masks are OR-ed in, so changes recorded by earlier edits stay marked.
void MarkZonesDirty(CAppContext& context) {
  context.m_dwPlatformDirty |= PLATFORM_DIRTY_ZONES;
  context.m_nModifiedFlags |= kModifiedPlatform;
}

// Callers pass 0 for zones under the Zones node and 1 for interest or hidden zones.
void SendListsChanged(const CAppContext& context, WPARAM which) {
  SendToPage(context.m_pDataManagementTab, WM_DESIGN_LISTS_CHANGED, which, 0);
}

std::string NameOf(const CShapeRef& zone) { return zone ? zone->GetName() : std::string(); }

}  // namespace

CZoneCommands::CZoneCommands(CAppContext& context, ISettingsPageHost& host,
                             CMyVideoDisplayWindow& view, IPrompt& prompt, IZoneNamer* namer)
    : m_context(context), m_host(host), m_view(view), m_prompt(prompt), m_namer(namer) {}

bool CZoneCommands::HasZoneName(const CPlatformSetting& p, const std::string& name) {
  for (const std::string& taken : ZoneNames(p))
    if (taken == name) return true;
  return false;
}

std::vector<std::string> CZoneCommands::ZoneNames(const CPlatformSetting& p) {
  std::vector<std::string> names;
  // Null references are skipped, so a platform without an outline, start or end zone adds no empty
  // name to the list.
  auto add = [&names](const CShapeRef& zone) {
    if (zone) names.push_back(zone->GetName());
  };
  add(p.GetOutline());
  add(p.GetStartZone());
  add(p.GetEndZone());
  std::string name;
  // Grid cells and ring quadrants need no pass of their own: OnSubdivide and OnShapeNamed file
  // them as general zones.
  for (int i = 0; i < p.GetGeneralZoneCount(); ++i) {
    CShapeRef zone;
    if (p.GetGeneralZone(i, zone, name)) add(zone);
  }
  for (int i = 0; i < p.GetPriorityZoneCount(); ++i) {
    CShapeRef zone;
    if (p.GetPriorityZone(i, zone, name)) add(zone);
  }
  for (int i = 0; i < p.GetInterestZoneCount(); ++i) {
    CShapeRef zone;
    if (p.GetInterestZone(i, zone)) add(zone);
  }
  for (int i = 0; i < p.GetHiddenZoneCount(); ++i) {
    CShapeRef zone;
    if (p.GetHiddenZone(i, zone)) add(zone);
  }
  return names;
}

// A node without an entry in m_zones, such as a group node, gives a null reference.
CShapeRef CZoneCommands::ZoneOfNode(const QTreeWidgetItem* item) const {
  auto it = m_zones.find(item);
  return it == m_zones.end() ? CShapeRef() : it->second;
}

// --- naming ------------------------------------------------------------------

bool CZoneCommands::NameZone(std::string& name, int& role) {
  if (m_namer == nullptr) return false;
  // role is both input and output, so the first value is kept for a repeat. If the dialog opens
  // with role 1 and the user picks the start role while a start zone exists, it opens again with
  // role 1 and the name just typed.
  const int firstRole = role;
  for (;;) {
    // The drawn zone shows (selected) behind the dialog.
    m_view.update();
    if (!m_namer->NameZone(name, role)) return false;
    const CPlatformSetting* p = m_context.m_pPlatformSetting.get();
    // Without a platform there is no start or end zone to collide with, so the dialog's answer
    // stands.
    if (p == nullptr) return true;
    // The platform holds one start and one end zone; a second would leave the
    // view and the tree showing a zone the platform no longer has. The drawn
    // zone waits for another role.
    if (role == ZONE_ROLE_START && p->GetStartZone()) {
      m_prompt.MessageBox("跟踪记录开始区域已经创建了, 不能重复创建!", "图元命名",
                          MB_OK | MB_ICONWARNING);
    } else if (role == ZONE_ROLE_END && p->GetEndZone()) {
      m_prompt.MessageBox("跟踪记录结束区域已经创建了, 不能重复创建!", "图元命名",
                          MB_OK | MB_ICONWARNING);
    } else {
      return true;
    }
    role = firstRole;
  }
}

bool CZoneCommands::IsNameTaken(const std::string& name) const {
  // The platform's own names are tested first; the dialog's namer is asked only when they give no
  // match.
  const CPlatformSetting* p = m_context.m_pPlatformSetting.get();
  if (p != nullptr && HasZoneName(*p, name)) return true;
  return m_namer != nullptr && m_namer->IsNameTaken(name);
}

// --- nodes -------------------------------------------------------------------

QTreeWidgetItem* CZoneCommands::AddZoneNode(const CShapeRef& zone, int role,
                                            const std::string& name) {
  CSettingsTree& tree = m_host.SettingsTree();
  QTreeWidgetItem* item = tree.AddChild(SettingsNode::Zones, name,
                                        role == ZONE_ROLE_OUTLINE ? kIconOutline : kIconZone);
  if (item == nullptr) return nullptr;
  // The entry is made before SelectNode runs, so ZoneOfNode already answers for the node when it
  // becomes the selected one.
  m_zones[item] = zone;
  m_host.AddNodePage(item, std::make_unique<CZoneDiscriptionDlg>(role, name, m_host.PageParent()));
  item->parent()->setExpanded(true);
  m_host.SelectNode(item);
  return item;
}

QTreeWidgetItem* CZoneCommands::AddListNode(const CShapeRef& zone, bool interest, bool withPage) {
  CSettingsTree& tree = m_host.SettingsTree();
  QTreeWidgetItem* item =
      tree.AddChild(interest ? SettingsNode::InterestZones : SettingsNode::HiddenZones,
                    NameOf(zone), interest ? kIconInterest : kIconHidden);
  if (item == nullptr) return nullptr;
  m_zones[item] = zone;
  // Without a page the node is neither expanded nor selected, so adding it leaves the current
  // selection alone.
  if (withPage) {
    if (interest)
      m_host.AddNodePage(item, std::make_unique<CInterestPointDlg>(m_host.PageParent()));
    else
      m_host.AddNodePage(item, std::make_unique<CHiddenAreaInfDlg>(m_host.PageParent()));
    item->parent()->setExpanded(true);
    m_host.SelectNode(item);
  }
  return item;
}

// The item must be deleted last, since it is the key for both its pages and its map entry. An
// entry left behind would be a dangling key, and a later item at the same address would find the
// old zone. Deleting a QTreeWidgetItem also takes it out of its parent, which the loop in
// DeleteZone relies on.
void CZoneCommands::DropNode(QTreeWidgetItem* item) {
  m_host.RemoveNodePages(item);
  m_zones.erase(item);
  delete item;
}

// --- drawing -----------------------------------------------------------------

void CZoneCommands::OnDrawZone(int tool) {
  // The edit rules come before the colour question, so a refused command does not ask for a
  // colour.
  if (!CEditRuleChecker::Check(EditCommand::DrawZone, m_host.CurrentEditState(), m_prompt)) return;
  COLORREF colour = RGB(0, 0, 0);
  if (!m_prompt.ChooseColor(colour)) return;
  m_view.BeginShape(tool, colour);
}

void CZoneCommands::OnShapeNamed(int role, const std::string& name) {
  CPlatformSetting* p = m_context.m_pPlatformSetting.get();
  CShapeRef zone;
  // The view reports only role and name, so the zone object is fetched by name. This relies on
  // zone names being unique.
  if (p != nullptr && m_view.HasShape(name, zone)) {
    switch (role) {
      case ZONE_ROLE_OUTLINE:
        // The detector takes the contour as scan lines; without a current detector only the
        // platform receives the outline.
        if (IDetector* detector = m_host.CurrentDetector())
          detector->SetDetectContour(zone->GetScanLines());
        p->SetOutline(zone);
        if (zone->GetKind() == SHAPE_RING) {
          for (int q = 0; q < 4; ++q) {
            // An interest or hidden zone kept from an earlier outline may hold the name.
            if (HasZoneName(*p, kQuadrantNames[q])) {
              m_prompt.MessageBox(
                  std::string("已存在名为") + kQuadrantNames[q] + "的区域, 不能创建该象限",
                  "图元命名", MB_OK | MB_ICONWARNING);
              continue;
            }
            CShapeRef sector(new CRingSectorShape(zone, q));
            sector->SetName(kQuadrantNames[q]);
            sector->SetRole(ZONE_ROLE_GENERAL);
            p->AddGeneralZone(sector);
            AddZoneNode(sector, ZONE_ROLE_GENERAL, kQuadrantNames[q]);
          }
        }
        SendListsChanged(m_context, 0);
        // Added after the quadrants because AddZoneNode selects each node it adds: the outline is
        // thus the one left selected.
        AddZoneNode(zone, role, name);
        break;
      case ZONE_ROLE_GENERAL:
        p->AddGeneralZone(zone);
        SendListsChanged(m_context, 0);
        AddZoneNode(zone, role, name);
        break;
      case ZONE_ROLE_START:
        // Start and end are single slots, not lists, so setting one replaces its content. NameZone
        // refuses a second zone of either role beforehand.
        p->SetStartZone(zone);
        AddZoneNode(zone, role, name);
        break;
      case ZONE_ROLE_END:
        p->SetEndZone(zone);
        AddZoneNode(zone, role, name);
        break;
      case ZONE_ROLE_PRIORITY:
        p->AddPriorityZone(zone);
        SendListsChanged(m_context, 0);
        AddZoneNode(zone, role, name);
        break;
      case ZONE_ROLE_INTEREST:
        p->AddInterestZone(zone);
        SendListsChanged(m_context, 1);
        // The push reads the zones from the platform, so it has to follow AddInterestZone; the
        // hidden case keeps the same order.
        PushInterestZones();
        AddListNode(zone, true, true);
        break;
      case ZONE_ROLE_HIDDEN:
        p->AddHiddenZone(zone);
        SendListsChanged(m_context, 1);
        PushHiddenZones();
        AddListNode(zone, false, true);
        break;
      default:
        break;
    }
  }
  m_view.SelectShape(name);
  m_host.EnableDeleteZoneButton(true);
  MarkZonesDirty(m_context);
}

// --- subdividing ---------------------------------------------------------------

void CZoneCommands::OnSubdivide(int n) {
  CPlatformSetting* p = m_context.m_pPlatformSetting.get();
  // Grids from 2 by 2 to 5 by 5 are accepted.
  if (p == nullptr || n < 2 || n > 5) return;
  if (!CEditRuleChecker::Check(EditCommand::SubdivideOutline, m_host.CurrentEditState(), m_prompt))
    return;
  CShapeRef outline;
  if (!m_view.GetOutline(outline)) return;
  std::vector<std::string> names;
  // The names in use go along with the question, because the new cells join the same set of unique
  // names.
  if (!m_host.AskCellNames(n, ZoneNames(*p), names)) return;
  // The loop below reads n * n names, so a shorter list ends the command before anything has
  // changed.
  if (static_cast<int>(names.size()) < n * n) return;
  // The cells become general zones, and UpdateSubdivision keeps both buttons off while a platform
  // has any.
  m_host.EnableSubdivision(false, false);
  names.resize(static_cast<std::size_t>(n * n));
  m_view.SubdivideOutline(n, n, names);
  const CShapeGrid grid(n, n, outline);
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      // Names are assigned row by row: with n = 3, row 1 and column 2 give index 5, the sixth
      // name.
      const int i = r * n + c;
      CShapeRef cell = i < grid.GetCellCount() ? grid.GetCell(r, c) : CShapeRef();
      if (cell) {
        cell->SetRole(ZONE_ROLE_GENERAL);
        p->AddGeneralZone(cell);
      }
      AddZoneNode(cell, ZONE_ROLE_GENERAL, names[static_cast<std::size_t>(i)]);
    }
  }
  SendListsChanged(m_context, 0);
  // The acquisition page draws the cells too.
  CPlatformLifeCycle::NotifyZonesChanged(m_context);
  MarkZonesDirty(m_context);
}

// --- editing -------------------------------------------------------------------

void CZoneCommands::OnShapeEdited(int role) {
  CPlatformSetting* p = m_context.m_pPlatformSetting.get();
  if (p == nullptr) return;
  if (role == ZONE_ROLE_OUTLINE) {
    CShapeRef outline;
    // An outline of one row and one column has no cells to replace; more than one of either is
    // enough to go on.
    if (!m_view.GetOutline(outline) || (outline->GetRows() <= 1 && outline->GetCols() <= 1)) return;
    const CShapeGrid grid(outline->GetRows(), outline->GetCols(), outline);
    for (int i = 0; i < grid.GetCellCount(); ++i) {
      // The running index is split into row and column: with 3 columns, index 5 gives row 1,
      // column 2.
      CShapeRef cell = grid.GetCell(i / grid.GetCols(), i % grid.GetCols());
      cell->SetRole(ZONE_ROLE_GENERAL);
      // The node of the old cell names the zone to replace.
      bool replaced = false;
      for (auto& [item, zone] : m_zones) {
        // The name alone is not enough: the kind must be a grid cell or an ellipse quarter, so a
        // zone of another kind is not swapped for a cell.
        if (!zone || zone->GetName() != cell->GetName() ||
            (zone->GetKind() != SHAPE_GRID_CELL && zone->GetKind() != SHAPE_ELLIPSE_QUARTER))
          continue;
        // The platform looks for the old object, so it must be called before the next line
        // overwrites it. zone is a reference into m_zones, so that assignment makes the node stand
        // for the new cell.
        replaced = p->ReplaceGeneralZone(zone.Get(), cell);
        zone = cell;
        break;
      }
      // Reached without a replacement when no node matched or the platform did not replace the old
      // zone; the cell is then added as a new general zone.
      if (!replaced) p->AddGeneralZone(cell);
    }
  } else if (role == ZONE_ROLE_INTEREST) {
    PushInterestZones();
  } else if (role == ZONE_ROLE_HIDDEN) {
    PushHiddenZones();
  }
}

void CZoneCommands::PushInterestZones() {
  // Without a detector or a platform nothing is sent. PushHiddenZones works the same way.
  if (IDetector* detector = m_host.CurrentDetector())
    if (const CPlatformSetting* p = m_context.m_pPlatformSetting.get())
      CDetectorSettings::PushInterestZones(*p, *detector);
}

void CZoneCommands::PushHiddenZones() {
  if (IDetector* detector = m_host.CurrentDetector())
    if (const CPlatformSetting* p = m_context.m_pPlatformSetting.get())
      CDetectorSettings::PushHiddenZones(*p, *detector);
}

// --- deleting ------------------------------------------------------------------

void CZoneCommands::OnDeleteZone() {
  if (m_context.m_pPlatformSetting == nullptr) return;
  if (!CEditRuleChecker::Check(EditCommand::DeleteZone, m_host.CurrentEditState(), m_prompt))
    return;
  CSettingsTree& tree = m_host.SettingsTree();
  QTreeWidgetItem* item = tree.currentItem();
  // Top-level items have no parent and stand for no zone.
  if (item == nullptr || item->parent() == nullptr) return;
  SettingsNode parent;
  // The group node above the item decides the route: the view must agree before a zone under Zones
  // goes, while interest and hidden zones have their own platform lists and detector updates.
  if (!tree.NodeOf(item->parent(), parent)) return;
  if (parent == SettingsNode::Zones)
    DeleteZone(item);
  else if (parent == SettingsNode::InterestZones)
    DeleteListZone(item, true);
  else if (parent == SettingsNode::HiddenZones)
    DeleteListZone(item, false);
}

void CZoneCommands::DeleteZone(QTreeWidgetItem* item) {
  CPlatformSetting& p = *m_context.m_pPlatformSetting;
  CSettingsTree& tree = m_host.SettingsTree();
  CShapeRef outline;
  // The outline is fetched before the view deletes anything, since afterwards it could no longer
  // be compared with the node's zone.
  const bool hadOutline = m_view.GetOutline(outline);
  const std::string name = item->text(0).toStdString();
  if (m_prompt.MessageBox("是否删除区域:" + name + "?", "删除区域", MB_YESNO | MB_ICONQUESTION) !=
      IDYES)
    return;
  const CShapeRef zone = ZoneOfNode(item);
  // Compared by object, not by name.
  const bool wasOutline = hadOutline && zone.SameObject(outline);
  // The view is asked first: when it refuses, the platform and the tree are still unchanged and
  // the command can simply stop.
  if (!m_view.DeleteShape(name)) {
    m_prompt.MessageBox(kCellDeleteText, "删除", MB_OK | MB_ICONWARNING);
    return;
  }
  p.RemoveZoneObject(zone.Get());
  DropNode(item);
  QTreeWidgetItem* zones = tree.Node(SettingsNode::Zones);
  if (wasOutline) {
    // Every other zone needs the outline: cells, quadrants and drawn zones go too.
    while (zones->childCount() > 0) {
      QTreeWidgetItem* child = zones->child(0);
      m_view.DeleteShape(child->text(0).toStdString());
      p.RemoveZoneObject(ZoneOfNode(child).Get());
      DropNode(child);
    }
    m_host.EnableSubdivision(false, false);
  } else if (hadOutline) {
    // Removing the last general or priority zone can make subdivision possible again: a
    // rectangular outline with one general zone gets both buttons back once that zone is deleted.
    UpdateSubdivision(true);
  }
  SendListsChanged(m_context, 0);
  // Sent again after the outline's zones are gone: the view's own notice came
  // while the platform still held them.
  CPlatformLifeCycle::NotifyZonesChanged(m_context);
  m_host.SelectNode(zones);
  MarkZonesDirty(m_context);
}

void CZoneCommands::DeleteListZone(QTreeWidgetItem* item, bool interest) {
  CPlatformSetting& p = *m_context.m_pPlatformSetting;
  const std::string name = item->text(0).toStdString();
  const std::string question =
      std::string(interest ? "是否删除兴趣区域:" : "是否删除隐藏区域:") + name + "?";
  if (m_prompt.MessageBox(question, interest ? "删除兴趣区域" : "删除隐藏区域",
                          MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The reference is taken before DropNode erases the node's entry, and it is what the platform
  // uses to find the zone.
  const CShapeRef zone = ZoneOfNode(item);
  m_view.DeleteShape(name);
  if (interest)
    p.RemoveInterestZoneObject(zone.Get());
  else
    p.RemoveHiddenZoneObject(zone.Get());
  DropNode(item);
  SendListsChanged(m_context, 1);
  CPlatformLifeCycle::NotifyZonesChanged(m_context);
  // Sent after the removal, so the detector receives the list without the deleted zone.
  if (interest)
    PushInterestZones();
  else
    PushHiddenZones();
  m_host.SelectNode(m_host.SettingsTree().Node(interest ? SettingsNode::InterestZones
                                                        : SettingsNode::HiddenZones));
  MarkZonesDirty(m_context);
}

void CZoneCommands::UpdateSubdivision(bool keepOthers) {
  const CPlatformSetting& p = *m_context.m_pPlatformSetting;
  const CShapeRef outline = p.GetOutline();
  if (!outline || p.GetGeneralZoneCount() > 0 || p.GetPriorityZoneCount() > 0) {
    m_host.EnableSubdivision(false, false);
    return;
  }
  // A rectangle enables both buttons, an ellipse only the first. For a ring without general or
  // priority zones, LoadZones turns both off, while a deletion leaves them as they were.
  if (outline->GetKind() == SHAPE_RECT)
    m_host.EnableSubdivision(true, true);
  else if (outline->GetKind() == SHAPE_ELLIPSE)
    m_host.EnableSubdivision(true, false);
  else if (!keepOthers)
    m_host.EnableSubdivision(false, false);
}

// --- ruler ---------------------------------------------------------------------

void CZoneCommands::RememberRuler() {
  // LoadZones calls this too, so the first drag already has a position to return to.
  const CPlatformSetting* p = m_context.m_pPlatformSetting.get();
  if (p == nullptr || !p->GetRuler()) return;
  const CRulerRef ruler = p->GetRuler();
  m_ruler = {ruler->x1, ruler->x2, ruler->y};
}

bool CZoneCommands::OnRulerMoved() {
  const CPlatformSetting* p = m_context.m_pPlatformSetting.get();
  if (p == nullptr || !p->GetRuler()) return true;
  const CRulerRef ruler = p->GetRuler();
  // An accepted position becomes the new fallback. If the ends 10 and 110 were accepted and the
  // next drag shrinks the length to 0, the ruler goes back to 10 and 110.
  if (ruler->GetLength() >= 1) {
    RememberRuler();
    return true;
  }
  m_prompt.MessageBox(kRulerTooShortText, "标尺", MB_OK | MB_ICONWARNING);
  ruler->x1 = m_ruler.x1;
  ruler->x2 = m_ruler.x2;
  ruler->y = m_ruler.y;
  // Must follow the three assignments, so that the boxes are worked out from the restored ends.
  ruler->UpdateBoxes();
  m_view.SetRuler(ruler);  // the view's own copy follows
  m_view.update();
  return false;
}

// --- loading -------------------------------------------------------------------

void CZoneCommands::LoadZones() {
  // The keys are item pointers from before this load and must not be mixed with the nodes added
  // below.
  m_zones.clear();
  CPlatformSetting* p = m_context.m_pPlatformSetting.get();
  if (p == nullptr) return;
  RememberRuler();
  if (CShapeRef outline = p->GetOutline()) {
    if (IDetector* detector = m_host.CurrentDetector())
      detector->SetDetectContour(outline->GetScanLines());
    m_view.AddShape(outline);
    AddZoneNode(outline, ZONE_ROLE_OUTLINE, outline->GetName());
  }
  // One loop serves both zones, taking the role from the zone itself; an absent one is skipped.
  for (const CShapeRef& zone : {p->GetStartZone(), p->GetEndZone()}) {
    if (!zone) continue;
    m_view.AddShape(zone);
    AddZoneNode(zone, zone->GetRole(), zone->GetName());
  }
  std::string name;
  for (int i = 0; i < p->GetPriorityZoneCount(); ++i) {
    CShapeRef zone;
    if (!p->GetPriorityZone(i, zone, name)) continue;
    m_view.AddShape(zone);
    AddZoneNode(zone, ZONE_ROLE_PRIORITY, name);
  }
  for (int i = 0; i < p->GetGeneralZoneCount(); ++i) {
    CShapeRef zone;
    if (!p->GetGeneralZone(i, zone, name)) continue;
    // Cells, quarters and ring sectors live in their outline, not in the view;
    // every drawn kind (a ring too) comes back drawn, so it can be selected and deleted.
    if (IsDrawnKind(zone->GetKind())) m_view.AddShape(zone);
    AddZoneNode(zone, ZONE_ROLE_GENERAL, name);
  }
  UpdateSubdivision(false);
  // Loaded interest and hidden zones get nodes without pages.
  for (int i = 0; i < p->GetInterestZoneCount(); ++i) {
    CShapeRef zone;
    if (!p->GetInterestZone(i, zone)) continue;
    m_view.AddShape(zone);
    AddListNode(zone, true, false);
  }
  for (int i = 0; i < p->GetHiddenZoneCount(); ++i) {
    CShapeRef zone;
    if (!p->GetHiddenZone(i, zone)) continue;
    m_view.AddShape(zone);
    AddListNode(zone, false, false);
  }
}

}  // namespace kestrova
