// Zone editing on the workbench: drawing, naming, subdividing, moving and
// deleting zones, kept in step in three places: the current platform, the
// video view and the zone nodes of the settings tree.
//
// Invariants kept here:
// - every zone name of the platform is unique (outline, start, end, general,
//   priority, cells, ring quadrants, interest and hidden zones): the view asks
//   this class (as its namer) before it takes a drawn zone;
// - a platform has at most one start and one end zone: a second is refused
//   before the view takes it;
// - each zone node knows its zone, so a node removes or replaces exactly its
//   own zone, never another of the same name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/model/shape.h"
#include "widgets/view/zone_namer.h"

class QTreeWidgetItem;

namespace kestrova {

class CAppContext;
class CMyVideoDisplayWindow;
class CPlatformSetting;
class IPrompt;
class ISettingsPageHost;

class CZoneCommands : public IZoneNamer {
 public:
  static constexpr const char* kCellDeleteText = "该区域为分割子区域,不能删除";
  static constexpr const char* kQuadrantNames[4] = {"第一象限", "第二象限", "第三象限", "第四象限"};

  // namer: the dialog that asks for a drawn zone's name and role (may be null:
  // every drawn zone is then dropped).
  CZoneCommands(CAppContext& context, ISettingsPageHost& host, CMyVideoDisplayWindow& view,
                IPrompt& prompt, IZoneNamer* namer);

  // Commands 1025, 1027, 1036, 1028: the view's tool 2, 3, 4 or 5.
  void OnDrawZone(int tool);
  // Commands 1030, 1031, 1032, 1035: n = 2, 3, 4, 5.
  void OnSubdivide(int n);
  // Command 1029: the zone of the selected node.
  void OnDeleteZone();
  // WM_SHAPE_NAMED and WM_SHAPE_EDITED from the view.
  void OnShapeNamed(int role, const std::string& name);
  void OnShapeEdited(int role);
  // Part of the tree build: the platform's zones into the view and the tree.
  void LoadZones();
  // A ruler dragged shorter than one pixel would make millimetres per pixel
  // infinite: it is refused with a message and put back where it was; false then.
  bool OnRulerMoved();
  static constexpr const char* kRulerTooShortText = "标尺长度不能小于1个像素";

  // The zone a node stands for, or null.
  CShapeRef ZoneOfNode(const QTreeWidgetItem* item) const;
  static bool HasZoneName(const CPlatformSetting& platform, const std::string& name);
  static std::vector<std::string> ZoneNames(const CPlatformSetting& platform);

  // --- IZoneNamer
  bool NameZone(std::string& name, int& role) override;
  bool IsNameTaken(const std::string& name) const override;

 private:
  QTreeWidgetItem* AddZoneNode(const CShapeRef& zone, int role, const std::string& name);
  QTreeWidgetItem* AddListNode(const CShapeRef& zone, bool interest, bool withPage);
  void DropNode(QTreeWidgetItem* item);
  void DeleteZone(QTreeWidgetItem* item);
  void DeleteListZone(QTreeWidgetItem* item, bool interest);
  // Enables the subdivision buttons by the outline's kind when the platform has
  // no general and no priority zone; otherwise disables them. keepOthers: other
  // kinds leave the buttons as they are (after a deletion).
  void UpdateSubdivision(bool keepOthers);
  void PushInterestZones();
  void PushHiddenZones();

  CAppContext& m_context;
  ISettingsPageHost& m_host;
  CMyVideoDisplayWindow& m_view;
  IPrompt& m_prompt;
  IZoneNamer* m_namer;
  std::map<const QTreeWidgetItem*, CShapeRef> m_zones;
  struct RulerEnds {
    int x1 = 0, x2 = 0, y = 0;
  };
  RulerEnds m_ruler;  // the last accepted ends
  void RememberRuler();
};

}  // namespace kestrova
