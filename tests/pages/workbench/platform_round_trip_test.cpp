// A platform made through the page commands and the settings pages, stored,
// and loaded back into a fresh tree and view: the same zone by zone and setting
// by setting.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <functional>

#include "core/analysis/analysis_rig.h"
#include "core/analysis/track_analyzer.h"
#include "core/model/ellipse_shape.h"
#include "core/model/polygon_shape.h"
#include "core/model/rect_shape.h"
#include "core/model/ring_shape.h"
#include "pages/workbench/detect_method_dlg.h"
#include "pages/workbench/detect_thresh_dlg.h"
#include "pages/workbench/dilate_erosion_dlg.h"
#include "pages/workbench/event_setting_dlg.h"
#include "pages/workbench/list_commands.h"
#include "pages/workbench/page_host_fixture.h"
#include "pages/workbench/states_thresh_dlg.h"
#include "pages/workbench/test_param_dlg.h"
#include "pages/workbench/zone_commands.h"
#include "pages/workbench/zone_info_dlg.h"

namespace kestrova::test {
namespace {

// Hands the pages' messages to the workbench's message handling.
class CToWorkbench : public IMessageTarget {
 public:
  // The fixture makes the handling in its SetUp, after this is made.
  explicit CToWorkbench(std::unique_ptr<CWorkbenchMessages>& messages) : m_messages(messages) {}
  // The member refers to the fixture's pointer and not to the object behind it, so the pointer is
  // read at each call. It is empty until SetUp has run, and no page may send a message before
  // that.
  LRESULT OnMessage(unsigned id, WPARAM w, LPARAM l) override {
    return m_messages->OnMessage(id, w, l);
  }

 private:
  std::unique_ptr<CWorkbenchMessages>& m_messages;
};

// A zone as text: name, role, kind, defining points and grid.
std::string Describe(const CShapeRef& zone) {
  // Two missing zones give the same text and so compare as equal.
  if (!zone) return "-";
  std::string text = zone->GetName() + " r" + std::to_string(zone->GetRole()) + " k" +
                     std::to_string(zone->GetKind());
  for (int i = 0; i < zone->GetPointCount(); ++i) {
    const POINT pt = zone->GetPoint(i);
    text += " " + std::to_string(pt.x) + "," + std::to_string(pt.y);
  }
  // An undivided zone gets no grid part. Cell names go row by row, so two cells with swapped names
  // make the texts differ.
  if (zone->GetRows() > 1 || zone->GetCols() > 1) {
    text += " grid " + std::to_string(zone->GetRows()) + "x" + std::to_string(zone->GetCols());
    for (int r = 0; r < zone->GetRows(); ++r)
      for (int c = 0; c < zone->GetCols(); ++c) text += " " + zone->GetCellName(r, c);
  }
  return text;
}

std::vector<std::string> DescribeZones(const CPlatformSetting& p) {
  // The three single zones always take the first three places, with "-" for a missing one. The
  // zones of the lists follow with a prefix, so a zone that comes back in another list or at
  // another place makes the comparison fail.
  std::vector<std::string> out = {Describe(p.GetOutline()), Describe(p.GetStartZone()),
                                  Describe(p.GetEndZone())};
  // Only receives the name the getters pass out; the text uses the name held by the zone itself.
  std::string name;
  for (int i = 0; i < p.GetGeneralZoneCount(); ++i) {
    CShapeRef z;
    p.GetGeneralZone(i, z, name);
    out.push_back("general " + Describe(z));
  }
  for (int i = 0; i < p.GetPriorityZoneCount(); ++i) {
    CShapeRef z;
    p.GetPriorityZone(i, z, name);
    out.push_back("priority " + Describe(z));
  }
  for (int i = 0; i < p.GetInterestZoneCount(); ++i) {
    CShapeRef z;
    p.GetInterestZone(i, z);
    out.push_back("interest " + Describe(z));
  }
  for (int i = 0; i < p.GetHiddenZoneCount(); ++i) {
    CShapeRef z;
    p.GetHiddenZone(i, z);
    out.push_back("hidden " + Describe(z));
  }
  return out;
}

std::vector<std::string> DescribeSettings(const CPlatformSetting& p) {
  std::vector<std::string> out;
  // Writes whole numbers and fractions alike with six decimals, 0.53 as "0.530000". Differences
  // smaller than that do not show.
  auto add = [&out](const char* name, double value) {
    out.push_back(std::string(name) + "=" + std::to_string(value));
  };
  add("CalibrationValue", p.CalibrationValue);
  add("OverlappingAreaRate", p.OverlappingAreaRate);
  add("Arithmetic", p.Arithmetic);
  add("TrackPosition", p.TrackPosition);
  add("HighThreshold", p.HighThreshold);
  add("LowThreshold", p.LowThreshold);
  add("MouseWidthMax", p.MouseWidthMax);
  add("MouseHeightMin", p.MouseHeightMin);
  add("DilateErosionMode", p.DilateErosionMode);
  add("ErosionPixel", p.ErosionPixel);
  add("DilatePixel", p.DilatePixel);
  add("MobilityThreshold", p.MobilityThreshold);
  add("StartDelay", p.StartDelay);
  add("EndDelay", p.EndDelay);
  for (int i = 0; i < p.GetAnimalFieldCount(); ++i) {
    std::string name, unit, description;
    int type = 0;
    p.GetAnimalField(i, name, type, unit, description);
    out.push_back("field " + name + " " + std::to_string(type) + " " + unit + " " + description);
  }
  // A platform without a trigger adds no line, so a trigger lost in the store shortens the list.
  if (const CEventOption* t = p.GetTrigger())
    out.push_back("trigger " + t->GetEventName() + " " + t->GetRelativeZone() + " " +
                  std::to_string(t->GetContinuesTimeThresh()));
  for (char c = 'A'; c <= 'Z'; ++c) {
    int enabled = 0;
    std::string name, description;
    p.GetEventKeys().GetKey(c, enabled, name, description);
    // Keys that are neither enabled nor named are left out; a disabled key that has a name is
    // kept.
    if (enabled || !name.empty()) out.push_back(std::string(1, c) + std::to_string(enabled) + name);
  }
  return out;
}

class PlatformRoundTripTest : public PageHostTest {
 protected:
  // Does what finishing a drawing does: the zone goes into the view first, and then the command is
  // told its role and name. The order matters, because OnShapeNamed gets only these two and has to
  // find the shape in the view.
  CShapeRef Named(CShape* raw, const std::string& name, int role) {
    CShapeRef zone(raw);
    zone->SetName(name);
    zone->SetRole(role);
    EXPECT_TRUE(view.AddShape(zone));
    zones.OnShapeNamed(role, name);
    return zone;
  }
  void Type(CSettingsPage& page, int id, const char* text) {
    auto* edit = page.Control<QLineEdit>(id);
    edit->setText(QString::fromUtf8(text));
    // Setting the text from code does not raise textEdited in Qt, so it is raised by hand; without
    // it the page would not notice the typing.
    emit edit->textEdited(edit->text());
  }

  CZoneCommands zones{context, pageHost, view, prompt, nullptr};
  CListCommands lists{context, pageHost, prompt};
  CToWorkbench toWorkbench{messages};
};

TEST_F(PlatformRoundTripTest, APlatformMadeOnThePagesComesBackTheSame) {
  CPlatformSetting& p = *context.m_pPlatformSetting;
  p.SetName("往返平台");
  // Zones: a subdivided outline, start and end zones, interest and hidden zones.
  Named(new CRectShape(RGB(255, 0, 0), 20, 20, 620, 460), "外框", 0);
  // The names have to be waiting before OnSubdivide asks for them: 3 x 3 gives nine cells, row by
  // row. An empty queue would cancel the subdivision.
  pageHost.cellNames.push_back({"一", "二", "三", "四", "五", "六", "七", "八", "九"});
  // Cuts the outline, which therefore has to be drawn before this call.
  zones.OnSubdivide(3);
  Named(new CRectShape(RGB(0, 0, 255), 30, 30, 60, 60), "起点", ZONE_ROLE_START);
  Named(new CRectShape(RGB(0, 0, 255), 560, 400, 600, 440), "终点", ZONE_ROLE_END);
  Named(new CEllipseShape(RGB(0, 255, 0), 300, 200, 340, 240), "物体", ZONE_ROLE_INTEREST);
  Named(new CRectShape(RGB(9, 9, 9), 100, 400, 140, 440), "反光", ZONE_ROLE_HIDDEN);
  // Lists.
  pageHost.fields = {{"体重", 0, "g", "称重"}, {"性别", 1, "", ""}};
  lists.OnAddAnimalField();
  lists.OnAddAnimalField();
  // 五 is the fifth of the nine names, the middle cell, so the trigger depends on the subdivision
  // above.
  pageHost.triggers = {{"到达中心", "五", 8}};
  lists.OnAddTrigger();
  // Settings through their pages.
  CZoneInfoDlg zoneInfo(prompt, &toWorkbench, 80, p.CalibrationValue);
  Type(zoneInfo, 1102, "53");
  Type(zoneInfo, 1011, "1200");
  CDetectMethodDlg method(&toWorkbench, p.Arithmetic, p.TrackPosition);
  method.Control<QRadioButton>(1009)->click();
  method.Control<QRadioButton>(1008)->click();
  CDetectThreshDlg thresh(&toWorkbench, p.HighThreshold, p.LowThreshold, p.MouseWidthMin,
                          p.MouseWidthMax, p.MouseHeightMin, p.MouseHeightMax);
  thresh.Control<QSlider>(1015)->setValue(210);
  thresh.Control<QSlider>(1016)->setValue(40);
  Type(thresh, 1137, "250");
  Type(thresh, 1138, "15");
  // Clicked after both sizes are typed, so the page already holds them.
  thresh.Control<QPushButton>(1135)->click();
  CDilateErosionDlg dilate(&toWorkbench, p.DilateErosionMode, p.DilatePixel, p.ErosionPixel);
  dilate.Control<QComboBox>(1074)->setCurrentIndex(2);
  dilate.Control<QComboBox>(1075)->setCurrentIndex(3);
  dilate.Control<QComboBox>(1076)->setCurrentIndex(1);
  CStatesThreshDlg states(&toWorkbench, p.MobilityThreshold);
  Type(states, 1017, "33");
  CTestParamDlg test(&toWorkbench, p.StartDelay, p.EndDelay);
  Type(test, 1095, "3");
  Type(test, 1096, "300");
  CEventSettingDlg keys(prompt, &toWorkbench, p.GetEventKeys());
  keys.OnUsedClicked(3);
  keys.OnCellEdited(3, 2, "理毛");
  // Shows that the pages really reached the platform: 53 percent arrived as 0.53. If no message
  // got through, the comparison after the reload would only match defaults with defaults.
  EXPECT_EQ(p.OverlappingAreaRate, 0.53f);
  EXPECT_EQ(p.EndDelay, 300);

  ASSERT_TRUE(context.m_pPlatformStore->SaveNewPlatform(p)) << prompt.LastText();
  std::unique_ptr<CPlatformSetting> loaded = context.m_pPlatformStore->LoadPlatform("往返平台");
  ASSERT_TRUE(loaded) << prompt.LastText();
  // Compared while both platforms exist; p is the one that was edited, loaded the one read from
  // the database.
  EXPECT_EQ(DescribeZones(*loaded), DescribeZones(p));
  EXPECT_EQ(DescribeSettings(*loaded), DescribeSettings(p));

  // Into a fresh tree and view: the same nodes under the zone nodes.
  const std::vector<std::string> zoneNodes = ChildrenOf(SettingsNode::Zones);
  // Outline, start and end zone plus nine cells. The interest and the hidden zone have nodes of
  // their own elsewhere.
  EXPECT_EQ(zoneNodes.size(), 12u);
  // This destroys the platform that p refers to, so p must not be read from here on.
  context.m_pPlatformSetting = std::move(loaded);
  CSettingsTree freshTree;
  for (int i = 0; i < kSettingsNodeCount; ++i) freshTree.AddNode(static_cast<SettingsNode>(i));
  CFakePageHost freshHost(freshTree, workbench);
  CMyVideoDisplayWindow freshView(prompt, &workbench);
  freshView.SetWindowSize(640, 480);
  freshView.SetSourceSize(640, 480);
  CZoneCommands freshZones(context, freshHost, freshView, prompt, nullptr);
  // Takes the zones from the context's platform, so the loaded one had to be put there first, and
  // the fresh tree needs all its nodes by now.
  freshZones.LoadZones();
  // Loading lists the single zones first, then the general zones in order.
  EXPECT_EQ(CFakePageHost::Children(freshTree.Node(SettingsNode::Zones)),
            (std::vector<std::string>{"外框", "起点", "终点", "一", "二", "三", "四", "五", "六",
                                      "七", "八", "九"}));
  EXPECT_EQ(CFakePageHost::Children(freshTree.Node(SettingsNode::InterestZones)),
            std::vector<std::string>{"物体"});
  // Outline, start, end, interest and hidden zone. The nine cells are listed in the tree but are
  // no shapes of their own in the view; they belong to the outline's grid.
  EXPECT_EQ(freshView.Controller().ImageZones().GetCount(), 5);
}

// Each zone record as its name and its stored bytes.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Records(const CTrackAnalyzer& a) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
  // Starts at -1 for the arena, which comes first and is not part of the zone count. With five
  // zones the list has six records.
  for (int i = -1; i < a.GetZoneCount(); ++i) {
    const ZoneMetrics m = i < 0 ? a.GetArenaMetrics() : a.GetZoneMetrics(i);
    // WriteBytes fills a fixed length, so the buffer must have kBytes bytes before the call.
    std::vector<std::uint8_t> bytes(ZoneMetrics::kBytes);
    m.WriteBytes(bytes.data());
    out.emplace_back(m.GetName(), std::move(bytes));
  }
  return out;
}

// A general zone drawn before the outline is cut into cells: the test run on
// the drawn platform and the recompute on the stored and reloaded one measure
// in the same zone order (a sample counts for the first zone holding it), so
// every record and every name agree.
TEST_F(PlatformRoundTripTest, ZonesDrawnBeforeTheCellsMeasureAlikeAfterAReload) {
  CPlatformSetting& p = *context.m_pPlatformSetting;
  p.SetName("先画后分");
  Named(new CRectShape(RGB(255, 0, 0), 0, 0, 400, 400), "外框", 0);
  // Lies around the middle of the outline at 200,200 and so overlaps all four cells. A sample
  // there lies in two zones, and the order decides which one gets it.
  Named(new CEllipseShape(RGB(0, 255, 0), 150, 150, 250, 250), "mid", ZONE_ROLE_GENERAL);
  pageHost.cellNames.push_back({"左上", "右上", "左下", "右下"});
  zones.OnSubdivide(2);
  // Four cells and the drawn zone. If the subdivision had been cancelled there would be one, and
  // the test would prove nothing about the order.
  ASSERT_EQ(p.GetGeneralZoneCount(), 5);

  // A walk from the top left corner through the middle to the bottom right.
  CTrackPointBuffer samples;
  CEventLog events;
  CTrackRecord track("组1-动物 1");
  track.FrameRate = 10;
  CTrackAnalyzer live(&p, samples);
  // Must come before the first sample, since the analyzer then builds up its records point by
  // point.
  live.Reset(track, samples, events);
  for (int f = 0; f < 100; ++f) {
    // Whole-number steps along the diagonal: 20 at f = 0, 20 + 18000 / 99 = 201 at f = 50, and 380
    // at f = 99. The walk crosses the left upper cell, the ellipse and the right lower cell.
    const int at = 20 + f * 360 / 99;
    // The sample has to be in the buffer before ProcessNewPoint, which is given only the track.
    samples.Add(testing::Sample(f / 10.0f, at, at));
    live.ProcessNewPoint(track);
  }
  // 100 samples at 10 per second make 10 seconds. The duration has to be set before Finalize and
  // is used again by the recompute.
  track.TrackDuration = 10.0f;
  live.Finalize(track);
  ASSERT_GT(live.GetZoneCount(), 0);

  ASSERT_TRUE(context.m_pPlatformStore->SaveNewPlatform(p)) << prompt.LastText();
  std::unique_ptr<CPlatformSetting> loaded = context.m_pPlatformStore->LoadPlatform("先画后分");
  ASSERT_TRUE(loaded) << prompt.LastText();
  EXPECT_EQ(DescribeZones(*loaded), DescribeZones(p));
  // Works on the same samples and track as the live analyzer, so a difference in the records can
  // come only from the platform.
  CTrackAnalyzer recomputed(loaded.get(), samples);
  recomputed.Recompute(track);
  // Compares names and raw bytes, so not even a rounding difference is let through.
  EXPECT_EQ(Records(recomputed), Records(live));
  // The order is the stored platform's: the cells, then the drawn zone.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : Records(live)) names.push_back(name);
  // mid was drawn first but comes last, behind the four cells.
  EXPECT_EQ(names, (std::vector<std::string>{"外框", "左上", "右上", "左下", "右下", "mid"}));
}

// Every kind the user can draw, in every role, is back in the view after a
// store and a reload: drawn, selectable by name, and deleted by its node.
TEST_F(PlatformRoundTripTest, EveryDrawnZoneComesBackSelectableAndDeletable) {
  struct Kind {
    const char* label;
    std::function<CShape*()> make;
  };
  // Static, so the ring's lambda can use it without a capture and all kinds fit the same function
  // type.
  static const float kAngles[4] = {0.0f, 90.0f, 180.0f, 270.0f};
  const Kind kinds[] = {
      {"rectangle", [] { return new CRectShape(RGB(0, 0, 255), 100, 100, 200, 200); }},
      {"ellipse", [] { return new CEllipseShape(RGB(0, 0, 255), 100, 100, 200, 200); }},
      {"polygon",
       [] {
         return new CPolygonShape(RGB(0, 0, 255),
                                  std::vector<POINT>{{100, 100}, {200, 110}, {150, 200}});
       }},
      {"ring",
       [] {
         return new CRingShape(RGB(0, 0, 255), 220, 140, 420, 340, 120, 40, 520, 440, kAngles);
       }},
  };
  // A complete page with its own tree, host, view and commands. Members are made in the order they
  // are declared, not in the order of the initializer list: the host needs the tree, and the
  // commands need host and view, so the declarations below must keep this order.
  struct Page {
    Page(CAppContext& context, IPrompt& prompt, IMessageTarget& target)
        : host(tree, target), view(prompt, &target), zones(context, host, view, prompt, nullptr) {
      for (int i = 0; i < kSettingsNodeCount; ++i) tree.AddNode(static_cast<SettingsNode>(i));
      view.SetWindowSize(640, 480);
      view.SetSourceSize(640, 480);
    }
    QTreeWidgetItem* Node(int role, const std::string& name) const {
      // Interest and hidden zones have their own parent nodes; the other roles all hang under
      // Zones.
      const SettingsNode parent = role == ZONE_ROLE_INTEREST ? SettingsNode::InterestZones
                                  : role == ZONE_ROLE_HIDDEN ? SettingsNode::HiddenZones
                                                             : SettingsNode::Zones;
      QTreeWidgetItem* item = tree.Node(parent);
      for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0).toStdString() == name) return item->child(i);
      return nullptr;
    }
    CSettingsTree tree;
    CFakePageHost host;
    CMyVideoDisplayWindow view;
    CZoneCommands zones;
  };
  int stored = 0;
  for (const Kind& kind : kinds) {
    // Every kind is tried in every role, and SCOPED_TRACE names the pair in a failure.
    for (int role = 0; role < ZONE_ROLE_COUNT; ++role) {
      SCOPED_TRACE(std::string(kind.label) + " role " + std::to_string(role));
      // The platforms of earlier rounds stay in the database, so each round needs a new name to be
      // stored as a new one.
      const std::string platformName = "重载" + std::to_string(stored++);
      context.m_pPlatformSetting = std::make_unique<CPlatformSetting>();
      context.m_pPlatformSetting->SetName(platformName);
      {
        // Lives only in this block. It is gone before the context's platform is replaced, so the
        // reloaded page shares no zones or nodes with it.
        Page drawing(context, prompt, workbench);
        auto draw = [&drawing](CShape* raw, const std::string& name, int asRole) {
          CShapeRef zone(raw);
          zone->SetName(name);
          zone->SetRole(asRole);
          drawing.view.AddShape(zone);
          drawing.zones.OnShapeNamed(asRole, name);
        };
        // A zone in another role gets an outline around it first. In the outline role the tested
        // shape is the outline itself, and a second one would compete with it.
        if (role != ZONE_ROLE_OUTLINE)
          draw(new CRectShape(RGB(255, 0, 0), 20, 20, 620, 460), "外框", ZONE_ROLE_OUTLINE);
        draw(kind.make(), "区域", role);
        ASSERT_TRUE(context.m_pPlatformStore->SaveNewPlatform(*context.m_pPlatformSetting))
            << prompt.LastText();
      }
      // Frees the drawn platform and puts the stored one in its place, so what the next page shows
      // can come only from the database.
      context.m_pPlatformSetting = context.m_pPlatformStore->LoadPlatform(platformName);
      ASSERT_TRUE(context.m_pPlatformSetting) << prompt.LastText();
      Page reloaded(context, prompt, workbench);
      reloaded.zones.LoadZones();
      CShapeRef shown;
      EXPECT_TRUE(reloaded.view.HasShape("区域", shown));
      reloaded.view.SelectShape("区域");
      // Selecting by name can silently find nothing, so the selected zone is checked for null
      // before its name is read.
      const CShapeRef& selected = reloaded.view.Controller().SelectedWindowZone();
      EXPECT_TRUE(selected && selected->GetName() == "区域");
      QTreeWidgetItem* node = reloaded.Node(role, "区域");
      ASSERT_NE(node, nullptr);
      // OnDeleteZone takes no argument and works on the tree's current item, so the node has to be
      // made current first.
      reloaded.tree.setCurrentItem(node);
      prompt.Clear();
      reloaded.zones.OnDeleteZone();
      // This text is the refusal for cells of a subdivision. A drawn zone must not be taken for a
      // cell after the reload.
      EXPECT_NE(prompt.LastText(), CZoneCommands::kCellDeleteText);
      // A delete has to reach three places: the platform's lists, the view and the tree. A zone
      // left in one of them would still be stored, drawn or listed.
      EXPECT_FALSE(CZoneCommands::HasZoneName(*context.m_pPlatformSetting, "区域"));
      EXPECT_FALSE(reloaded.view.HasShape("区域", shown));
      EXPECT_EQ(reloaded.Node(role, "区域"), nullptr);
    }
  }
}

}  // namespace
}  // namespace kestrova::test
