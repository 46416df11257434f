/*
 * Tests the window that shows video frames with zones and a ruler over them, mostly by grabbing
 * the painted widget and reading single pixels. The view is half the size of the source, so zone
 * and ruler coordinates are halved for painting and mouse positions doubled on the way back. Mouse
 * events go straight to the widget, a namer answers in place of the naming dialog, and a recorder
 * keeps the messages that report a finished zone.
 */
#include "widgets/view/my_video_display_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <vector>

#include "core/model/rect_shape.h"
#include "core/platform/scripted_prompt.h"

namespace kestrova {
namespace {

class Recorder : public IMessageTarget {
 public:
  LRESULT OnMessage(unsigned id, WPARAM, LPARAM) override {
    ids.push_back(id);
    return 0;
  }
  std::vector<unsigned> ids;
};

// Role 0 makes the named zone the platform's outline, which is why WM_OUTLINE_DRAWN follows
// WM_SHAPE_NAMED in the tests.
class OutlineNamer : public IZoneNamer {
 public:
  bool NameZone(std::string& name, int& role) override {
    name = "轮廓";
    role = 0;
    return true;
  }
};

// Delivers at once, without the event queue, so checks can follow directly. held is the state
// after the event, as Qt reports it: a release names its button but no longer holds it.
void Send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
          Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

bool Near(QColor a, QColor b, int tolerance = 24) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// A 320 x 240 view over a 640 x 480 source, showing a small blue test frame.
class DisplayWindowTest : public ::testing::Test {
 protected:
  DisplayWindowTest() : view(prompt, &recorder, &namer), ruler(new CRuler(40, 200, 300)) {
    view.resize(320, 240);
    view.SetRuler(ruler);
    view.SetWindowSize(320, 240);
    view.SetSourceSize(640, 480);
    frame.assign(64 * 48 * 3, 0);
    for (std::size_t i = 0; i < frame.size(); i += 3) frame[i] = 200;  // B, G, R
  }

  // The view is given prompt, recorder and namer when it is built, so they are declared before it
  // and destroyed after it.
  CScriptedPrompt prompt;
  Recorder recorder;
  OutlineNamer namer;
  CMyVideoDisplayWindow view;
  CRulerRef ruler;
  std::vector<std::uint8_t> frame;
};

TEST_F(DisplayWindowTest, StretchesTheFrameItIsGivenOverTheWholeWindow) {
  // The frame is 64 x 48 although the source size says 640 x 480.
  view.ShowFrame(frame.data(), 64, 48, 0);
  const QImage shot = view.grab().toImage();
  const QColor blue(0, 0, 200);
  EXPECT_TRUE(Near(shot.pixelColor(160, 60), blue));
  EXPECT_TRUE(Near(shot.pixelColor(310, 230), blue));
  // The border.
  EXPECT_EQ(shot.pixelColor(160, 0), QColor(156, 238, 232));
  // The ruler (40, 200, 300) is drawn yellow at (20..100, 150) in the window.
  EXPECT_EQ(shot.pixelColor(60, 150), QColor(255, 255, 0));
  // No new ShowFrame is needed: the last frame is painted again, now without the ruler.
  view.SetShowRuler(false);
  EXPECT_TRUE(Near(view.grab().toImage().pixelColor(60, 150), blue));
}

TEST_F(DisplayWindowTest, DrawsZonesScaledAndTheAnalysingNotice) {
  CShapeRef zone(new CRectShape(RGB(255, 0, 0), 100, 100, 400, 300));
  zone->SetRole(0);
  ASSERT_TRUE(view.AddShape(zone));
  view.ShowFrame(frame.data(), 64, 48, 1);
  const QImage shot = view.grab().toImage();
  // Halved, the zone covers (50, 50) to (200, 150), so (120, 50) lies on its top side and (120,
  // 60) inside, where the frame shows through.
  EXPECT_EQ(shot.pixelColor(120, 50), QColor(255, 0, 0));  // top edge at y 50
  EXPECT_TRUE(Near(shot.pixelColor(120, 60), QColor(0, 0, 200)));
  // The frame's blue of 200 is beyond the tolerance of 60 from black, so only the dark text of the
  // notice counts.
  int ink = 0;
  for (int y = 2; y < 30; ++y)
    for (int x = 2; x < 180; ++x) ink += Near(shot.pixelColor(x, y), Qt::black, 60);
  EXPECT_GT(ink, 20);

  view.SetShowZones(false);
  EXPECT_TRUE(Near(view.grab().toImage().pixelColor(120, 50), QColor(0, 0, 200)));
}

TEST_F(DisplayWindowTest, MouseDrawsAndNamesAZone) {
  view.BeginShape(CVideoViewController::TOOL_RECT, RGB(0, 255, 0));
  Send(&view, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
  Send(&view, QEvent::MouseMove, {60, 40}, Qt::NoButton, Qt::LeftButton);
  Send(&view, QEvent::MouseButtonRelease, {60, 40}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(recorder.ids, (std::vector<unsigned>{WM_SHAPE_NAMED, WM_OUTLINE_DRAWN}));
  CShapeRef outline;
  ASSERT_TRUE(view.GetOutline(outline));
  EXPECT_EQ(outline->GetPoint(1), (POINT{120, 80}));
  EXPECT_EQ(view.grab().toImage().pixelColor(30, 10), QColor(0, 255, 0));
}

// The polygon tool says in the main window's status bar how it ends, until it has ended.
TEST_F(DisplayWindowTest, ThePolygonToolTellsTheStatusBarThatARightClickClosesIt) {
  QMainWindow window;
  QStatusBar* bar = window.statusBar();
  // What the status bar says while the naming dialog is up.
  class CNamer : public IZoneNamer {
   public:
    explicit CNamer(QStatusBar* bar) : m_bar(bar) {}
    bool NameZone(std::string& name, int& role) override {
      shownWhileNaming = m_bar->currentMessage().toStdString();
      name = "轮廓";
      role = 0;
      return true;
    }
    // Starts as "-" so that an empty string at the end proves both that NameZone ran and that the
    // hint was already gone by then.
    std::string shownWhileNaming = "-";

   private:
    QStatusBar* m_bar;
  } namer(bar);
  // The view is handed no status bar; it has to reach the bar through the window whose central
  // widget it is.
  auto* shown = new CMyVideoDisplayWindow(prompt, &recorder, &namer);
  window.setCentralWidget(shown);
  window.resize(320, 260);
  shown->SetWindowSize(320, 240);
  shown->SetSourceSize(640, 480);
  shown->BeginShape(CVideoViewController::TOOL_POLYGON, RGB(0, 255, 0));
  EXPECT_EQ(bar->currentMessage().toStdString(), CVideoViewController::kPolygonHint);
  for (QPoint p : {QPoint(10, 10), QPoint(100, 10)}) {
    Send(shown, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    Send(shown, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
  }
  // A menu's tip may have replaced it meanwhile: the next mouse event puts it back.
  bar->showMessage(QStringLiteral("创建新实验"));
  Send(shown, QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(bar->currentMessage().toStdString(), CVideoViewController::kPolygonHint);
  // The right press adds the third vertex and closes the polygon, which asks for its name at once.
  Send(shown, QEvent::MouseButtonPress, {100, 100}, Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(recorder.ids, (std::vector<unsigned>{WM_SHAPE_NAMED, WM_OUTLINE_DRAWN}));
  EXPECT_TRUE(bar->currentMessage().isEmpty());
  EXPECT_EQ(namer.shownWhileNaming, "");
}

}  // namespace
}  // namespace kestrova
