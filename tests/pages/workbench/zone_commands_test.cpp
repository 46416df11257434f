// Zone editing kept in step between the platform, the video view and the tree.
#include <gtest/gtest.h>

#include <QLabel>
#include <functional>

#include "core/model/ellipse_shape.h"
#include "core/model/polygon_shape.h"
#include "core/model/rect_shape.h"
#include "core/model/ring_shape.h"
#include "core/model/ruler.h"
#include "core/storage/platform_dirty.h"
#include "pages/workbench/page_host_fixture.h"
#include "pages/workbench/zone_commands.h"
#include "pages/workbench/zone_discription_dlg.h"

namespace kestrova::test {
namespace {

// Answers the naming dialog from a script.
class CScriptedNamer : public IZoneNamer {
 public:
  bool NameZone(std::string& name, int& role) override {
    // Noted before the answer overwrites it, and also when the dialog is then cancelled.
    offered.push_back(role);
    // Running out of answers stands for Cancel; name and role stay as the caller passed them.
    if (answers.empty()) return false;
    std::tie(name, role) = answers.front();
    answers.pop_front();
    return true;
  }
  std::deque<std::pair<std::string, int>> answers;
  std::vector<int> offered;  // the role each dialog started on
};

class ZoneCommandsTest : public PageHostTest {
 protected:
  // A zone drawn in the view and named: what the view does before it sends
  // WM_SHAPE_NAMED, then the message's handling.
  CShapeRef Named(CShape* raw, const std::string& name, int role) {
    // Takes over the raw shape, so callers pass a new one and keep the returned reference if they
    // need the zone later.
    CShapeRef zone(raw);
    zone->SetName(name);
    zone->SetRole(role);
    // The shape must be in the view first: the call after this passes just a role and a name, not
    // the shape.
    EXPECT_TRUE(view.AddShape(zone));
    zones.OnShapeNamed(role, name);
    return zone;
  }
  static CShape* Ring() {
    // Four angles a quarter turn apart. The two boxes below share the centre (320, 240), with the
    // inner one 200 and the outer one 400 across.
    static const float kAngles[4] = {0.0f, 90.0f, 180.0f, 270.0f};
    return new CRingShape(RGB(0, 0, 255), 220, 140, 420, 340, 120, 40, 520, 440, kAngles);
  }
  CShapeRef RectOutline() {
    // Role 0 marks the outline. The rectangle leaves a margin of 20 inside a 640 x 480 picture.
    return Named(new CRectShape(RGB(255, 0, 0), 20, 20, 620, 460), "外框", 0);
  }
  std::vector<std::string> GeneralNames() const {
    std::vector<std::string> out;
    std::string name;
    // Keeps the platform's own order, which the tests compare with the order of the tree nodes.
    for (int i = 0; i < context.m_pPlatformSetting->GetGeneralZoneCount(); ++i) {
      CShapeRef zone;
      context.m_pPlatformSetting->GetGeneralZone(i, zone, name);
      out.push_back(name);
    }
    return out;
  }
  // OnDeleteZone takes no argument and works on the current tree item, so tests select first. A
  // missing name fails here, but the calling test goes on with the old selection.
  void Select(SettingsNode parent, const std::string& name) {
    QTreeWidgetItem* item = Child(parent, name);
    ASSERT_NE(item, nullptr) << name;
    tree.setCurrentItem(item);
  }

  CScriptedNamer dialog;
  // Declared after the dialog, whose address it is given; the other arguments come from the base
  // fixture.
  CZoneCommands zones{context, pageHost, view, prompt, &dialog};
};

TEST_F(ZoneCommandsTest, DrawingIsRefusedWithoutVideoBeforeTheColourDialog) {
  pageHost.state.videoOpen = false;
  prompt.colours.push_back(RGB(1, 2, 3));
  zones.OnDrawZone(2);
  EXPECT_EQ(prompt.LastText(), "请先打开视频");
  // The queued colour is still there, which proves that the refusal came before the colour dialog
  // could open.
  EXPECT_EQ(prompt.colours.size(), 1u);
  EXPECT_EQ(view.Controller().GetTool(), 0);

  pageHost.state.videoOpen = true;
  zones.OnDrawZone(4);
  // The same colour is now used up, so this second call did reach the dialog, and the view took
  // over the tool number.
  EXPECT_TRUE(prompt.colours.empty());
  EXPECT_EQ(view.Controller().GetTool(), 4);
}

TEST_F(ZoneCommandsTest, ARingOutlineAddsItsFourQuadrantsBeforeItsOwnNode) {
  Named(Ring(), "圆环", 0);
  EXPECT_EQ(ChildrenOf(SettingsNode::Zones),
            (std::vector<std::string>{"第一象限", "第二象限", "第三象限", "第四象限", "圆环"}));
  // The outline has a tree node but is not one of the general zones, so its name is absent here.
  EXPECT_EQ(GeneralNames(),
            (std::vector<std::string>{"第一象限", "第二象限", "第三象限", "第四象限"}));
  EXPECT_TRUE(context.m_pPlatformSetting->GetOutline());
  EXPECT_EQ(detectorCalls, (std::vector<std::string>{"SetDetectContour()"}));
  EXPECT_EQ(CountSent(WM_DESIGN_LISTS_CHANGED, 0), 1);
  // The outline's node is the last one added: its page shows.
  auto* page = dynamic_cast<CSettingsPage*>(pageHost.shown);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Control<QLabel>(1022)->text().toStdString(), "平台轮廓图");
  EXPECT_TRUE(pageHost.deleteEnabled);
  // Masked, because other bits may be set as well by this point.
  EXPECT_TRUE(context.m_dwPlatformDirty & PLATFORM_DIRTY_ZONES);
  // A quadrant is a view zone of nobody: its delete is refused and it stays.
  Select(SettingsNode::Zones, "第二象限");
  // Goes by the node just selected; the outline itself could be deleted, its quadrants cannot.
  zones.OnDeleteZone();
  EXPECT_EQ(prompt.LastText(), CZoneCommands::kCellDeleteText);
  EXPECT_EQ(GeneralNames().size(), 4u);
}

TEST_F(ZoneCommandsTest, NineCellsInRowMajorOrderThenTheOutlineDeleteTakesEveryZone) {
  RectOutline();
  Named(new CEllipseShape(RGB(0, 255, 0), 100, 100, 160, 160), "兴趣", ZONE_ROLE_INTEREST);
  // With an outline that has no cells yet, an edit must pass without creating any.
  zones.OnShapeEdited(0);  // nothing to follow yet
  // Both switched on by hand, so the check after the subdivision shows that it turned them off.
  pageHost.cross = pageHost.others = true;
  const std::vector<std::string> names = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  // The argument is the number of cells along one side, so 3 needs nine names.
  pageHost.cellNames.push_back(names);
  zones.OnSubdivide(3);
  EXPECT_EQ(pageHost.askedCells, std::vector<int>{3});
  // The dialog checks its names against every zone name of the platform.
  EXPECT_EQ(pageHost.takenNames, (std::vector<std::string>{"外框", "兴趣"}));
  std::vector<std::string> nodes = names;
  nodes.insert(nodes.begin(), "外框");
  EXPECT_EQ(ChildrenOf(SettingsNode::Zones), nodes);
  EXPECT_EQ(GeneralNames(), names);
  CShapeRef cell;
  std::string cellName;
  // Counting from zero, index 5 is the sixth cell, "f": the last one of the second row.
  context.m_pPlatformSetting->GetGeneralZone(5, cell, cellName);
  EXPECT_EQ(cell->GetKind(), SHAPE_GRID_CELL);
  EXPECT_FALSE(pageHost.cross || pageHost.others);

  Select(SettingsNode::Zones, "e");
  zones.OnDeleteZone();
  EXPECT_EQ(prompt.LastText(), CZoneCommands::kCellDeleteText);
  EXPECT_EQ(GeneralNames().size(), 9u);
  EXPECT_NE(Child(SettingsNode::Zones, "e"), nullptr);

  Select(SettingsNode::Zones, "外框");
  // Drops the refusal from above, so that the first text shown is the question about the outline.
  prompt.Clear();
  zones.OnDeleteZone();
  EXPECT_EQ(prompt.shown.at(0).text, "是否删除区域:外框?");
  EXPECT_TRUE(ChildrenOf(SettingsNode::Zones).empty());
  EXPECT_EQ(context.m_pPlatformSetting->GetGeneralZoneCount(), 0);
  EXPECT_FALSE(context.m_pPlatformSetting->GetOutline());
  // Without an outline there is nothing to subdivide, so the buttons stay off even though the
  // general zones are gone.
  EXPECT_FALSE(pageHost.cross || pageHost.others);
  EXPECT_EQ(tree.currentItem(), Node(SettingsNode::Zones));
  // Interest zones outlive the outline.
  EXPECT_EQ(context.m_pPlatformSetting->GetInterestZoneCount(), 1);
  EXPECT_EQ(ChildrenOf(SettingsNode::InterestZones), std::vector<std::string>{"兴趣"});
}

TEST_F(ZoneCommandsTest, TheLastGeneralZoneGoneReenablesTheSubdivisionsByTheOutlinesKind) {
  struct Case {
    CShape* outline;
    bool cross, others;
  };
  // Each shape is handed to a reference inside the loop. A rectangle allows both kinds of
  // subdivision, an ellipse the cross alone.
  const Case cases[] = {{new CRectShape(RGB(1, 1, 1), 20, 20, 620, 460), true, true},
                        {new CEllipseShape(RGB(1, 1, 1), 20, 20, 620, 460), true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outline->GetKind());
    context.m_pPlatformSetting = std::make_unique<CPlatformSetting>();
    view.ClearShapes();
    // takeChildren detaches the nodes and passes ownership to the caller, so they are deleted
    // here. Platform, view and tree have to be emptied together, or the second case would start
    // with zones of the first.
    for (QTreeWidgetItem* item : tree.Node(SettingsNode::Zones)->takeChildren()) delete item;
    Named(c.outline, "外框", 0);
    Named(new CRectShape(RGB(0, 0, 0), 50, 50, 100, 100), "一", 1);
    Named(new CRectShape(RGB(0, 0, 0), 150, 50, 200, 100), "二", 4);
    Select(SettingsNode::Zones, "一");
    zones.OnDeleteZone();
    // One general zone and one priority zone were added, and either of them alone is enough to
    // keep the buttons off.
    EXPECT_FALSE(pageHost.cross || pageHost.others);  // a priority zone is left
    Select(SettingsNode::Zones, "二");
    zones.OnDeleteZone();
    EXPECT_EQ(pageHost.cross, c.cross);
    EXPECT_EQ(pageHost.others, c.others);
  }
}

TEST_F(ZoneCommandsTest, AMovedSubdividedOutlineReplacesItsCellsUnderTheSameNames) {
  CShapeRef outline = RectOutline();
  pageHost.cellNames.push_back({"左上", "右上", "左下", "右下"});
  zones.OnSubdivide(2);
  CShapeRef before;
  std::string name;
  context.m_pPlatformSetting->GetGeneralZone(3, before, name);
  // Copied out before the move, as the expected position is worked out from it.
  const POINT old = before->GetPoint(0);

  outline->Move(-10, -10);
  // The outline was moved in place beforehand; this call is what makes the cells follow.
  zones.OnShapeEdited(0);
  EXPECT_EQ(GeneralNames(), (std::vector<std::string>{"左上", "右上", "左下", "右下"}));
  CShapeRef after;
  context.m_pPlatformSetting->GetGeneralZone(3, after, name);
  // The cells are made anew and not shifted, so a reference held from before the move no longer
  // belongs to the platform.
  EXPECT_FALSE(after.SameObject(before));
  EXPECT_EQ(after->GetPoint(0).x, old.x - 10);
  // The node kept its name but must now lead to the new cell; a node tied to the old one would
  // delete a zone the platform no longer has.
  EXPECT_EQ(zones.ZoneOfNode(Child(SettingsNode::Zones, "右下")).Get(), after.Get());
  // The node now removes the new cell: the outline delete leaves nothing behind.
  Select(SettingsNode::Zones, "外框");
  zones.OnDeleteZone();
  EXPECT_EQ(context.m_pPlatformSetting->GetGeneralZoneCount(), 0);
}

TEST_F(ZoneCommandsTest, EveryZoneNameIsUniqueAndASecondStartOrEndZoneIsRefused) {
  Named(Ring(), "圆环", 0);
  Named(new CEllipseShape(RGB(0, 255, 0), 10, 10, 30, 30), "藏", ZONE_ROLE_HIDDEN);
  Named(new CRectShape(RGB(0, 0, 0), 50, 50, 100, 100), "起点", ZONE_ROLE_START);
  // One name of each origin: the outline, a quadrant that was named automatically, a hidden zone
  // and the start zone. They share one set of names.
  for (const char* taken : {"圆环", "第三象限", "藏", "起点"})
    EXPECT_TRUE(zones.IsNameTaken(taken));
  EXPECT_FALSE(zones.IsNameTaken("新区域"));

  // The refused start zone is asked for again, from the role it started on.
  std::string name;
  int role = ZONE_ROLE_GENERAL;
  // The first answer is refused because a start zone already exists, the second is taken.
  dialog.answers = {{"起点二", ZONE_ROLE_START}, {"终点", ZONE_ROLE_END}};
  EXPECT_TRUE(zones.NameZone(name, role));
  EXPECT_EQ(prompt.LastText(), "跟踪记录开始区域已经创建了, 不能重复创建!");
  // Two entries show that the dialog opened twice, and that the refused role did not carry over
  // into the second round.
  EXPECT_EQ(dialog.offered, (std::vector<int>{ZONE_ROLE_GENERAL, ZONE_ROLE_GENERAL}));
  EXPECT_EQ(name, "终点");
  EXPECT_EQ(role, ZONE_ROLE_END);
  // Cancel after a refusal gives up.
  dialog.answers = {{"起点三", ZONE_ROLE_START}};
  // The single answer is refused and the queue is then empty, which counts as Cancel.
  EXPECT_FALSE(zones.NameZone(name, role));
}

TEST_F(ZoneCommandsTest, LoadingGivesNodesInOrderAndInterestAndHiddenZonesNoPages) {
  CPlatformSetting& p = *context.m_pPlatformSetting;
  // Fills in a zone without touching the view or the tree, as these have to get it from LoadZones.
  auto zone = [](CShape* raw, const char* name, int role) {
    CShapeRef z(raw);
    z->SetName(name);
    z->SetRole(role);
    return z;
  };
  p.SetOutline(zone(new CRectShape(RGB(1, 1, 1), 20, 20, 620, 460), "外框", 0));
  p.SetEndZone(zone(new CRectShape(RGB(1, 1, 1), 30, 30, 60, 60), "终点", 3));
  p.AddGeneralZone(zone(new CRectShape(RGB(1, 1, 1), 100, 100, 200, 200), "一般", 1));
  p.AddPriorityZone(zone(new CEllipseShape(RGB(1, 1, 1), 300, 100, 400, 200), "优先", 4));
  p.AddInterestZone(zone(new CEllipseShape(RGB(1, 1, 1), 300, 300, 340, 340), "兴趣", 5));
  p.AddHiddenZone(zone(new CRectShape(RGB(1, 1, 1), 500, 300, 540, 340), "隐藏", 6));
  pageHost.cross = pageHost.others = true;
  zones.LoadZones();
  // Not the order of adding: the general zone was added before the priority zone but comes after
  // it here.
  EXPECT_EQ(ChildrenOf(SettingsNode::Zones),
            (std::vector<std::string>{"外框", "终点", "优先", "一般"}));
  // Interest and hidden zones are drawn like the rest, which makes six; what they lack is a page.
  EXPECT_EQ(view.Controller().ImageZones().GetCount(), 6);
  EXPECT_FALSE(pageHost.cross || pageHost.others);  // general zones exist
  EXPECT_NE(pageHost.registry.Find(Child(SettingsNode::Zones, "一般")), nullptr);
  QTreeWidgetItem* interest = Child(SettingsNode::InterestZones, "兴趣");
  ASSERT_NE(interest, nullptr);
  EXPECT_EQ(pageHost.registry.Find(interest), nullptr);
  EXPECT_EQ(pageHost.registry.Find(Child(SettingsNode::HiddenZones, "隐藏")), nullptr);

  // Deleting the loaded interest zone removes that very zone.
  tree.setCurrentItem(interest);
  zones.OnDeleteZone();
  EXPECT_EQ(prompt.LastText(), "是否删除兴趣区域:兴趣?");
  EXPECT_EQ(p.GetInterestZoneCount(), 0);
  EXPECT_EQ(CountSent(WM_DESIGN_LISTS_CHANGED, 1), 1);
  // The last call, because the zone just deleted was the only interest zone.
  EXPECT_EQ(detectorCalls.back(), "ClearInterestZone()");
}

TEST_F(ZoneCommandsTest, AnEmptyRectangleOutlineLoadsWithEverySubdivision) {
  // Set on the platform directly, so the buttons are decided by loading and not by the naming of a
  // zone.
  context.m_pPlatformSetting->SetOutline(CShapeRef(new CRectShape(RGB(1, 1, 1), 20, 20, 620, 460)));
  zones.LoadZones();
  EXPECT_TRUE(pageHost.cross && pageHost.others);
}

TEST_F(ZoneCommandsTest, TheAcquisitionPageHearsOfEverySubdivisionAndDelete) {
  // Each step must end with the acquisition page told, after the platform changed.
  auto acquisitionToldLast = [this] {
    // Searches from the newest message back and lets the first one for the acquisition page
    // decide. Later messages to other pages do not matter, and no message at all counts as a
    // failure.
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->page == "acquisition") return it->id == WM_SHAPE_EDITED && it->wParam == 0;
    return false;
  };
  RectOutline();
  Named(new CEllipseShape(RGB(0, 255, 0), 100, 100, 160, 160), "兴趣", ZONE_ROLE_INTEREST);
  pageHost.cellNames.push_back({"a", "b", "c", "d"});
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  // The steps build on each other: the outline goes last and takes the four cells of the first
  // step with it, which the final count confirms.
  const Step steps[] = {
      {"subdivide", [this] { zones.OnSubdivide(2); }},
      {"interest zone",
       [this] {
         Select(SettingsNode::InterestZones, "兴趣");
         zones.OnDeleteZone();
       }},
      {"outline",
       [this] {
         Select(SettingsNode::Zones, "外框");
         zones.OnDeleteZone();
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Cleared for each step, so a message from an earlier one cannot satisfy the check.
    sent.clear();
    step.run();
    EXPECT_TRUE(acquisitionToldLast());
    EXPECT_EQ(CountSent(WM_DESIGN_LISTS_CHANGED, -1), 1);
  }
  EXPECT_EQ(context.m_pPlatformSetting->GetGeneralZoneCount(), 0);
}

}  // namespace
}  // namespace kestrova::test

namespace kestrova::test {
namespace {

TEST_F(ZoneCommandsTest, ARulerDraggedToNoLengthIsRefusedAndPutBack) {
  context.m_pPlatformSetting->SetRuler(CRulerRef(new CRuler(10, 210, 20)));
  view.SetRuler(context.m_pPlatformSetting->GetRuler());
  zones.LoadZones();
  CRuler& ruler = *context.m_pPlatformSetting->GetRuler();
  // The length is now 110 - 10 = 100 instead of the 200 it began with.
  ruler.x2 = 110;  // an accepted drag becomes the one to go back to
  EXPECT_TRUE(zones.OnRulerMoved());
  // Both ends at the same place give a length of 0, which leaves no pixels to spread the
  // calibration over.
  ruler.x2 = ruler.x1;
  EXPECT_FALSE(zones.OnRulerMoved());
  EXPECT_EQ(prompt.LastText(), CZoneCommands::kRulerTooShortText);
  // Back to 100 and not to 200: the last accepted position is restored, not the first one.
  EXPECT_EQ(ruler.GetLength(), 100);
  // The view keeps a ruler of its own in window coordinates, which has to be put back as well.
  EXPECT_EQ(view.Controller().WindowRuler().GetLength(), 100);
  EXPECT_GT(context.m_pPlatformSetting->GetMmPerPixel(), 0.0f);
}

}  // namespace
}  // namespace kestrova::test
