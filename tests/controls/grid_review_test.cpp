// Second look at the grid: edits that outlive their cell, owners that delete
// the grid while a key ends an edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <memory>
#include <vector>

#include "controls/grid_ctrl.h"
#include "controls/grid_in_place_edit.h"

namespace kestrova {
namespace {

struct Owner : IMessageTarget {
  std::vector<GridCellEdit> edits;
  std::function<void(const GridCellEdit&)> onEdit;
  LRESULT OnMessage(unsigned, WPARAM, LPARAM lParam) override {
    const auto* e = reinterpret_cast<const GridCellEdit*>(lParam);
    edits.push_back(*e);
    if (onEdit) onEdit(*e);
    return 1;
  }
};

class GridReviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid = std::make_unique<CGridCtrl>();
    grid->resize(400, 300);
    grid->SetRowCount(6);
    grid->SetColumnCount(4);
    for (int r = 0; r < 6; ++r) grid->SetRowHeight(r, 20);
    for (int c = 0; c < 4; ++c) grid->SetColumnWidth(c, 60);
    grid->SetOwner(&owner);
    grid->SetNotifyHook([this](int code, int row, int col) {
      notes.push_back({code, row, col});
      return 0;
    });
    grid->show();
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
  }
  void Click(int r, int c) {
    const QPoint p(c * 60 + 30, r * 20 + 10);
    QWidget* vp = grid->viewport();
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(p), QPointF(vp->mapToGlobal(p)),
                     Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(p), QPointF(vp->mapToGlobal(p)),
                   Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(vp, &up);
  }
  CGridInPlaceEdit* OpenEdit() const {
    CGridInPlaceEdit* e = grid ? grid->GetInPlaceEdit() : nullptr;
    return e && !e->IsClosed() ? e : nullptr;
  }

  std::unique_ptr<CGridCtrl> grid;
  Owner owner;
  std::vector<std::tuple<int, int, int>> notes;
};

// The table shrinks while a cell of a removed row is being edited: the edit
// has no cell left to keep its text, so the owner must not hear of a row that
// is no longer there.
TEST_F(GridReviewTest, EditOfARemovedRowReportsNothing) {
  Click(5, 1);
  QTest::keyClicks(grid.get(), QStringLiteral("q"));
  ASSERT_NE(OpenEdit(), nullptr);
  grid->SetRowCount(3);
  notes.clear();
  OpenEdit()->EndEdit();
  EXPECT_TRUE(owner.edits.empty());
  for (const auto& [code, row, col] : notes) EXPECT_LT(row, grid->GetRowCount()) << code;
}

// Keys that end an edit go through the focus change; the owner deleting the
// grid in its handler must leave nothing touching the dead widgets.
TEST_F(GridReviewTest, OwnerDeletingTheGridWhenAKeyEndsTheEdit) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Down}) {
    SCOPED_TRACE(key);
    SetUp();
    owner.edits.clear();
    owner.onEdit = [this](const GridCellEdit&) { grid.reset(); };
    Click(1, 1);
    QTest::keyClicks(grid.get(), QStringLiteral("q"));
    ASSERT_NE(OpenEdit(), nullptr);
    QTest::keyClick(OpenEdit(), key);
    EXPECT_EQ(grid, nullptr);
    EXPECT_EQ(owner.edits.size(), 1u);
    owner.onEdit = nullptr;
  }
}

// The same for the ends that come from outside the edit: a click on another
// cell, the mouse wheel, the focus going to another control of the page.
TEST_F(GridReviewTest, OwnerDeletingTheGridWhenTheEditLosesTheFocus) {
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    QWidget page;
    page.resize(500, 400);
    QLineEdit* other = new QLineEdit(&page);
    other->move(0, 350);
    QPointer<CGridCtrl> g = new CGridCtrl(40, 4, 0, 0, &page);
    g->resize(400, 300);
    for (int r = 0; r < 40; ++r) g->SetRowHeight(r, 20);
    for (int c = 0; c < 4; ++c) g->SetColumnWidth(c, 60);
    Owner pageOwner;
    pageOwner.onEdit = [&g](const GridCellEdit&) { delete g.data(); };
    g->SetOwner(&pageOwner);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    QWidget* vp = g->viewport();
    auto press = [vp](QPoint p) {
      QMouseEvent down(QEvent::MouseButtonPress, QPointF(p), QPointF(vp->mapToGlobal(p)),
                       Qt::LeftButton, Qt::LeftButton, {});
      QApplication::sendEvent(vp, &down);
      QMouseEvent up(QEvent::MouseButtonRelease, QPointF(p), QPointF(vp->mapToGlobal(p)),
                     Qt::LeftButton, Qt::NoButton, {});
      QApplication::sendEvent(vp, &up);
    };
    press(QPoint(90, 30));
    QTest::keyClicks(g.data(), QStringLiteral("q"));
    ASSERT_NE(g->GetInPlaceEdit(), nullptr);
    if (how == 0) {
      const QPoint p(3 * 60 + 30, 4 * 20 + 10);
      QMouseEvent down(QEvent::MouseButtonPress, QPointF(p), QPointF(vp->mapToGlobal(p)),
                       Qt::LeftButton, Qt::LeftButton, {});
      QApplication::sendEvent(vp, &down);
    } else if (how == 1) {
      const QPoint p(30, 30);
      QWheelEvent wheel(QPointF(p), QPointF(vp->mapToGlobal(p)), QPoint(), QPoint(0, -120),
                        Qt::NoButton, {}, Qt::NoScrollPhase, false);
      QApplication::sendEvent(vp, &wheel);
    } else {
      other->setFocus();
    }
    EXPECT_TRUE(g.isNull());
    EXPECT_EQ(pageOwner.edits.size(), 1u);
  }
}

}  // namespace
}  // namespace kestrova
