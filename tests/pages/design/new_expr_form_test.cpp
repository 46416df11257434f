// The design page as a widget, offscreen, on a context filled as the running
// program fills it: its layout with the Chinese texts, typing a name, an
// in-place edit of the grid reaching the design, and Open with Lock through
// its messages.
#include "pages/design/new_expr_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QRawFont>
#include <QTest>
#include <QTextEdit>

#include "pages/design/design_fixture.h"
#include "pages/shared/app_context.h"
#include "widgets/controls/grid_ctrl.h"
#include "widgets/controls/grid_in_place_edit.h"

namespace kestrova::test {
namespace {

// Text widths and glyph checks depend on the installed font, so a missing Chinese font is a fatal
// failure. It is raised during SetUp, and gtest then skips the test body.
void UseChineseFont() {
  const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
  ASSERT_FALSE(families.isEmpty()) << "no font covering Simplified Chinese is installed";
  QFont font = QApplication::font();
  font.setFamilies({families.contains("WenQuanYi Micro Hei") ? QString("WenQuanYi Micro Hei")
                                                             : families.first()});
  QApplication::setFont(font);
}

// Builds the page on a context that owns the manager, platform, design and experiment, while the
// prompt, acquisition tab and page item stay the fixture's and are lent as plain pointers.
class NewExprFormTest : public DesignTest {
 protected:
  void SetUp() override {
    DesignTest::SetUp();
    // The font has to be set before the form is built below, so that the widgets are created and
    // measured with it.
    UseChineseFont();
    context.m_pPrompt = &prompt;
    context.m_pTrackAnalyzeFormTab = &acquisition;
    context.m_pExperimentDesign = std::make_unique<CExperimentDesign>();
    context.m_pExperiment = std::make_unique<CExperiment>(experiment->GetId(), table.get());
    // Ownership moves from the fixture to the context here. Later code has to reach the manager
    // and the platform through the context, as the fixture's own pointers are empty.
    context.m_pTrackManager = std::move(manager);
    context.m_pPlatformSetting = std::move(platform);
    // The manager gets plain pointers to the platform and design that the context owns, so these
    // calls have to be repeated whenever either object is replaced.
    context.m_pTrackManager->SetPlatform(context.m_pPlatformSetting.get());
    context.m_pTrackManager->SetExperimentDesign(context.m_pExperimentDesign.get());
    form = std::make_unique<CNewExprForm>(context);
    page.SetWnd(form.get(), form.get());
    context.m_pNewExprFormTab = &page;
  }

  void TearDown() override {
    // The form goes first because it was built on the context. The manager then goes before the
    // design and platform it points to, and the base class tears down last.
    form.reset();
    context.m_pNewExprFormTab = nullptr;
    context.m_pTrackAnalyzeFormTab = nullptr;
    context.m_pPrompt = nullptr;
    context.m_pTrackManager.reset();
    context.m_pExperiment.reset();
    context.m_pExperimentDesign.reset();
    context.m_pPlatformSetting.reset();
    DesignTest::TearDown();
  }

  void ShowPage() {
    // A fixed size keeps the geometry checks repeatable. Twenty group rows and the header need 30
    // + 20 * 28 = 590 pixels, which must fit in the 720 of the window.
    form->resize(1280, 720);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(form->IsInitialised());
  }

  // Stores a design and opens the experiment as the shell does: the loaded
  // objects replace the experiment's, then the page hears of it.
  void OpenStoredExperiment() {
    experiment->SetName("旷场");
    ASSERT_TRUE(experiment->SaveName());
    experiment->SetDiscription("四组,每组雌雄各半");
    ASSERT_TRUE(experiment->SaveDiscription());
    CExperimentDesign saved;
    ASSERT_TRUE(saved.SetGroup(0, "对照组", 6, {"雄", "20"}));
    ASSERT_TRUE(saved.SetGroup(1, "给药组", 6, {"雌", "22"}));
    // Order 2 is left out on purpose. Row 0 of the grid is the header, so this group would be in
    // row 4 by its stored order, but loading closes the gap and it appears in row 3.
    ASSERT_TRUE(saved.SetGroup(3, "空白组", 4, {"", "21"}));
    ASSERT_TRUE(experiment->SaveAnimalInfo(saved));
    CExperimentResultTable::OpenedExperiment out;
    ASSERT_TRUE(table->OpenExperiment(experiment->GetId(), *store, *context.m_pTrackManager,
                                      context.m_pPlatformSetting.get(), out))
        << prompt.LastText();
    context.m_pTrackManager->SetPlatform(context.m_pPlatformSetting.get());
    // This assignment destroys the design the manager still points to, so the manager must get the
    // new one straight after, before the page is told anything.
    context.m_pExperimentDesign = std::move(out.design);
    context.m_pTrackManager->SetExperimentDesign(context.m_pExperimentDesign.get());
    context.m_pExperiment = std::move(out.experiment);
    // The mode is set just for the length of the message and goes back to none once the page has
    // answered.
    context.m_nExperimentMode = kExperimentOpened;
    EXPECT_EQ(SendToPage(context.m_pNewExprFormTab, WM_EXPERIMENT_OPENED), 1);
    context.m_nExperimentMode = kExperimentNone;
  }

  // Gives the middle of a cell in viewport coordinates, which is what the mouse events need.
  // EXPECT is used because ASSERT cannot be used in a function that returns a value.
  QPoint CellCentre(int row, int col) const {
    RECT rc;
    EXPECT_TRUE(form->Grid()->GetCellRect(row, col, &rc));
    return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }

  // Clicks the cell, types the text and ends the edit with Enter.
  void EditCell(int row, int col, const char* text) {
    CGridCtrl* grid = form->Grid();
    QWidget* vp = grid->viewport();
    const QPoint p = CellCentre(row, col);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(vp->mapToGlobal(p)),
                      Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), QPointF(vp->mapToGlobal(p)),
                        Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(vp, &release);
    ASSERT_EQ(grid->GetFocusCell(), (CellId{row, col}));
    // The first character goes to the grid, which opens the in-place edit, and the rest goes to
    // that edit. For "25" the grid gets "2" and the edit gets "5"; for "A" the edit gets just
    // Enter.
    QTest::keyClicks(grid, QString::fromUtf8(text).left(1));
    CGridInPlaceEdit* edit = grid->GetInPlaceEdit();
    ASSERT_TRUE(edit && !edit->IsClosed());
    QTest::keyClicks(edit, QString::fromUtf8(text).mid(1));
    QTest::keyClick(edit, Qt::Key_Return);
  }

  CAppContext context;
  std::unique_ptr<CNewExprForm> form;
  TVisualItem page{0, "实验设计"};
};

TEST_F(NewExprFormTest, OpenedDesignLaysOutWithItsChineseTextsUncut) {
  ShowPage();
  OpenStoredExperiment();
  EXPECT_EQ(form->NameEdit()->text(), QString::fromUtf8("旷场"));
  EXPECT_FALSE(form->NameEdit()->isEnabled());
  EXPECT_EQ(form->DescriptionEdit()->toPlainText(), QString::fromUtf8("四组,每组雌雄各半"));
  CGridCtrl* grid = form->Grid();
  // Integer division drops a partial row: a height of 639 would give 21 rows.
  EXPECT_EQ(grid->GetRowCount(), form->GridRect().height() / 30);
  EXPECT_EQ(grid->GetItemText(3, 1), "空白组");  // stored orders are renumbered
  EXPECT_EQ(grid->GetItemText(2, 3), "雌");
  const std::vector<MessageRecorder::Sent> named = {{WM_DESIGN_CHANGED, 0, "旷场"},
                                                    {WM_DESIGN_CHANGED, 0, "旷场"}};
  // The recorder is not cleared earlier in this test, so the comparison also shows that no other
  // message was sent before or during the opening.
  EXPECT_EQ(recorder.sent, named);

  // Every label holds its whole text in glyphs of the Chinese font.
  for (QLabel* label : {form->InfoTitle(), form->GroupTitle(), form->NameLabel()}) {
    const QFontMetrics fm(label->font());
    const QString text = label->text();
    EXPECT_LE(fm.horizontalAdvance(text), label->contentsRect().width()) << text.toStdString();
    EXPECT_LE(fm.height(), label->contentsRect().height()) << text.toStdString();
    const QRawFont raw = QRawFont::fromFont(label->font(), QFontDatabase::SimplifiedChinese);
    // A missing glyph drawn as a box could still pass the width check, so each character is looked
    // up in the font itself.
    for (QChar c : text) EXPECT_TRUE(raw.supportsCharacter(c)) << text.toStdString();
  }
  EXPECT_GE(form->NameEdit()->height(), form->NameEdit()->sizeHint().height());
  // Side by side, nothing overlapping.
  const QRect label = form->NameLabel()->geometry();
  const QRect edit = form->NameEdit()->geometry();
  const QRect description = form->DescriptionEdit()->geometry();
  const QRect gridRect = grid->geometry();
  EXPECT_FALSE(label.intersects(edit));
  EXPECT_FALSE(edit.intersects(description));
  EXPECT_FALSE(form->InfoTitle()->geometry().intersects(label));
  EXPECT_LT(description.right(), gridRect.left());
  EXPECT_LE(gridRect.right(), form->width());
  EXPECT_LE(gridRect.bottom(), form->height());
  // Headers and names fit their columns.
  const QFontMetrics cellMetrics(grid->font());
  for (int col = 0; col < grid->GetColumnCount(); ++col) {
    for (int row : {0, 1, 2, 4}) {
      const QString text = QString::fromStdString(grid->GetItemText(row, col));
      EXPECT_LT(cellMetrics.horizontalAdvance(text), grid->GetColumnWidth(col) - 4)
          << text.toStdString();
    }
  }
  // Rows end inside the grid: all 20 group rows are on screen.
  EXPECT_LE(30 + 20 * 28, gridRect.height());

  const QImage shot = form->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // Counts the pixels that differ from the background, sampled one pixel inside the top right
  // corner. A blank area gives 0, so this catches labels that are well placed but not painted.
  auto inkIn = [&](const QRect& r) {
    const QRgb background = shot.pixel(r.right() - 1, r.top() + 1);
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) ink += shot.pixel(x, y) != background;
    return ink;
  };
  EXPECT_GT(inkIn(form->InfoTitle()->geometry()), 50);
  EXPECT_GT(inkIn(label), 30);
  RECT header;
  ASSERT_TRUE(grid->GetCellRect(0, 1, &header));
  // Cell rectangles are relative to the viewport and the picture to the form, so the origin is
  // added. The inset of 2 pixels used below keeps the cell's border out of the count.
  const QPoint origin = grid->viewport()->mapTo(form.get(), QPoint(0, 0));
  EXPECT_GT(inkIn(QRect(origin + QPoint(header.left + 2, header.top + 2),
                        origin + QPoint(header.right - 2, header.bottom - 2))),
            30);

  // The lock reaches the page by its message; the opened names stay fixed.
  EXPECT_EQ(SendToPage(context.m_pNewExprFormTab, WM_EXPERIMENT_LOCKED), 1);
  EXPECT_FALSE(grid->IsCellEditable(1, 1));
  // The count column in the same row stays open, so the lock message does not freeze the whole
  // grid.
  EXPECT_TRUE(grid->IsCellEditable(1, 2));
}

TEST_F(NewExprFormTest, TypedNameAndGridEditReachTheDesignAndTheRow) {
  ShowPage();
  EXPECT_FALSE(form->Grid()->IsEditable());
  // The keys arrive one by one: "a" and "ab" are accepted and stored without Enter, then the slash
  // brings the message and leaves "ab" stored.
  QTest::keyClicks(form->NameEdit(), "ab/");
  EXPECT_EQ(prompt.LastText(), "实验名不能包含下列任何字符 /:*?<>|");
  EXPECT_EQ(StoredColumn("Name"), "ab");
  QTest::keyClick(form->NameEdit(), Qt::Key_Backspace);
  EXPECT_EQ(context.m_pExperiment->GetName(), "ab");
  EXPECT_TRUE(form->Grid()->IsEditable());

  EXPECT_EQ(SendToPage(context.m_pNewExprFormTab, WM_ANIMAL_FIELDS_CHANGED), 1);
  ASSERT_EQ(form->Grid()->GetColumnCount(), 5);
  // Emptied so that the count below covers the three cell edits alone, one message for each.
  recorder.sent.clear();
  EditCell(1, 1, "A");
  EditCell(1, 2, "3");
  EditCell(1, 4, "25");
  // The gap before the comma is column 3, which was not edited; 25 comes from column 4.
  EXPECT_EQ(DescribeDesign(*context.m_pExperimentDesign), "1:A:3:,25");
  EXPECT_EQ(StoredDesign(), "A:3:,25");
  EXPECT_EQ(recorder.sent.size(), 3u);

  // Delete empties the name cell without a commit; the next edit of the row
  // gets the stored name back and keeps the group.
  const QPoint name = CellCentre(1, 1);
  QTest::mouseClick(form->Grid()->viewport(), Qt::LeftButton, {}, name);
  ASSERT_EQ(form->Grid()->GetFocusCell(), (CellId{1, 1}));
  QTest::keyClick(form->Grid(), Qt::Key_Delete);
  EXPECT_EQ(form->Grid()->GetItemText(1, 1), "");
  EXPECT_EQ(recorder.sent.size(), 3u);
  EditCell(1, 4, "30");
  EXPECT_EQ(form->Grid()->GetItemText(1, 1), "A");
  // The typed 30 is dropped too. The edit only brings the row back to its stored state, so a new
  // value would have to be typed again.
  EXPECT_EQ(form->Grid()->GetItemText(1, 4), "25");
  EXPECT_EQ(StoredDesign(), "A:3:,25");

  // A second row taking the first one's name is emptied again.
  prompt.Clear();
  // The name already belongs to row 1, so the edit ends with a message and the cell goes back to
  // empty.
  EditCell(2, 1, "A");
  EXPECT_EQ(prompt.LastText(), "不能创建两个同名的动物分组");
  EXPECT_EQ(form->Grid()->GetItemText(2, 1), "");

  // Inserting text changes the document as typing does, and the description is stored from that
  // change without a further step.
  form->DescriptionEdit()->insertPlainText(QString::fromUtf8("说明"));
  EXPECT_EQ(StoredColumn("Discription"), "说明");
}

}  // namespace
}  // namespace kestrova::test
