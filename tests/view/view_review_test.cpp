#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/rect_shape.h"
#include "platform/scripted_prompt.h"
#include "view/video_view_controller.h"

namespace kestrova {
namespace {

class CountingTarget : public IMessageTarget {
 public:
  LRESULT OnMessage(unsigned id, WPARAM, LPARAM) override {
    ids.push_back(id);
    return 0;
  }
  std::vector<unsigned> ids;
};

std::vector<POINT> Points(const CShape& zone) {
  std::vector<POINT> pts;
  for (int i = 0; i < zone.GetPointCount(); ++i) pts.push_back(zone.GetPoint(i));
  return pts;
}

CShapeRef Rect(const std::string& name, int role, int x1, int y1, int x2, int y2) {
  CShapeRef zone(new CRectShape(RGB(255, 255, 0), x1, y1, x2, y2));
  zone->SetName(name);
  zone->SetRole(role);
  return zone;
}

// A 320 x 240 window over a 640 x 480 video, an outline and one general zone.
class ViewReviewTest : public ::testing::Test {
 protected:
  ViewReviewTest() : view(&target, nullptr, prompt) {
    view.SetWindowSize(320, 240);
    view.SetSourceSize(640, 480);
    view.AddShape(outline);
    view.AddShape(zone);
  }

  CountingTarget target;
  CScriptedPrompt prompt;
  CVideoViewController view;
  CShapeRef outline = Rect("轮廓", 0, 2, 2, 600, 460);
  CShapeRef zone = Rect("区域1", 1, 100, 100, 300, 200);
};

// Picking a general zone by name straight after the outline (the workbench tree
// does this without deselecting in between) must not leave the zone draggable
// over a subdivided outline.
TEST_F(ViewReviewTest, AGeneralZoneOverASubdividedOutlineStaysUneditable) {
  view.SubdivideOutline(2, 2, {"a", "b", "c", "d"});
  view.SelectShape("轮廓");
  ASSERT_TRUE(view.IsSingleZoneMode());
  view.SelectShape("区域1");
  EXPECT_FALSE(view.IsSingleZoneMode());

  view.OnLButtonDown(100, 75);  // inside the zone's window copy (50, 50)-(150, 100)
  view.OnMouseMove(110, 80, MK_LBUTTON);
  view.OnLButtonUp(110, 80);
  EXPECT_EQ(Points(*zone), (std::vector<POINT>{{100, 100}, {300, 200}}));
  EXPECT_TRUE(target.ids.empty());
}

// A move the frame refuses leaves the window zone as it was: the image zone
// must not be shifted by copying it back through the scale.
TEST_F(ViewReviewTest, AMoveRefusedAtTheWindowEdgeCopiesNothingBack) {
  CShapeRef edge = Rect("边缘", 4, 3, 101, 203, 203);  // shown as (1, 50)-(101, 101)
  ASSERT_TRUE(view.AddShape(edge));
  view.SelectShape("边缘");
  view.OnLButtonDown(50, 75);
  ASSERT_TRUE(view.IsZoneGrabbed());
  view.OnMouseMove(40, 75, MK_LBUTTON);  // would take it beyond the left edge
  view.OnLButtonUp(40, 75);
  EXPECT_EQ(Points(*edge), (std::vector<POINT>{{3, 101}, {203, 203}}));
  EXPECT_EQ(target.ids, std::vector<unsigned>{WM_SHAPE_EDITED});
}

// A handle follows only the horizontal motion: a vertical twitch changes nothing
// in the window, so nothing may be copied back through the scale either.
TEST(ViewReviewRulerTest, AVerticalTwitchOnAHandleLeavesThePlatformRulerAlone) {
  CountingTarget target;
  CScriptedPrompt prompt;
  CVideoViewController view(&target, nullptr, prompt);
  CRulerRef ruler(new CRuler(5, 51, 11));
  view.SetRuler(ruler);
  view.SetWindowSize(320, 240);
  view.SetSourceSize(640, 480);
  ASSERT_EQ(view.WindowRuler().x2, 25);  // shown as (2, 25, 5)

  view.OnLButtonDown(25, 4);  // the second handle
  ASSERT_TRUE(view.IsRulerGrabbed());
  view.OnMouseMove(25, 2, MK_LBUTTON);
  view.OnLButtonUp(25, 2);
  EXPECT_EQ(ruler->x1, 5);
  EXPECT_EQ(ruler->x2, 51);
  EXPECT_EQ(ruler->y, 11);
  EXPECT_EQ(target.ids, std::vector<unsigned>{WM_RULER_MOVED});
}

// A resize in the middle of a ruler drag remakes the window ruler from the
// platform's; the grab ends with it, as a zone's does, so the release does not
// copy the remade ruler back through the new scale.
TEST(ViewReviewRulerTest, AResizeDuringARulerDragEndsTheGrab) {
  CountingTarget target;
  CScriptedPrompt prompt;
  CVideoViewController view(&target, nullptr, prompt);
  CRulerRef ruler(new CRuler(5, 51, 11));
  view.SetRuler(ruler);
  view.SetWindowSize(320, 240);
  view.SetSourceSize(640, 480);

  view.OnLButtonDown(20, 20);  // the label
  view.OnMouseMove(30, 20, MK_LBUTTON);
  view.SetWindowSize(300, 225);
  EXPECT_FALSE(view.IsRulerGrabbed());
  view.OnLButtonUp(30, 20);
  EXPECT_EQ(ruler->x1, 5);
  EXPECT_EQ(ruler->x2, 51);
  EXPECT_EQ(ruler->y, 11);
  EXPECT_TRUE(target.ids.empty());
}

}  // namespace
}  // namespace kestrova
