// The page widget itself, offscreen: its layout with the Chinese texts, the
// settings tree it builds for a platform, and its timers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTreeWidgetItem>
#include <cstdlib>

#include "core/model/event_option.h"
#include "core/model/rect_shape.h"
#include "pages/workbench/expr_platform.h"
#include "pages/workbench/settings_page.h"
#include "pages/workbench/workbench_fixture.h"
#include "support/synthetic_video.h"
#include "widgets/controls/hover_button.h"
#include "widgets/view/my_video_display_window.h"

namespace kestrova::test {
namespace {

// A label that is also the name interface, so a test can read with text() the name that the
// workbench passed to it.
class CNamePage : public QLabel, public IPlatformNamePage {
 public:
  explicit CNamePage(QWidget* parent) : QLabel(parent) {}
  void ShowPlatformName(const std::string& name) override { setText(QString::fromStdString(name)); }
};

// Each test gets a shown page of 1280x720 over a platform whose video is a clip of 30 frames,
// written in SetUp. The platform is put in context before the page is built; the tests send
// WM_EXPERIMENT_OPENED when they want its tree.
class ExprPlatformTest : public WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    // As start-up does: a family that declares Simplified Chinese.
    for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
      // The first family found is the fallback, and a WenQuanYi one replaces it wherever it comes
      // in the list.
      if (family.contains("WenQuanYi") || cjkFamily.isEmpty()) cjkFamily = family;
    }
    // Set before the page is built, so that its labels are created with this font.
    if (!cjkFamily.isEmpty()) QApplication::setFont(QFont(cjkFamily));
    SceneSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.frames = 30;
    clip = (dir.path() / "arena.avi").string();
    // A failure here skips the test body, but TearDown still runs; page is then null and its reset
    // does nothing.
    ASSERT_TRUE(WriteClip(clip, spec, nullptr));
    context.m_pPlatformSetting = std::make_unique<CPlatformSetting>();
    context.m_pPlatformSetting->SetName("水迷宫一号");
    context.m_pPlatformSetting->VideoSourceType = 1;
    context.m_pPlatformSetting->SetVideoFilePath(clip);
    context.m_pPlatformSetting->Arithmetic = 0;
    context.m_pPlatformSetting->LowThreshold = 0;
    context.m_pPlatformSetting->HighThreshold = 100;
    // Lies 20 pixels inside the 640x480 frame on each side. Its name, 外框, is the one that the
    // trigger of the first test refers to.
    CShapeRef outline(new CRectShape(RGB(255, 0, 0), 20, 20, 620, 460));
    outline->SetName("外框");
    context.m_pPlatformSetting->SetOutline(outline);
    page = std::make_unique<CExprPlatform>(context);
    // Registers a function instead of a widget, so CNamePage is made with the parent that the page
    // passes in.
    page->RegisterPage(SettingsNode::Root,
                       [](QWidget* parent) { return std::make_unique<CNamePage>(parent); });
    page->resize(1280, 720);
    page->show();
  }
  void TearDown() override {
    // The page was built on the base fixture's context, so it goes before the base is taken down.
    page.reset();
    WorkbenchTest::TearDown();
  }

  QString cjkFamily;
  std::string clip;
  std::unique_ptr<CExprPlatform> page;
};

TEST_F(ExprPlatformTest, BuildsTheTreeAndPlaysThePlatformsFile) {
  // The field and the trigger come before the message, because the tree built on it must already
  // hold them.
  context.m_pPlatformSetting->AddAnimalField("体重", 0, "g", "");
  context.m_pPlatformSetting->SetTrigger(std::make_unique<CEventOption>("到达", "外框", 3));
  page->OnMessage(WM_EXPERIMENT_OPENED, 0, 0);
  CSettingsTree* tree = page->Tree();
  ASSERT_NE(tree->Root(), nullptr);
  EXPECT_EQ(tree->Root()->text(0).toStdString(), "水迷宫一号");
  EXPECT_EQ(tree->Root()->childCount(), 11);
  EXPECT_EQ(tree->Node(SettingsNode::Detection)->childCount(), 4);
  EXPECT_EQ(tree->Node(SettingsNode::Analysis), tree->Root()->child(10));
  EXPECT_EQ(page->Preview().GetVideoMode(), CPlatformPreview::kFile);
  EXPECT_TRUE(page->Timer(0).isActive());
  EXPECT_EQ(page->Timer(0).interval(), 40);
  EXPECT_EQ(page->View()->Controller().ImageZones().GetCount(), 1);
  auto* rootPage = dynamic_cast<CNamePage*>(page->ShownPage());
  ASSERT_NE(rootPage, nullptr);
  EXPECT_TRUE(rootPage->isVisible());
  EXPECT_EQ(tree->Node(SettingsNode::AnimalFields)->child(0)->text(0).toStdString(), "体重");
  EXPECT_EQ(tree->Node(SettingsNode::Trigger)->child(0)->text(0).toStdString(), "到达");
  // A new experiment's design page learns of the platform's fields.
  const std::vector<SentMessage> expected = {{"design", WM_ANIMAL_FIELDS_CHANGED, 0, 0},
                                             {"results", WM_DESIGN_LISTS_CHANGED, -1, 0}};
  // The whole list is compared, so an additional message or another order fails as well.
  EXPECT_EQ(sent, expected);

  // Ticks by hand: the test runs no event loop, so timer 0 adds none and the count is exactly 10,
  // well within the clip's 30 frames.
  for (int i = 0; i < 10; ++i) page->Preview().OnTimer(0);
  EXPECT_EQ(page->Preview().GetDetectedFrames(), 10);

  // Going to tab 2 must stop the timer, and coming back to tab 1 must start it again with the same
  // 40 ms.
  page->OnMessage(WM_TAB_CLICKED, 0, 2);
  EXPECT_FALSE(page->Timer(0).isActive());
  page->OnMessage(WM_TAB_CLICKED, 0, 1);
  EXPECT_TRUE(page->Timer(0).isActive());
  EXPECT_EQ(page->Timer(0).interval(), 40);

  page->SetRootName("水迷宫二号");
  EXPECT_EQ(tree->Root()->text(0).toStdString(), "水迷宫二号");
  EXPECT_EQ(rootPage->text().toStdString(), "水迷宫二号");
}

TEST_F(ExprPlatformTest, WithoutAPlatformThePageAreaShowsThePlatformDescription) {
  // The platform is already in context, but no WM_EXPERIMENT_OPENED has been sent, so the page
  // still shows its description.
  auto* description = dynamic_cast<CSettingsPage*>(page->DescriptionPage());
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->TemplateId(), 157);
  EXPECT_EQ(page->ShownPage(), description);
  EXPECT_TRUE(description->isVisible());
  EXPECT_TRUE(page->rect().contains(description->geometry()));
}

TEST_F(ExprPlatformTest, ButtonsCarryTheirTooltipsAndStartDisabledUntilUsable) {
  EXPECT_EQ(page->Button(1013)->toolTip().toStdString(), "加载平台");
  EXPECT_EQ(page->Button(1037)->toolTip().toStdString(), "手动切换老鼠头尾");
  EXPECT_EQ(page->Button(1031)->toolTip().toStdString(), "九宫格");
  // The messages below enable 1037 and then 1030 of these six, and the lock takes 1030 away again.
  for (int id : {1030, 1031, 1032, 1035, 1037, 1029}) EXPECT_FALSE(page->Button(id)->isEnabled());
  EXPECT_TRUE(page->Button(1017)->isEnabled());
  page->OnMessage(WM_EXPERIMENT_OPENED, 0, 0);
  page->OnMessage(WM_DETECT_POSITION_CHANGED, 0, 1);
  EXPECT_TRUE(page->Button(1037)->isEnabled());
  page->OnMessage(WM_OUTLINE_DRAWN, 0, 2);
  EXPECT_TRUE(page->Button(1030)->isEnabled());
  page->OnMessage(WM_EXPERIMENT_LOCKED, 0, 0);
  EXPECT_FALSE(page->Button(1030)->isEnabled());
  EXPECT_TRUE(page->View()->Controller().IsLocked());
}

TEST_F(ExprPlatformTest, LaysOutWithoutOverlapAndDrawsItsChineseTexts) {
  page->OnMessage(WM_EXPERIMENT_OPENED, 0, 0);
  // Three ticks give the view a frame, so that the picture taken below has something at the view's
  // centre.
  for (int i = 0; i < 3; ++i) page->Preview().OnTimer(0);
  QApplication::processEvents();
  const QRect client = page->rect();
  std::vector<QWidget*> parts = {page->Tree(), page->View(), page->ShownPage()};
  for (int id : {1013, 1014, 1017, 1018, 1019, 1022, 1026, 1025, 1027, 1036, 1028, 1030, 1031, 1032,
                 1035, 1029, 1037, 1023})
    parts.push_back(page->Button(id));
  // The disabled blanks run each row of buttons on to its part's right edge.
  for (int id : {1019, 1023}) {
    ASSERT_NE(page->Button(id), nullptr) << id;
    EXPECT_FALSE(page->Button(id)->isEnabled()) << id;
    EXPECT_TRUE(page->Button(id)->toolTip().isEmpty()) << id;
    EXPECT_GT(page->Button(id)->width(), 0) << id;
  }
  // right() is the last pixel inside a QRect, so + 2 leaves a gap of one pixel between the
  // buttons.
  EXPECT_EQ(page->Button(1019)->geometry().left(), page->Button(1018)->geometry().right() + 2);
  EXPECT_EQ(page->Button(1019)->geometry().right(), page->Tree()->geometry().right());
  EXPECT_EQ(page->Button(1023)->geometry().left(), page->Button(1037)->geometry().right() + 2);
  EXPECT_EQ(page->Button(1023)->geometry().right(), client.right());
  for (QLabel* label : page->findChildren<QLabel*>()) {
    // Only the page's direct children have their geometry in its coordinates. The shown page is a
    // label too and is already in parts; added twice, it would overlap itself.
    if (label->parentWidget() == page.get() && label->isVisible() && label != page->ShownPage())
      parts.push_back(label);
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(client.contains(parts[i]->geometry())) << parts[i]->metaObject()->className();
    for (std::size_t j = i + 1; j < parts.size(); ++j)
      EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
          << parts[i]->metaObject()->className() << " / " << parts[j]->metaObject()->className();
  }
  // Every title fits its text in a font that has the glyphs.
  int titles = 0;
  for (QLabel* label : page->findChildren<QLabel*>()) {
    const QString text = label->text();
    if (text != "实验平台" && text != "视频" && text != "设置") continue;
    ++titles;
    const QFontMetrics metrics(label->font());
    for (QChar c : text) EXPECT_TRUE(metrics.inFont(c)) << text.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(text), label->width());
    EXPECT_LE(metrics.height(), label->height());
  }
  // Without this count, a page that lacked the titles would pass the loop with nothing checked.
  EXPECT_EQ(titles, 3);

  const QImage shot = page->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // The arena background shows to the right of the view, the frame inside it.
  const QPoint view = page->View()->geometry().center();
  // QColor(156, 237, 232) is the background: the centre of the view must not have it, and the
  // point 5 pixels in from the right and bottom edges must.
  EXPECT_NE(shot.pixelColor(view), QColor(156, 237, 232));
  EXPECT_EQ(shot.pixelColor(page->width() - 5, page->height() - 5), QColor(156, 237, 232));
  if (const char* out = std::getenv("KESTROVA_SHOT_DIR"))
    shot.save(QString::fromUtf8(out) + "/workbench.png");
}

}  // namespace
}  // namespace kestrova::test
