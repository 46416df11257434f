#include "widgets/view/video_view_controller.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/model/grid_cell_shape.h"
#include "core/model/rect_shape.h"
#include "core/platform/scripted_prompt.h"
#include "support/invariants.h"

namespace kestrova {
namespace {

struct Message {
  unsigned id;
  WPARAM wParam;
  LPARAM lParam;
  std::string name;  // the text of WM_SHAPE_NAMED
};

class RecordingTarget : public IMessageTarget {
 public:
  LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) override {
    std::string name;
    if (id == WM_SHAPE_NAMED) name = reinterpret_cast<const char*>(lParam);
    messages.push_back({id, wParam, lParam, name});
    return 0;
  }
  std::vector<unsigned> Ids() const {
    std::vector<unsigned> ids;
    for (const Message& m : messages) ids.push_back(m.id);
    return ids;
  }
  std::vector<Message> messages;
};

class FakeNamer : public IZoneNamer {
 public:
  struct Answer {
    bool ok;
    std::string name;
    int role;
  };
  bool NameZone(std::string& name, int& role) override {
    ++asked;
    offered.push_back({name, role});
    if (onAsk) onAsk();
    if (answers.empty()) return false;
    Answer a = answers.front();
    answers.pop_front();
    name = a.name;
    role = a.role;
    return a.ok;
  }
  bool IsNameTaken(const std::string& name) const override { return taken.count(name) > 0; }
  std::deque<Answer> answers;
  std::set<std::string> taken;
  int asked = 0;
  std::vector<std::pair<std::string, int>> offered;  // what each dialog started with
  std::function<void()> onAsk;
};

std::vector<POINT> Points(const CShape& zone) {
  std::vector<POINT> pts;
  for (int i = 0; i < zone.GetPointCount(); ++i) pts.push_back(zone.GetPoint(i));
  return pts;
}

// A 320 x 240 window over a 640 x 480 video: two image pixels per window pixel.
class VideoViewTest : public ::testing::Test {
 protected:
  VideoViewTest() : view(&target, &namer, prompt), ruler(new CRuler(5, 51, 11)) {
    Checked(view)->SetRuler(ruler);
    Checked(view)->SetWindowSize(320, 240);
    Checked(view)->SetSourceSize(640, 480);
  }

  void Draw(int tool, POINT from, POINT to, const std::string& name, int role, bool ok = true) {
    namer.answers.push_back({ok, name, role});
    Checked(view)->BeginShape(tool, RGB(255, 0, 0));
    Checked(view)->OnLButtonDown(from.x, from.y);
    Checked(view)->OnMouseMove(to.x, to.y, MK_LBUTTON);
    Checked(view)->OnLButtonUp(to.x, to.y);
  }
  // The outline over most of the window, and a general zone inside it.
  void OutlineAndZone() {
    Draw(CVideoViewController::TOOL_RECT, {10, 10}, {300, 220}, "轮廓", 0);
    Draw(CVideoViewController::TOOL_RECT, {50, 50}, {100, 100}, "区域1", 1);
    target.messages.clear();
  }
  void Click(int x, int y) {
    Checked(view)->OnLButtonDown(x, y);
    Checked(view)->OnLButtonUp(x, y);
  }

  RecordingTarget target;
  FakeNamer namer;
  CScriptedPrompt prompt;
  CVideoViewController view;
  CRulerRef ruler;
};

TEST_F(VideoViewTest, ARectangleDrawnAtHalfSizeIsStoredAtVideoSize) {
  EXPECT_FLOAT_EQ(Checked(view)->GetScaleX(), 2.0f);
  Draw(CVideoViewController::TOOL_RECT, {10, 10}, {60, 40}, "轮廓", 0);
  EXPECT_EQ(Checked(view)->GetTool(), CVideoViewController::TOOL_SELECT);
  ASSERT_EQ(Checked(view)->ImageZones().GetCount(), 1);
  const CShape& image = *Checked(view)->ImageZones().GetAt(0);
  EXPECT_EQ(Points(image), (std::vector<POINT>{{20, 20}, {120, 80}}));
  EXPECT_EQ(image.GetFrameWidth(), 640);
  EXPECT_EQ(image.GetName(), "轮廓");
  EXPECT_EQ(image.GetRole(), 0);
  EXPECT_EQ(Checked(view)->LastImageZone().Get(), &image);
  ASSERT_EQ(target.messages.size(), 2u);
  EXPECT_EQ(target.messages[0].id, WM_SHAPE_NAMED);
  EXPECT_EQ(target.messages[0].wParam, 0u);
  EXPECT_EQ(target.messages[0].name, "轮廓");
  EXPECT_EQ(target.messages[1].id, WM_OUTLINE_DRAWN);
  EXPECT_EQ(target.messages[1].lParam, 2);

  // A non-outline zone: only the name message; an ellipse outline would say 1.
  target.messages.clear();
  Draw(CVideoViewController::TOOL_ELLIPSE, {20, 20}, {40, 40}, "兴趣", 5);
  EXPECT_EQ(target.Ids(), std::vector<unsigned>{WM_SHAPE_NAMED});
  EXPECT_EQ(target.messages[0].wParam, 5u);
}

TEST_F(VideoViewTest, PointsAreClampedInsideTheWindow) {
  Draw(CVideoViewController::TOOL_RECT, {0, 0}, {1000, -5}, "轮廓", 0);
  ASSERT_EQ(Checked(view)->WindowZones().GetCount(), 1);
  EXPECT_EQ(Points(*Checked(view)->WindowZones().GetAt(0)), (std::vector<POINT>{{1, 1}, {319, 1}}));
}

// A refusal asks again with the drawn zone kept on the view and selected, the
// dialog showing the refused name and a role the zone can take; Cancel then
// leaves the view as before.
TEST_F(VideoViewTest, ARefusedNameAsksAgainAndOnlyCancelDropsTheZone) {
  struct Case {
    bool withOutline;
    FakeNamer::Answer answer;
    std::string text, caption;
    int offeredRole;  // the role the second dialog starts on
  } cases[] = {
      {true, {true, "轮廓2", 0}, "平台轮廓图已经创建了, 不能重复创建!", "平台轮廓图", 1},
      {false, {true, "区域", 1}, "请先创建平台轮廓图", "平台轮廓图", 0},
      {true, {true, "区域1", 4}, "不能为两个图元取同样的名字!", "图元命名", 4},
      {true, {true, "格1", 1}, "不能为两个图元取同样的名字!", "图元命名", 1},       // a cell's name
      {true, {true, "第一象限", 1}, "不能为两个图元取同样的名字!", "图元命名", 1},  // platform's
      {true, {false, "", 0}, "", "", -1},                                           // cancelled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.name);
    Checked(view)->ClearShapes();
    if (c.withOutline) {
      Draw(CVideoViewController::TOOL_RECT, {10, 10}, {300, 220}, "轮廓", 0);
      Draw(CVideoViewController::TOOL_RECT, {50, 50}, {100, 100}, "区域1", 1);
      Checked(view)->SubdivideOutline(1, 2, {"格1", "格2"});
    }
    namer.taken = {"第一象限"};
    target.messages.clear();
    prompt.Clear();
    namer.offered.clear();
    namer.asked = 0;
    const int before = Checked(view)->WindowZones().GetCount();
    const CShapeRef selectedBefore = Checked(view)->WindowZones().GetSelected();
    int keptSelected = 0;
    namer.onAsk = [this, &keptSelected] {
      const CShapeRef& drawing = Checked(view)->DrawingZone();
      keptSelected +=
          drawing && drawing->IsSelected() && Checked(view)->WindowZones().GetSelected() == drawing;
    };
    Draw(CVideoViewController::TOOL_ELLIPSE, {120, 120}, {160, 160}, c.answer.name, c.answer.role,
         c.answer.ok);
    namer.onAsk = nullptr;
    // The first dialog starts on the first role that can be taken.
    ASSERT_FALSE(namer.offered.empty());
    EXPECT_EQ(namer.offered[0], (std::pair<std::string, int>{"", c.withOutline ? 1 : 0}));
    if (c.text.empty()) {
      EXPECT_EQ(namer.asked, 1);
      EXPECT_TRUE(prompt.shown.empty());
    } else {
      ASSERT_EQ(namer.offered.size(), 2u);
      EXPECT_EQ(namer.offered[1], (std::pair<std::string, int>{c.answer.name, c.offeredRole}));
      EXPECT_EQ(keptSelected, 2);
      ASSERT_EQ(prompt.shown.size(), 1u);
      EXPECT_EQ(prompt.shown[0].text, c.text);
      EXPECT_EQ(prompt.shown[0].caption, c.caption);
    }
    // Cancelled in the end: nothing was added and the selection is back.
    EXPECT_EQ(Checked(view)->WindowZones().GetCount(), before);
    EXPECT_EQ(Checked(view)->ImageZones().GetCount(), before);
    EXPECT_EQ(Checked(view)->WindowZones().GetSelected(), selectedBefore);
    EXPECT_TRUE(!selectedBefore || selectedBefore->IsSelected());
    EXPECT_EQ(Checked(view)->GetTool(), CVideoViewController::TOOL_SELECT);
    EXPECT_FALSE(Checked(view)->DrawingZone());
    EXPECT_TRUE(target.messages.empty());
  }
}

// A polygon drawn vertex by vertex and refused for its name is named again.
TEST_F(VideoViewTest, ARefusedPolygonKeepsItsVerticesForTheNextName) {
  OutlineAndZone();
  namer.answers = {{true, "区域1", 1}, {true, "多边形", 1}};
  Checked(view)->BeginShape(CVideoViewController::TOOL_POLYGON, RGB(0, 0, 255));
  EXPECT_STREQ(Checked(view)->GetToolHint(), CVideoViewController::kPolygonHint);
  for (POINT p : {POINT{120, 120}, POINT{200, 120}, POINT{200, 200}}) {
    Checked(view)->OnLButtonDown(p.x, p.y);
    Checked(view)->OnLButtonUp(p.x, p.y);
  }
  Checked(view)->OnRButtonDown(120, 200);
  EXPECT_EQ(prompt.LastText(), "不能为两个图元取同样的名字!");
  EXPECT_STREQ(Checked(view)->GetToolHint(), "");
  CShapeRef polygon;
  ASSERT_TRUE(Checked(view)->HasShape("多边形", polygon));
  EXPECT_EQ(Points(*polygon), (std::vector<POINT>{{240, 240}, {400, 240}, {400, 400}, {240, 400}}));
  EXPECT_EQ(target.Ids(), std::vector<unsigned>{WM_SHAPE_NAMED});
}

TEST_F(VideoViewTest, ClickingTheOutlineOutsideTheZoneGrabsNothing) {
  OutlineAndZone();
  Checked(view)->DeselectAll();
  Checked(view)->OnLButtonDown(200, 150);
  EXPECT_FALSE(Checked(view)->SelectedWindowZone());
  EXPECT_FALSE(Checked(view)->IsZoneGrabbed());
  Checked(view)->OnLButtonUp(200, 150);
  Checked(view)->OnLButtonDown(70, 70);
  ASSERT_TRUE(Checked(view)->SelectedWindowZone());
  EXPECT_EQ(Checked(view)->SelectedWindowZone()->GetName(), "区域1");
  EXPECT_EQ(Checked(view)->SelectedImageZone()->GetName(), "区域1");
  EXPECT_TRUE(Checked(view)->SelectedWindowZone()->IsSelected());
  Checked(view)->OnLButtonUp(70, 70);
  EXPECT_TRUE(target.messages.empty());
}

TEST_F(VideoViewTest, AClickWithoutMotionCopiesNoGeometryBack) {
  // (101, 101)-(303, 203) shows as (50, 50)-(151, 101); copied back unmoved it
  // would come out as (100, 100)-(302, 202).
  CShapeRef outline(new CRectShape(RGB(255, 255, 0), 2, 2, 600, 460));
  outline->SetName("轮廓");
  outline->SetRole(0);
  CShapeRef zone(new CRectShape(RGB(255, 255, 0), 101, 101, 303, 203));
  zone->SetName("区域1");
  zone->SetRole(4);
  ASSERT_TRUE(Checked(view)->AddShape(outline));
  ASSERT_TRUE(Checked(view)->AddShape(zone));
  Checked(view)->SelectShape("区域1");
  ASSERT_TRUE(Checked(view)->IsSingleZoneMode());

  Click(100, 75);
  EXPECT_EQ(Points(*zone), (std::vector<POINT>{{101, 101}, {303, 203}}));
  ASSERT_EQ(target.messages.size(), 1u);  // the click still reports an edit
  EXPECT_EQ(target.messages[0].id, WM_SHAPE_EDITED);
  EXPECT_EQ(target.messages[0].wParam, 4u);

  // A real drag copies the moved window zone back through the scale.
  Checked(view)->OnLButtonDown(100, 75);
  Checked(view)->OnMouseMove(110, 80, MK_LBUTTON);
  Checked(view)->OnLButtonUp(110, 80);
  EXPECT_EQ(Points(*zone), (std::vector<POINT>{{120, 110}, {322, 212}}));

  // The same for the ruler: (5, 51, 11) shows as (2, 25, 5).
  Checked(view)->ClearShapes();
  target.messages.clear();
  EXPECT_EQ(Checked(view)->WindowRuler().x1, 2);
  Click(20, 20);  // on its label
  EXPECT_EQ(ruler->x1, 5);
  EXPECT_EQ(ruler->x2, 51);
  EXPECT_EQ(ruler->y, 11);
  EXPECT_EQ(target.Ids(), std::vector<unsigned>{WM_RULER_MOVED});
  // A click that grabs no ruler sends nothing.
  Click(200, 200);
  EXPECT_EQ(target.messages.size(), 1u);
  Checked(view)->OnLButtonDown(20, 20);
  Checked(view)->OnMouseMove(30, 20, MK_LBUTTON);
  Checked(view)->OnLButtonUp(30, 20);
  EXPECT_EQ(ruler->x1, 24);
  EXPECT_EQ(ruler->x2, 70);
  EXPECT_EQ(target.messages.size(), 2u);
}

TEST_F(VideoViewTest, WhileLockedADragIsRefusedOnceAndChangesNothing) {
  Checked(view)->SetLocked(true);
  Checked(view)->OnLButtonDown(20, 20);  // the ruler's label; no zones yet
  Checked(view)->OnLButtonUp(20, 20);
  EXPECT_TRUE(target.messages.empty());  // a click is no drag

  Checked(view)->OnLButtonDown(20, 20);
  Checked(view)->OnMouseMove(40, 30, MK_LBUTTON);
  Checked(view)->OnMouseMove(60, 40, MK_LBUTTON);
  Checked(view)->OnLButtonUp(60, 40);
  EXPECT_EQ(target.Ids(), std::vector<unsigned>{WM_EDIT_REFUSED});
  EXPECT_EQ(Checked(view)->WindowRuler().x1, 2);
  EXPECT_EQ(ruler->x1, 5);
  EXPECT_EQ(ruler->x2, 51);

  Checked(view)->SetLocked(false);
  OutlineAndZone();
  Checked(view)->SetLocked(true);
  Checked(view)->SelectShape("区域1");
  const std::vector<POINT> before = Points(*Checked(view)->SelectedImageZone());
  Checked(view)->OnLButtonDown(70, 70);
  Checked(view)->OnMouseMove(80, 80, MK_LBUTTON);
  Checked(view)->OnMouseMove(90, 90, MK_LBUTTON);
  Checked(view)->OnLButtonUp(90, 90);
  EXPECT_EQ(target.Ids(), std::vector<unsigned>{WM_EDIT_REFUSED});
  EXPECT_EQ(Points(*Checked(view)->SelectedImageZone()), before);
  EXPECT_EQ(Points(*Checked(view)->SelectedWindowZone()),
            (std::vector<POINT>{{50, 50}, {100, 100}}));
}

TEST_F(VideoViewTest, ResizingAHandleAndMovingTheOutline) {
  OutlineAndZone();
  Checked(view)->SelectShape("区域1");
  // Handle 4 (bottom right) of (50, 50)-(100, 100) dragged to (120, 110).
  Checked(view)->OnLButtonDown(100, 100);
  Checked(view)->OnMouseMove(120, 110, MK_LBUTTON);
  Checked(view)->OnLButtonUp(120, 110);
  EXPECT_EQ(Points(*Checked(view)->SelectedImageZone()),
            (std::vector<POINT>{{100, 100}, {240, 220}}));
  EXPECT_EQ(target.messages.back().id, WM_SHAPE_EDITED);
  EXPECT_EQ(target.messages.back().wParam, 1u);

  Checked(view)->SelectShape("轮廓");
  EXPECT_TRUE(Checked(view)->IsOutlineSelected());
  Checked(view)->OnLButtonDown(200, 150);
  Checked(view)->OnMouseMove(205, 152, MK_LBUTTON);
  Checked(view)->OnLButtonUp(205, 152);
  CShapeRef outline;
  ASSERT_TRUE(Checked(view)->GetOutline(outline));
  EXPECT_EQ(Points(*outline), (std::vector<POINT>{{30, 24}, {610, 444}}));
  EXPECT_EQ(target.messages.back().wParam, 0u);
}

TEST_F(VideoViewTest, DeletingAndClearingDropSelectionAndGrab) {
  OutlineAndZone();
  Checked(view)->SelectShape("区域1");
  Checked(view)->OnLButtonDown(70, 70);
  ASSERT_TRUE(Checked(view)->IsZoneGrabbed());
  EXPECT_FALSE(Checked(view)->DeleteShape("nothing"));
  EXPECT_TRUE(Checked(view)->DeleteShape("区域1"));
  EXPECT_FALSE(Checked(view)->SelectedWindowZone());
  EXPECT_FALSE(Checked(view)->SelectedImageZone());
  EXPECT_FALSE(Checked(view)->IsZoneGrabbed());
  EXPECT_FALSE(Checked(view)->IsSingleZoneMode());
  Checked(view)->OnMouseMove(90, 90, MK_LBUTTON);
  Checked(view)->OnLButtonUp(90, 90);
  EXPECT_TRUE(target.messages.empty());
  EXPECT_EQ(Checked(view)->WindowZones().GetCount(), 1);
  EXPECT_EQ(Checked(view)->ImageZones().GetCount(), 1);

  // Deleting the outline empties both lists and says so.
  Draw(CVideoViewController::TOOL_RECT, {50, 50}, {100, 100}, "区域2", 1);
  Checked(view)->SelectShape("区域2");
  Checked(view)->OnLButtonDown(70, 70);
  target.messages.clear();
  EXPECT_TRUE(Checked(view)->DeleteShape("轮廓"));
  EXPECT_TRUE(Checked(view)->WindowZones().IsEmpty());
  EXPECT_TRUE(Checked(view)->ImageZones().IsEmpty());
  EXPECT_FALSE(Checked(view)->IsZoneGrabbed());
  EXPECT_FALSE(Checked(view)->SelectedWindowZone());
  EXPECT_EQ(target.Ids(), std::vector<unsigned>{WM_OUTLINE_DELETED});

  OutlineAndZone();
  Checked(view)->SelectShape("区域1");
  Checked(view)->OnLButtonDown(70, 70);
  Checked(view)->ClearShapes();
  EXPECT_FALSE(Checked(view)->IsZoneGrabbed());
  EXPECT_FALSE(Checked(view)->SelectedWindowZone());
  EXPECT_FALSE(Checked(view)->LastImageZone());
  Checked(view)->OnMouseMove(90, 90, MK_LBUTTON);
  Checked(view)->OnLButtonUp(90, 90);
  EXPECT_TRUE(target.messages.empty());  // the ruler was never grabbed
}

TEST_F(VideoViewTest, AZeroWindowSizeKeepsTheScaleFiniteAndAResizeRescales) {
  CVideoViewController fresh(&target, &namer, prompt);
  fresh.SetRuler(ruler);
  fresh.SetWindowSize(0, 0);
  EXPECT_FALSE(fresh.IsWindowSizeKnown());
  fresh.SetSourceSize(640, 480);
  EXPECT_FLOAT_EQ(fresh.GetScaleX(), 1.0f);
  CShapeRef zone(new CRectShape(RGB(255, 255, 0), 100, 100, 200, 200));
  zone->SetRole(0);
  ASSERT_TRUE(fresh.AddShape(zone));
  fresh.OnLButtonDown(5, 5);  // no window size yet: ignored
  EXPECT_FALSE(fresh.IsRulerGrabbed());

  fresh.SetWindowSize(320, 240);
  EXPECT_FLOAT_EQ(fresh.GetScaleX(), 2.0f);
  EXPECT_EQ(Points(*fresh.WindowZones().GetAt(0)), (std::vector<POINT>{{50, 50}, {100, 100}}));
  EXPECT_EQ(fresh.WindowZones().GetAt(0)->GetFrameWidth(), 320);
  EXPECT_EQ(fresh.WindowRuler().x1, 2);
  fresh.SetWindowSize(0, 240);
  EXPECT_FLOAT_EQ(fresh.GetScaleX(), 2.0f);
  fresh.SetSourceSize(0, 0);
  EXPECT_FLOAT_EQ(fresh.GetScaleX(), 2.0f);
}

TEST_F(VideoViewTest, InertUntilTheSourceSizeIsSet) {
  CVideoViewController fresh(&target, &namer, prompt);
  fresh.SetWindowSize(320, 240);
  namer.answers.push_back({true, "轮廓", 0});
  fresh.BeginShape(CVideoViewController::TOOL_RECT, 0);
  fresh.OnLButtonDown(10, 10);
  fresh.OnLButtonUp(50, 50);
  EXPECT_EQ(namer.asked, 0);
  EXPECT_TRUE(fresh.ImageZones().IsEmpty());
}

TEST_F(VideoViewTest, PolygonClosesOnTheRightButton) {
  namer.answers.push_back({true, "多边形", 0});
  Checked(view)->BeginShape(CVideoViewController::TOOL_POLYGON, 0);
  Checked(view)->OnLButtonDown(10, 10);
  Checked(view)->OnLButtonUp(10, 10);
  Checked(view)->OnMouseMove(60, 20, 0);  // the rubber band follows without a button
  Checked(view)->OnLButtonDown(100, 10);
  Checked(view)->OnLButtonUp(100, 10);
  EXPECT_EQ(namer.asked, 0);
  Checked(view)->OnRButtonDown(100, 100);
  ASSERT_EQ(Checked(view)->ImageZones().GetCount(), 1);
  EXPECT_EQ(Points(*Checked(view)->ImageZones().GetAt(0)),
            (std::vector<POINT>{{20, 20}, {200, 20}, {200, 200}}));
  EXPECT_TRUE(Checked(view)->ImageZones().GetAt(0)->IsClosed());
  EXPECT_EQ(target.messages.back().id, WM_OUTLINE_DRAWN);
  EXPECT_EQ(target.messages.back().lParam, 0);
}

TEST_F(VideoViewTest, SelectingByNameAndSubdividing) {
  OutlineAndZone();
  Checked(view)->SubdivideOutline(2, 2, {"a", "b", "c", "d"});
  CShapeRef outline;
  ASSERT_TRUE(Checked(view)->GetOutline(outline));
  EXPECT_EQ(outline->GetRows(), 2);
  EXPECT_EQ(Checked(view)->WindowZones().GetAt(0)->GetCellName(1, 1), "d");
  // General zones are not editable over a subdivided outline.
  Checked(view)->SelectShape("区域1");
  EXPECT_FALSE(Checked(view)->IsSingleZoneMode());
  Checked(view)->SelectRuler();
  EXPECT_TRUE(Checked(view)->IsRulerMode());
  EXPECT_TRUE(Checked(view)->WindowRuler().IsSelected());
  Checked(view)->DeselectAll();
  EXPECT_FALSE(Checked(view)->IsRulerMode());
  EXPECT_FALSE(Checked(view)->WindowRuler().IsSelected());

  CShapeRef found;
  EXPECT_TRUE(Checked(view)->HasShape("区域1", found));
  EXPECT_FALSE(Checked(view)->HasShape("区域9", found));
  // Generated kinds are no zones of the view's own.
  EXPECT_FALSE(Checked(view)->AddShape(CShapeRef(new CGridCellShape(0, 0, 10, 10))));
}

// Random call orders as the workbench and the mouse make them: drawing with
// every tool, clicks and drags anywhere (also outside the window), selecting,
// deleting, subdividing, locking and resizing; the view stays sound after
// every call.
TEST_F(VideoViewTest, RandomCallOrdersKeepTheInvariants) {
  const char* names[] = {"轮廓", "区域1", "区域2", "兴趣", "a"};
  const int tools[] = {CVideoViewController::TOOL_SELECT, CVideoViewController::TOOL_RECT,
                       CVideoViewController::TOOL_ELLIPSE, CVideoViewController::TOOL_RING,
                       CVideoViewController::TOOL_POLYGON};
  int maxZones = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto pick = [&random](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    Checked(view)->ClearShapes();
    for (int step = 0; step < 400; ++step) {
      const int x = pick(-20, 340), y = pick(-20, 260);
      const std::string name = names[pick(0, 4)];
      if (namer.answers.size() < 2) namer.answers.push_back({pick(0, 3) > 0, name, pick(0, 6)});
      switch (pick(0, 13)) {
        case 0:
          Checked(view)->BeginShape(tools[pick(0, 4)], RGB(255, 0, 0));
          break;
        case 1:
        case 2:
          Checked(view)->OnLButtonDown(x, y);
          break;
        case 3:
        case 4:
          Checked(view)->OnMouseMove(x, y, pick(0, 1) ? MK_LBUTTON : 0u);
          break;
        case 5:
        case 6:
          Checked(view)->OnLButtonUp(x, y);
          break;
        case 7:
          Checked(view)->OnRButtonDown(x, y);
          break;
        case 8:
          Checked(view)->SelectShape(name);
          break;
        case 9:
          pick(0, 1) ? Checked(view)->SelectRuler() : Checked(view)->DeselectAll();
          break;
        case 10:
          Checked(view)->DeleteShape(name);
          break;
        case 11:
          Checked(view)->SubdivideOutline(2, 2, {"g1", "g2", "g3", "g4"});
          break;
        case 12:
          Checked(view)->SetLocked(pick(0, 3) == 0);
          break;
        case 13:
          Checked(view)->SetWindowSize(pick(0, 2) * 160, pick(0, 2) * 120);
          break;
      }
      ASSERT_TRUE(Sound(view)) << "step " << step;
      maxZones = std::max(maxZones, view.ImageZones().GetCount());
    }
  }
  EXPECT_GE(maxZones, 3);  // the walk gets past the outline
}

// ---- zones added by the platform, and the ruler ------------------------------

CShapeRef Rect(const std::string& name, int role, int x1, int y1, int x2, int y2) {
  CShapeRef zone(new CRectShape(RGB(255, 255, 0), x1, y1, x2, y2));
  zone->SetName(name);
  zone->SetRole(role);
  return zone;
}

// The view above with an outline and one general zone added by the platform.
class VideoViewZonesTest : public VideoViewTest {
 protected:
  VideoViewZonesTest() {
    Checked(view)->AddShape(outline);
    Checked(view)->AddShape(zone);
  }

  CShapeRef outline = Rect("轮廓", 0, 2, 2, 600, 460);
  CShapeRef zone = Rect("区域1", 1, 100, 100, 300, 200);
};

// Picking a general zone by name straight after the outline (the workbench tree
// does this without deselecting in between) must not leave the zone draggable
// over a subdivided outline.
TEST_F(VideoViewZonesTest, AGeneralZoneOverASubdividedOutlineStaysUneditable) {
  Checked(view)->SubdivideOutline(2, 2, {"a", "b", "c", "d"});
  Checked(view)->SelectShape("轮廓");
  ASSERT_TRUE(Checked(view)->IsSingleZoneMode());
  Checked(view)->SelectShape("区域1");
  EXPECT_FALSE(Checked(view)->IsSingleZoneMode());

  Checked(view)->OnLButtonDown(100, 75);  // inside the zone's window copy (50, 50)-(150, 100)
  Checked(view)->OnMouseMove(110, 80, MK_LBUTTON);
  Checked(view)->OnLButtonUp(110, 80);
  EXPECT_EQ(Points(*zone), (std::vector<POINT>{{100, 100}, {300, 200}}));
  EXPECT_TRUE(target.messages.empty());
}

// A move the frame refuses leaves the window zone as it was: the image zone
// must not be shifted by copying it back through the scale.
TEST_F(VideoViewZonesTest, AMoveRefusedAtTheWindowEdgeCopiesNothingBack) {
  CShapeRef edge = Rect("边缘", 4, 3, 101, 203, 203);  // shown as (1, 50)-(101, 101)
  ASSERT_TRUE(Checked(view)->AddShape(edge));
  Checked(view)->SelectShape("边缘");
  Checked(view)->OnLButtonDown(50, 75);
  ASSERT_TRUE(Checked(view)->IsZoneGrabbed());
  Checked(view)->OnMouseMove(40, 75, MK_LBUTTON);  // would take it beyond the left edge
  Checked(view)->OnLButtonUp(40, 75);
  EXPECT_EQ(Points(*edge), (std::vector<POINT>{{3, 101}, {203, 203}}));
  EXPECT_EQ(target.Ids(), std::vector<unsigned>{WM_SHAPE_EDITED});
}

// A handle follows only the horizontal motion: a vertical twitch changes nothing
// in the window, so nothing may be copied back through the scale either.
TEST_F(VideoViewTest, AVerticalTwitchOnAHandleLeavesThePlatformRulerAlone) {
  ASSERT_EQ(Checked(view)->WindowRuler().x2, 25);  // shown as (2, 25, 5)

  Checked(view)->OnLButtonDown(25, 4);  // the second handle
  ASSERT_TRUE(Checked(view)->IsRulerGrabbed());
  Checked(view)->OnMouseMove(25, 2, MK_LBUTTON);
  Checked(view)->OnLButtonUp(25, 2);
  EXPECT_EQ(ruler->x1, 5);
  EXPECT_EQ(ruler->x2, 51);
  EXPECT_EQ(ruler->y, 11);
  EXPECT_EQ(target.Ids(), std::vector<unsigned>{WM_RULER_MOVED});
}

// A resize in the middle of a ruler drag remakes the window ruler from the
// platform's; the grab ends with it, as a zone's does, so the release does not
// copy the remade ruler back through the new scale.
TEST_F(VideoViewTest, AResizeDuringARulerDragEndsTheGrab) {
  Checked(view)->OnLButtonDown(20, 20);  // the label
  Checked(view)->OnMouseMove(30, 20, MK_LBUTTON);
  Checked(view)->SetWindowSize(300, 225);
  EXPECT_FALSE(Checked(view)->IsRulerGrabbed());
  Checked(view)->OnLButtonUp(30, 20);
  EXPECT_EQ(ruler->x1, 5);
  EXPECT_EQ(ruler->x2, 51);
  EXPECT_EQ(ruler->y, 11);
  EXPECT_TRUE(target.messages.empty());
}

}  // namespace
}  // namespace kestrova
