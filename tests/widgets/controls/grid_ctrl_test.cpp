#include "widgets/controls/grid_ctrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <map>
#include <vector>

#include "support/invariants.h"
#include "widgets/controls/grid_cell_decimal.h"
#include "widgets/controls/grid_cell_numeric.h"
#include "widgets/controls/grid_in_place_edit.h"
#include "widgets/controls/grid_title_tip.h"

namespace kestrova {
namespace {

// Records WM_GRID_CELL_EDITED as the design page would receive it.
struct Owner : IMessageTarget {
  std::vector<GridCellEdit> edits;
  std::function<void(const GridCellEdit&)> onEdit;
  LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) override {
    EXPECT_EQ(id, WM_GRID_CELL_EDITED);
    EXPECT_EQ(wParam, 0u);
    const auto* e = reinterpret_cast<const GridCellEdit*>(lParam);
    edits.push_back(*e);
    if (onEdit) onEdit(*e);
    return 1;
  }
};

// A drag that does not run a platform drag loop: it reports what a target did.
class TestGrid : public CGridCtrl {
 public:
  using CGridCtrl::CGridCtrl;
  std::function<DropEffect(const QMimeData&)> dragResult;
  std::vector<QString> dragged;
  int modeDuringDrag = -1;

 protected:
  DropEffect ExecDrag(std::unique_ptr<QMimeData> data) override {
    modeDuringDrag = GetMouseMode();
    dragged.push_back(data->text());
    return dragResult ? dragResult(*data) : DropEffect::None;
  }
};

constexpr int kRows = 6, kCols = 4, kRowH = 20, kColW = 60;

// A shown, active 6 x 4 grid of 60 x 20 cells reading "rc", with an owner
// that records the cell-edited messages and answers notifications by table.
class GridCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid = std::make_unique<TestGrid>();
    grid->resize(400, 300);
    grid->SetRowCount(kRows);
    grid->SetColumnCount(kCols);
    for (int r = 0; r < kRows; ++r) grid->SetRowHeight(r, kRowH);
    for (int c = 0; c < kCols; ++c) grid->SetColumnWidth(c, kColW);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) grid->SetItemText(r, c, Text(r, c));
    grid->AllowDragAndDrop(true);
    grid->SetOwner(&owner);
    grid->SetNotifyHook([this](int code, int row, int col) {
      notes.push_back({code, row, col});
      auto it = answers.find({code, row, col});
      return it == answers.end() ? 0 : it->second;
    });
    grid->show();
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
  }
  void TearDown() override {
    CheckModel();
    grid.reset();
  }
  // After every event a test sends: the table stays sound whatever the call
  // order the event set off.
  void CheckModel() const {
    if (!grid) return;
    EXPECT_TRUE(Sound(grid->Model()));
  }

  static std::string Text(int r, int c) { return std::to_string(r) + std::to_string(c); }
  QWidget* vp() const { return grid->viewport(); }
  static QPoint Centre(int r, int c) {
    return QPoint(c * kColW + kColW / 2, r * kRowH + kRowH / 2);
  }

  void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers mods = {}) {
    QMouseEvent e(type, QPointF(p), QPointF(vp()->mapToGlobal(p)), button, buttons, mods);
    QApplication::sendEvent(vp(), &e);
    CheckModel();
  }
  void Click(int r, int c, Qt::KeyboardModifiers mods = {}) {
    Mouse(QEvent::MouseButtonPress, Centre(r, c), Qt::LeftButton, Qt::LeftButton, mods);
    Mouse(QEvent::MouseButtonRelease, Centre(r, c), Qt::LeftButton, Qt::NoButton, mods);
  }
  void DoubleClick(int r, int c) {
    Click(r, c);
    Mouse(QEvent::MouseButtonDblClick, Centre(r, c), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Centre(r, c), Qt::LeftButton, Qt::NoButton);
  }
  // Keys go where the keyboard focus is: the open edit, else the grid.
  QWidget* KeyTarget() const {
    CGridInPlaceEdit* e = grid->GetInPlaceEdit();
    return e && !e->IsClosed() ? static_cast<QWidget*>(e) : grid.get();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(KeyTarget(), key, mods);
    CheckModel();
  }
  void Type(const char* s) {
    QTest::keyClicks(KeyTarget(), QString::fromUtf8(s));
    CheckModel();
  }
  CGridInPlaceEdit* OpenEdit() const {
    CGridInPlaceEdit* e = grid->GetInPlaceEdit();
    return e && !e->IsClosed() ? e : nullptr;
  }
  int Count(int code) const {
    int n = 0;
    for (const auto& t : notes) n += std::get<0>(t) == code;
    return n;
  }

  std::unique_ptr<TestGrid> grid;
  Owner owner;
  std::vector<std::tuple<int, int, int>> notes;
  std::map<std::tuple<int, int, int>, int> answers;
};

// ---- editing ------------------------------------------------------------------

enum class Start { Mouse, Key };
enum class End { Enter, Tab, ShiftTab, Down, CtrlDown, Esc, ClickElsewhere, Scroll };

struct EditCase {
  const char* name;
  Start start;
  End end;
  bool change;
  int messages;
  CellId focusAfter;
  bool nextOpen;   // a new edit opened on the focus cell with its text selected
  bool stillOpen;  // the same edit is still open (the arrow stayed inside)
};

// Starting on (2, 1): by mouse (click on the focus cell), typing nothing or "z";
// by key, typing "7" on a cell that reads "21" (changed) or "21" itself.
TEST_F(GridCtrlTest, EndOfEditMatrix) {
  const EditCase cases[] = {
      {"mouse enter changed", Start::Mouse, End::Enter, true, 1, {2, 1}, false, false},
      {"mouse enter same", Start::Mouse, End::Enter, false, 0, {2, 1}, false, false},
      {"key enter changed", Start::Key, End::Enter, true, 1, {2, 1}, false, false},
      {"key enter same", Start::Key, End::Enter, false, 0, {2, 1}, false, false},
      {"mouse tab changed", Start::Mouse, End::Tab, true, 1, {2, 2}, true, false},
      {"key tab same", Start::Key, End::Tab, false, 0, {2, 2}, true, false},
      {"key shift-tab changed", Start::Key, End::ShiftTab, true, 1, {2, 0}, true, false},
      {"mouse shift-tab same", Start::Mouse, End::ShiftTab, false, 0, {2, 0}, true, false},
      {"mouse down stays", Start::Mouse, End::Down, true, 0, {2, 1}, false, true},
      {"key down changed", Start::Key, End::Down, true, 1, {3, 1}, true, false},
      {"key down same", Start::Key, End::Down, false, 0, {3, 1}, true, false},
      {"mouse ctrl-down changed", Start::Mouse, End::CtrlDown, true, 1, {3, 1}, true, false},
      {"mouse ctrl-down same", Start::Mouse, End::CtrlDown, false, 0, {3, 1}, true, false},
      {"mouse esc changed", Start::Mouse, End::Esc, true, 0, {2, 1}, false, false},
      {"key esc changed", Start::Key, End::Esc, true, 0, {2, 1}, false, false},
      {"click elsewhere changed", Start::Key, End::ClickElsewhere, true, 1, {4, 3}, false, false},
      {"click elsewhere same", Start::Mouse, End::ClickElsewhere, false, 0, {4, 3}, false, false},
      {"scroll changed", Start::Mouse, End::Scroll, true, 1, {2, 1}, false, false},
      {"scroll same", Start::Key, End::Scroll, false, 0, {2, 1}, false, false},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    grid->SetRowCount(40);  // room to scroll
    Click(2, 1);
    ASSERT_EQ(grid->GetFocusCell(), (CellId{2, 1}));
    std::string typed;
    if (c.start == Start::Mouse) {
      Click(2, 1);
      ASSERT_NE(OpenEdit(), nullptr);
      // The text selected, so typing replaces it as in a spreadsheet.
      EXPECT_EQ(OpenEdit()->selectedText(), QStringLiteral("21"));
      if (c.change) Type("z");
      typed = c.change ? "z" : "21";
    } else {
      if (c.change) {
        Type("7");
        typed = "7";
      } else {
        Type("2");
        Type("1");
        typed = "21";
      }
      ASSERT_NE(OpenEdit(), nullptr);
    }
    CGridInPlaceEdit* first = OpenEdit();
    ASSERT_EQ(first->text().toStdString(), typed);

    switch (c.end) {
      case End::Enter:
        Key(Qt::Key_Return);
        break;
      case End::Tab:
        Key(Qt::Key_Tab);
        break;
      case End::ShiftTab:
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        break;
      case End::Down:
        Key(Qt::Key_Down);
        break;
      case End::CtrlDown:
        Key(Qt::Key_Down, Qt::ControlModifier);
        break;
      case End::Esc:
        Key(Qt::Key_Escape);
        break;
      case End::ClickElsewhere:
        Mouse(QEvent::MouseButtonPress, Centre(4, 3), Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, Centre(4, 3), Qt::LeftButton, Qt::NoButton);
        break;
      case End::Scroll:
        grid->OnVScroll(CGridGeometry::ScrollCode::LineDown);
        break;
    }

    ASSERT_EQ(static_cast<int>(owner.edits.size()), c.messages);
    if (c.messages) {
      EXPECT_EQ(owner.edits[0].row, 2);
      EXPECT_EQ(owner.edits[0].column, 1);
      EXPECT_EQ(owner.edits[0].text, typed);
    }
    const bool kept = c.messages > 0 || c.stillOpen;
    EXPECT_EQ(grid->GetItemText(2, 1), kept && c.change && !c.stillOpen ? typed : "21");
    EXPECT_EQ(grid->GetFocusCell(), c.focusAfter);
    if (c.stillOpen) {
      EXPECT_EQ(OpenEdit(), first);
    } else if (c.nextOpen) {
      ASSERT_NE(OpenEdit(), nullptr);
      EXPECT_NE(OpenEdit(), first);
      EXPECT_EQ(OpenEdit()->Row(), c.focusAfter.row);
      EXPECT_EQ(OpenEdit()->Column(), c.focusAfter.col);
      EXPECT_EQ(OpenEdit()->selectedText().toStdString(),
                grid->GetItemText(c.focusAfter.row, c.focusAfter.col));
    } else {
      EXPECT_EQ(OpenEdit(), nullptr);
    }
    EXPECT_FALSE(grid->GetCell(2, 1)->IsEditing() && !c.stillOpen);
    TearDown();
    owner.edits.clear();
    notes.clear();
  }
}

TEST_F(GridCtrlTest, VetoesAtTheStartAndAtTheEnd) {
  Click(1, 1);
  answers[{GVN_BEGINLABELEDIT, 1, 1}] = -1;
  Type("x");
  EXPECT_EQ(OpenEdit(), nullptr);
  EXPECT_EQ(grid->GetItemText(1, 1), "11");

  answers.clear();
  answers[{GVN_ENDLABELEDIT, 1, 1}] = -1;
  Type("x");
  ASSERT_NE(OpenEdit(), nullptr);
  Key(Qt::Key_Return);
  EXPECT_EQ(grid->GetItemText(1, 1), "11");  // old text back
  ASSERT_EQ(owner.edits.size(), 1u);         // yet the owner hears of the refused text
  EXPECT_EQ(owner.edits[0].text, "x");
}

TEST_F(GridCtrlTest, NothingEditsWhileTheGridIsNotEditableOrTheCellReadOnly) {
  grid->AllowEditing(false);
  Click(1, 1);
  Click(1, 1);
  Type("x");
  Key(Qt::Key_F2);
  DoubleClick(1, 2);
  EXPECT_EQ(OpenEdit(), nullptr);
  EXPECT_EQ(Count(GVN_BEGINLABELEDIT), 0);
  grid->AllowEditing(true);
  grid->SetItemState(3, 3, GVIS_READONLY);
  Click(3, 3);
  Type("x");
  EXPECT_EQ(OpenEdit(), nullptr);
}

// '!' shares its code with Page Up and '(' with the down arrow: as typed
// characters they must replace the text, not select it and vanish.
TEST_F(GridCtrlTest, TypedPunctuationStartsAnEditWithThatCharacter) {
  Click(1, 1);
  for (const char* ch : {"!", "(", "%", "'"}) {
    SCOPED_TRACE(ch);
    Type(ch);
    ASSERT_NE(OpenEdit(), nullptr);
    EXPECT_EQ(OpenEdit()->text().toStdString(), ch);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->GetItemText(1, 1), ch);
    EXPECT_EQ(grid->GetFocusCell(), (CellId{1, 1}));
  }
}

TEST_F(GridCtrlTest, NumericCellsTakeDigitsOnly) {
  ASSERT_TRUE(grid->SetCellType<CGridCellNumeric>(1, 2));
  Click(1, 2);
  Type("a");  // refused with a word: the old text stays, selected
  ASSERT_NE(OpenEdit(), nullptr);
  EXPECT_EQ(OpenEdit()->text(), QStringLiteral("12"));
  EXPECT_EQ(OpenEdit()->selectedText(), QStringLiteral("12"));
  EXPECT_EQ(OpenEdit()->RefusalText().toStdString(), "此处只能输入整数");
  Type("3.");  // the point of an integral cell is refused, not dropped silently
  EXPECT_EQ(OpenEdit()->text(), QStringLiteral("3"));
  Key(Qt::Key_Escape);
  Type("1");
  Type("x2");
  Key(Qt::Key_Return);
  EXPECT_EQ(grid->GetItemText(1, 2), "12");
  EXPECT_TRUE(owner.edits.empty());  // "12" again: nothing changed
  Type("3");
  Type("4");
  Key(Qt::Key_Tab);
  EXPECT_EQ(grid->GetItemText(1, 2), "34");
  ASSERT_EQ(owner.edits.size(), 1u);
}

// A decimal cell keeps the point (a digits-only edit made 25.3 into 253), and
// typing into the selected cell replaces its text (253 and 250 made 253250).
TEST_F(GridCtrlTest, DecimalCellsKeepThePointAndTypingReplacesTheSelectedText) {
  ASSERT_TRUE(grid->SetCellType<CGridCellDecimal>(1, 2));
  Click(1, 2);
  Type("25.3");
  EXPECT_TRUE(OpenEdit()->RefusalText().isEmpty());
  Type(".a");  // a second point and a letter are refused with a word
  EXPECT_EQ(OpenEdit()->text(), QStringLiteral("25.3"));
  EXPECT_EQ(OpenEdit()->RefusalText().toStdString(), "此处只能输入数字,例如 25.3");
  Key(Qt::Key_Return);
  EXPECT_EQ(grid->GetItemText(1, 2), "25.3");
  Click(1, 2);  // the selected cell again: its text is selected
  Type("250");
  Key(Qt::Key_Return);
  EXPECT_EQ(grid->GetItemText(1, 2), "250");
  Type("-");
  Type("0.5");
  Key(Qt::Key_Return);
  EXPECT_EQ(grid->GetItemText(1, 2), "-0.5");
  ASSERT_EQ(owner.edits.size(), 3u);
  EXPECT_EQ(owner.edits[1].text, "250");
  // A double click on another cell amends it: the caret goes to the end.
  Click(2, 2);
  DoubleClick(1, 2);
  ASSERT_NE(OpenEdit(), nullptr);
  EXPECT_EQ(OpenEdit()->cursorPosition(), 4);
  Type("1");
  Key(Qt::Key_Return);
  EXPECT_EQ(grid->GetItemText(1, 2), "-0.51");
}

TEST_F(GridCtrlTest, DoubleClickStartsAMouseEditWhereArrowsStayInside) {
  DoubleClick(3, 2);
  ASSERT_NE(OpenEdit(), nullptr);
  EXPECT_EQ(OpenEdit()->Row(), 3);
  EXPECT_FALSE(OpenEdit()->ExitsOnArrows());
  EXPECT_EQ(Count(NM_DBLCLK), 1);
}

// Deleting the grid under an open edit takes the edit with it, unreported.
TEST_F(GridCtrlTest, DeletingTheGridWithAnOpenEditReportsNothing) {
  Click(1, 1);
  Type("q");
  QPointer<CGridInPlaceEdit> edit(OpenEdit());
  ASSERT_NE(edit, nullptr);
  grid.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(edit, nullptr);
  EXPECT_TRUE(owner.edits.empty());
}

// Home and End move the caret of an edit opened by typing; arrows and pages
// end it, storing the text, and move on.
TEST_F(GridCtrlTest, TypedEditKeepsHomeAndEndButEndsOnArrowsAndPages) {
  struct Case {
    Qt::Key key;
    bool ends;
    CellId focus;  // row -1: not checked
  };
  for (const Case& c : {Case{Qt::Key_Home, false, {2, 1}}, Case{Qt::Key_End, false, {2, 1}},
                        Case{Qt::Key_Right, true, {2, 2}}, Case{Qt::Key_Up, true, {1, 1}},
                        Case{Qt::Key_PageDown, true, {-1, -1}}}) {
    SCOPED_TRACE(c.key);
    Key(Qt::Key_Escape);
    Click(4, 3);  // a click on the focus cell would open a mouse edit
    Click(2, 1);
    Type("z");
    ASSERT_NE(OpenEdit(), nullptr);
    Key(c.key);
    EXPECT_EQ(grid->GetItemText(2, 1) == "z", c.ends);
    if (c.focus.row >= 0) {
      EXPECT_EQ(grid->GetFocusCell(), c.focus);
    }
    Key(Qt::Key_Escape);
    grid->SetItemText(2, 1, Text(2, 1));
  }
}

// The owner may rebuild what it was told about; the grid must not touch the
// cell (or the grid) it held before the message.
TEST_F(GridCtrlTest, OwnerRebuildingCellsOrTheGridInItsHandlerIsSafe) {
  owner.onEdit = [this](const GridCellEdit& e) {
    grid->SetCellType<CGridCellNumeric>(e.row, e.column);  // the edited cell is replaced
    grid->SetItemText(e.row, e.column, "");
  };
  Click(1, 1);
  Type("q");
  Key(Qt::Key_Tab);
  ASSERT_EQ(owner.edits.size(), 1u);
  EXPECT_FALSE(grid->GetCell(1, 1)->IsEditing());
  Key(Qt::Key_Escape);

  owner.onEdit = [this](const GridCellEdit&) { grid->SetRowCount(1); };
  Click(2, 2);
  Type("q");
  Key(Qt::Key_Down);
  EXPECT_EQ(grid->GetRowCount(), 1);
  EXPECT_EQ(OpenEdit(), nullptr);

  owner.onEdit = [this](const GridCellEdit&) { grid.reset(); };
  Click(0, 1);
  Type("q");
  ASSERT_NE(OpenEdit(), nullptr);
  OpenEdit()->EndEdit();
  EXPECT_EQ(grid, nullptr);
  EXPECT_EQ(owner.edits.size(), 3u);
}

// The table shrinks while a cell of a removed row is being edited: the edit
// has no cell left to keep its text, so the owner must not hear of a row that
// is no longer there.
TEST_F(GridCtrlTest, EditOfARemovedRowReportsNothing) {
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
TEST_F(GridCtrlTest, OwnerDeletingTheGridWhenAKeyEndsTheEdit) {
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
TEST_F(GridCtrlTest, OwnerDeletingTheGridWhenTheEditLosesTheFocus) {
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

// ---- mouse and keys -------------------------------------------------------------

TEST_F(GridCtrlTest, MouseModes) {
  // Press on an unselected cell: selecting; a drag with the button down
  // extends the selection and moves the focus.
  Mouse(QEvent::MouseButtonPress, Centre(1, 0), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::MOUSE_SELECT_CELLS);
  Mouse(QEvent::MouseMove, Centre(3, 2), Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Centre(3, 2), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::MOUSE_NOTHING);
  EXPECT_EQ(grid->GetSelectedCellRange(), (CellRange{1, 0, 3, 2}));
  EXPECT_EQ(grid->GetFocusCell(), (CellId{3, 2}));

  // Ctrl+click on a selected cell deselects only it and moves the focus.
  Click(2, 1, Qt::ControlModifier);
  EXPECT_FALSE(grid->IsCellSelected(2, 1));
  EXPECT_TRUE(grid->IsCellSelected(2, 2));
  EXPECT_EQ(grid->GetFocusCell(), (CellId{2, 1}));

  // Click on the focus cell: editing pending, started at button up.
  Mouse(QEvent::MouseButtonPress, Centre(2, 1), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::MOUSE_PREPARE_EDIT);
  Mouse(QEvent::MouseButtonRelease, Centre(2, 1), Qt::LeftButton, Qt::NoButton);
  EXPECT_NE(OpenEdit(), nullptr);
  Key(Qt::Key_Escape);

  // The same click with a small move drags instead.
  Mouse(QEvent::MouseButtonPress, Centre(2, 1), Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, Centre(2, 1) + QPoint(2, 1), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(grid->modeDuringDrag, CGridCtrl::MOUSE_DRAGGING);
  ASSERT_EQ(grid->dragged.size(), 1u);
  Mouse(QEvent::MouseButtonRelease, Centre(2, 1), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(OpenEdit(), nullptr);
  EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::MOUSE_NOTHING);
  EXPECT_EQ(Count(GVN_BEGINDRAG), 1);

  // On a grid that is not editable, a click on a selected cell and release
  // leaves no selection and no focus; arrows then do nothing.
  grid->AllowEditing(false);
  Click(4, 0);
  Mouse(QEvent::MouseButtonPress, Centre(4, 0), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(grid->GetMouseMode(), CGridCtrl::MOUSE_PREPARE_DRAG);
  Mouse(QEvent::MouseButtonRelease, Centre(4, 0), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(grid->GetSelectedCount(), 0u);
  EXPECT_EQ(grid->GetFocusCell(), CellId{});
  Key(Qt::Key_Down);
  EXPECT_EQ(grid->GetFocusCell(), CellId{});
}

TEST_F(GridCtrlTest, KeysMoveFocusAndSelection) {
  grid->SetRowHeight(3, 0);
  Click(2, 3);
  Key(Qt::Key_Tab);  // wraps past the hidden row
  EXPECT_EQ(grid->GetFocusCell(), (CellId{4, 0}));
  EXPECT_EQ(grid->GetSelectedCellRange(), (CellRange{4, 0, 4, 0}));
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(grid->GetFocusCell(), (CellId{2, 3}));
  Key(Qt::Key_Left, Qt::ShiftModifier);  // Shift keeps the start cell
  EXPECT_EQ(grid->GetSelectedCellRange(), (CellRange{2, 2, 2, 3}));
  grid->SetRowHeight(3, kRowH);
  Click(5, 3);
  Key(Qt::Key_Tab);  // the last cell: the focus stays
  EXPECT_EQ(grid->GetFocusCell(), (CellId{5, 3}));
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(grid->GetFocusCell(), (CellId{0, 0}));
  Key(Qt::Key_End);
  EXPECT_EQ(grid->GetFocusCell(), (CellId{0, 3}));
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(grid->GetSelectedCount(), static_cast<std::size_t>(kRows * kCols));
  Key(Qt::Key_Delete);
  EXPECT_EQ(grid->GetItemText(5, 2), "");
  EXPECT_TRUE(owner.edits.empty());  // clearing is not an in-place edit
}

TEST_F(GridCtrlTest, ArrowsScrollTheFocusIntoViewAndWheelStepsByLines) {
  grid->SetRowCount(100);
  Click(0, 0);
  for (int i = 0; i < 30; ++i) Key(Qt::Key_Down);
  EXPECT_EQ(grid->GetFocusCell(), (CellId{30, 0}));
  EXPECT_TRUE(grid->IsCellVisible(30, 0));
  RECT rc;
  grid->GetCellRect(30, 0, &rc);
  EXPECT_LE(rc.bottom, grid->viewport()->height());
  const int top = grid->GetTopLeftNonFixedCell().row;
  EXPECT_EQ(grid->GetWheelScrollLines(), QApplication::wheelScrollLines());
  QWheelEvent wheel(QPointF(10, 10), QPointF(vp()->mapToGlobal(QPoint(10, 10))), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(vp(), &wheel);  // one notch forward: lines up
  EXPECT_EQ(grid->GetTopLeftNonFixedCell().row, top - grid->GetWheelScrollLines());
}

TEST_F(GridCtrlTest, ScrollBarsAppearExactlyOnOverflow) {
  const int h = grid->contentsRect().height();
  grid->SetRowCount(2);
  grid->SetRowHeight(0, h - 30);
  grid->SetRowHeight(1, 30);
  EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  grid->SetRowHeight(1, 31);
  EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(grid->verticalScrollBar()->pageStep(), h);
  EXPECT_EQ(grid->GetVScrollMax(), h);
  EXPECT_EQ(grid->viewport()->height(), h);
}

// ---- painting -------------------------------------------------------------------

TEST_F(GridCtrlTest, PaintingRules) {
  const QColor line(192, 192, 192);
  const QColor green(180, 255, 180);
  grid->SetItemBackColor(1, 1, 0xB4FFB4);
  grid->SetItemText(1, 1, "");
  ASSERT_TRUE(grid->MergeCells(3, 0, 3, 2));
  grid->Refresh();
  QImage img = vp()->grab().toImage();
  // An ordinary cell shows its right and bottom lines; a coloured one hides them.
  EXPECT_EQ(img.pixelColor(kColW - 1, kRowH + 5), line);
  EXPECT_EQ(img.pixelColor(2 * kColW - 1, kRowH + 5), green);
  EXPECT_EQ(img.pixelColor(kColW + 5, 2 * kRowH - 1), green);
  // A merge hides its inner lines and keeps its outer ones (default background
  // is drawn with erasing over the whole area).
  EXPECT_NE(img.pixelColor(kColW - 1, 3 * kRowH + 3), line);
  EXPECT_EQ(img.pixelColor(3 * kColW - 1, 3 * kRowH + 3), line);
  // Right of the last column lies the grid background.
  EXPECT_EQ(img.pixel(kCols * kColW + 5, 5), grid->palette().color(QPalette::Mid).rgb());

  // Redrawn by itself (the focus leaving it), the coloured cell gets its lines
  // back until the next full repaint.
  grid->SetFocusCell(1, 1);
  grid->SetFocusCell(0, 0);
  img = vp()->grab().toImage();
  EXPECT_EQ(img.pixelColor(2 * kColW - 1, kRowH + 5), line);
  EXPECT_EQ(img.pixelColor(kColW + 5, 2 * kRowH - 1), line);
  grid->Refresh();
  img = vp()->grab().toImage();
  EXPECT_EQ(img.pixelColor(2 * kColW - 1, kRowH + 5), green);

  // Selected cells fill with the highlight; the focus cell is framed.
  grid->SetSelectedRange(4, 1, 4, 1);
  img = vp()->grab().toImage();
  EXPECT_EQ(img.pixel(kColW + 30, 4 * kRowH + 2), grid->palette().color(QPalette::Highlight).rgb());
  EXPECT_EQ(img.pixel(0, 5), grid->palette().color(QPalette::Text).rgb());
}

// ---- clipboard text and drag and drop ----------------------------------------

TEST_F(GridCtrlTest, PasteIntoReadOnlyAndVetoedCells) {
  grid->SetItemState(0, 2, GVIS_READONLY);
  answers[{GVN_ENDLABELEDIT, 1, 1}] = -1;
  QMimeData data;
  data.setText(QStringLiteral("a\tb\tc\nd\te\tf\ng\th\ti"));
  EXPECT_FALSE(grid->PasteTextAt(0, 2, &data, true));  // the target itself is read-only
  ASSERT_TRUE(grid->PasteTextAt(0, 0, &data, true));
  EXPECT_EQ(grid->GetItemText(0, 0), "a");
  EXPECT_EQ(grid->GetItemText(0, 2), "02");  // read-only
  EXPECT_EQ(grid->GetItemText(1, 1), "11");  // vetoed
  EXPECT_EQ(grid->GetItemText(1, 2), "f");
  EXPECT_EQ(grid->GetItemText(2, 2), "i");
  EXPECT_EQ(grid->GetSelectedCellRange(), (CellRange{0, 0, 2, 2}));
  EXPECT_TRUE(owner.edits.empty());

  QMimeData tail;
  tail.setText(QStringLiteral("x\ny\nz"));  // three lines into the last two rows
  ASSERT_TRUE(grid->PasteTextAt(kRows - 2, 3, &tail, true));
  EXPECT_EQ(grid->GetItemText(kRows - 2, 3), "x");
  EXPECT_EQ(grid->GetItemText(kRows - 1, 3), "y");
  grid->AllowEditing(false);
  EXPECT_FALSE(grid->PasteTextAt(0, 0, &tail, true));
}

TEST_F(GridCtrlTest, CopyAndPasteThroughTheClipboard) {
  grid->SetSelectedRange(1, 1, 2, 2);
  grid->CopySelection();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("11\t12\n21\t22"));
  grid->SetSelectedRange(4, 2, 4, 2);
  grid->PasteClipboard();
  EXPECT_EQ(grid->GetItemText(4, 2), "11");
  EXPECT_EQ(grid->GetItemText(5, 3), "22");
  EXPECT_EQ(grid->GetSelectedCellRange(), (CellRange{4, 2, 5, 3}));
}

TEST_F(GridCtrlTest, DropsOntoReadOnlyCellsAreRefused) {
  grid->SetItemState(2, 2, GVIS_READONLY);
  QMimeData data;
  data.setText(QStringLiteral("7,8"));
  const POINT ro{Centre(2, 2).x(), Centre(2, 2).y()};
  const POINT ok{Centre(4, 0).x(), Centre(4, 0).y()};
  EXPECT_EQ(grid->OnDragEnter(&data, false, ro), CGridCtrl::DropEffect::None);
  EXPECT_EQ(grid->OnDragOver(&data, false, ro), CGridCtrl::DropEffect::None);
  EXPECT_FALSE(grid->OnDrop(&data, CGridCtrl::DropEffect::Move, ro));
  EXPECT_EQ(grid->GetItemText(2, 2), "22");

  Click(1, 1);
  EXPECT_EQ(grid->OnDragOver(&data, true, ok), CGridCtrl::DropEffect::Copy);
  EXPECT_TRUE(grid->GetItemState(4, 0) & GVIS_DROPHILITED);
  EXPECT_TRUE(grid->OnDrop(&data, CGridCtrl::DropEffect::Move, ok));
  EXPECT_FALSE(grid->GetItemState(4, 0) & GVIS_DROPHILITED);
  EXPECT_EQ(grid->GetItemText(4, 0), "7");
  EXPECT_EQ(grid->GetItemText(4, 1), "8");
  EXPECT_EQ(grid->GetSelectedCount(), 0u);  // selection and focus are gone
  EXPECT_EQ(grid->GetFocusCell(), CellId{});

  grid->AllowEditing(false);
  EXPECT_EQ(grid->OnDragOver(&data, false, ok), CGridCtrl::DropEffect::None);
  EXPECT_FALSE(grid->OnDrop(&data, CGridCtrl::DropEffect::Move, ok));
}

TEST_F(GridCtrlTest, MovingABlockWithinTheGridLeavesTheSourceCells) {
  grid->dragResult = [this](const QMimeData& data) {
    const POINT at{Centre(4, 2).x(), Centre(4, 2).y()};
    grid->OnDragOver(&data, false, at);
    grid->OnDrop(&data, CGridCtrl::DropEffect::Move, at);
    return CGridCtrl::DropEffect::Move;
  };
  grid->SetSelectedRange(0, 0, 1, 1);
  grid->SetFocusCell(1, 1);
  Mouse(QEvent::MouseButtonPress, Centre(0, 0), Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, Centre(0, 0) + QPoint(3, 3), Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Centre(0, 0), Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(grid->dragged.size(), 1u);
  EXPECT_EQ(grid->dragged[0], QStringLiteral("00\t01\n10\t11"));
  EXPECT_EQ(grid->GetItemText(4, 2), "00");
  EXPECT_EQ(grid->GetItemText(5, 3), "11");
  EXPECT_EQ(grid->GetItemText(0, 0), "00");  // the later clearing found no selection

  // Dragged to another program that moves: an editable grid clears the block.
  grid->dragResult = [](const QMimeData&) { return CGridCtrl::DropEffect::Move; };
  grid->SetSelectedRange(0, 0, 0, 1);
  Mouse(QEvent::MouseButtonPress, Centre(0, 0), Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, Centre(0, 0) + QPoint(3, 3), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(grid->GetItemText(0, 0), "");
  EXPECT_EQ(grid->GetItemText(0, 1), "");
}

// ---- title tip --------------------------------------------------------------------

TEST_F(GridCtrlTest, TitleTipShowsOnlyForTextsWiderThanTheCell) {
  grid->setFocus();
  grid->SetItemText(1, 1, "a text far too long for sixty pixels");
  Mouse(QEvent::MouseMove, Centre(1, 0), Qt::NoButton, Qt::NoButton);
  EXPECT_FALSE(grid->GetTitleTip()->isVisible());
  Mouse(QEvent::MouseMove, Centre(1, 1), Qt::NoButton, Qt::NoButton);
  ASSERT_TRUE(grid->GetTitleTip()->isVisible());
  EXPECT_TRUE(grid->GetTitleTip()->Text().contains(QStringLiteral("far too long")));
  EXPECT_TRUE(grid->GetTitleTip()->testAttribute(Qt::WA_TransparentForMouseEvents));
  Mouse(QEvent::MouseMove, Centre(2, 1), Qt::NoButton, Qt::NoButton);
  EXPECT_FALSE(grid->GetTitleTip()->isVisible());
  Mouse(QEvent::MouseMove, Centre(1, 1), Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(grid->GetTitleTip()->isVisible());
  Click(1, 1);  // clicks reach the grid beneath
  EXPECT_EQ(grid->GetFocusCell(), (CellId{1, 1}));
}

TEST(GridCtrlColours, AGridMadeOnADisabledPageKeepsTheActiveColours) {
  QWidget enabledPage;
  QWidget disabledPage;
  disabledPage.setEnabled(false);
  CGridCtrl normal(3, 3, 1, 1, &enabledPage);
  CGridCtrl made(3, 3, 1, 1, &disabledPage);
  for (bool fixedRow : {false, true}) {
    for (bool fixedCol : {false, true}) {
      const CGridDefaultCell* a = normal.Model().GetDefaultCell(fixedRow, fixedCol);
      const CGridDefaultCell* b = made.Model().GetDefaultCell(fixedRow, fixedCol);
      EXPECT_EQ(b->GetTextColor(), a->GetTextColor());
      EXPECT_EQ(b->GetBackColor(), a->GetBackColor());
    }
  }
}

}  // namespace
}  // namespace kestrova
