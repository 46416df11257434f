/*
 * Drives a CGridModel through direct calls and checks the cell table together with what hangs on
 * it: focus, selection, merges, fixed rows and columns, clipboard text and keyboard moves. The
 * fixture fills a small table before a test and passes it to Sound afterwards, so a test that
 * asserts only its own result still fails if the bookkeeping drifts. Tests that need another size,
 * or that break the rules on purpose, build their own model. The random test mixes these calls in
 * arbitrary order and checks soundness after each step, which covers interactions the single tests
 * do not.
 */
#include "widgets/controls/grid_model.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>

#include "support/invariants.h"
#include "widgets/controls/grid_cell_numeric.h"

namespace kestrova {
namespace {

// A 4 x 5 grid whose cell (r, c) reads "rc".
class GridModelTest : public ::testing::Test {
 protected:
  // Both counts come before the texts, because SetItemText refuses a cell outside the table. A
  // failed ASSERT here makes gtest skip the test body.
  void SetUp() override {
    ASSERT_TRUE(m.SetRowCount(4));
    ASSERT_TRUE(m.SetColumnCount(5));
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 5; ++c) m.SetItemText(r, c, std::to_string(r) + std::to_string(c));
  }
  void TearDown() override { EXPECT_TRUE(Sound(m)); }
  CGridModel m;
};

// Sizes set on the default cell are picked up by rows and columns created afterwards: three rows
// of 21 give a virtual height of 63. An index past the end reads as height -1, and a negative
// height or an unknown column is refused.
TEST(GridModel, FreshGridHasDefaultsAndSizesFromTheDefaultCell) {
  CGridModel m;
  EXPECT_EQ(m.GetUsedRowCount(), 2);
  EXPECT_TRUE(m.IsEditable());
  EXPECT_EQ(m.GetFocusCell(), CellId{});
  const CGridDefaultCell* def = m.GetDefaultCell(false, false);
  EXPECT_EQ(def->GetFormat(), 0x8824);
  EXPECT_EQ(def->GetWidth(), 40);
  EXPECT_EQ(def->GetHeight(), 16);
  EXPECT_TRUE(def->IsReadOnly());
  m.GetDefaultCell(false, false)->SetHeight(21);
  m.GetDefaultCell(false, false)->SetWidth(77);
  ASSERT_TRUE(m.SetRowCount(3));
  ASSERT_TRUE(m.SetColumnCount(2));
  for (int r = 0; r < 3; ++r) EXPECT_EQ(m.GetRowHeight(r), 21);
  for (int c = 0; c < 2; ++c) EXPECT_EQ(m.GetColumnWidth(c), 77);
  EXPECT_EQ(m.GetVirtualHeight(), 63);
  EXPECT_EQ(m.GetCell(2, 1)->GetFormat(), 0x8824);
  EXPECT_EQ(m.GetRowHeight(3), -1);
  EXPECT_FALSE(m.SetRowHeight(0, -1));
  EXPECT_FALSE(m.SetColumnWidth(2, 10));
}

// Outside the table, setters report false and getters give a neutral answer: empty text, state 0
// or a null cell. Row 4 is the first one past the end. The refused GVIS_SELECTED must not reach
// the selection either, hence the count of 0.
TEST_F(GridModelTest, SettersOutsideTheTableChangeNothing) {
  EXPECT_FALSE(m.SetItemText(5, 0, "x"));
  EXPECT_FALSE(m.SetItemText(0, -1, "x"));
  EXPECT_EQ(m.GetItemText(5, 0), "");
  EXPECT_EQ(m.GetItemState(5, 0), 0);
  EXPECT_FALSE(m.SetItemState(9, 9, GVIS_SELECTED));
  EXPECT_EQ(m.GetSelectedCount(), 0u);
  EXPECT_FALSE(m.SetItem(nullptr));
  EXPECT_EQ(m.GetCell(4, 0), nullptr);
}

TEST_F(GridModelTest, NumbersAreWrittenWithoutTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied into a string because a later setlocale call may overwrite the buffer that the returned
  // pointer refers to.
  const std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where available, "%.2f" would write a comma
  // The nearest float to 2.345 lies slightly above it, at about 2.34500003, so two decimals round
  // up to 2.35.
  EXPECT_TRUE(m.SetItemFloat(0, 0, 2.345f));
  EXPECT_EQ(m.GetItemText(0, 0), "2.35");
  m.SetItemFloat(0, 1, 7.0f);
  EXPECT_EQ(m.GetItemText(0, 1), "7.00");
  m.SetItemInt(0, 2, -3);
  EXPECT_EQ(m.GetItemText(0, 2), "-3");
  // The checks above are EXPECTs, which carry on after a failure, so the process-wide locale is
  // restored for later tests in any case.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_TRUE(m.GetModified(0, 2));
  EXPECT_TRUE(m.GetModified());
}

TEST_F(GridModelTest, SetItemAppliesOnlyTheMaskedFields) {
  GridItem item;
  item.row = 1;
  item.col = 2;
  item.mask = GVIF_TEXT | GVIF_FORMAT;
  item.strText = "t";
  item.nFormat = DT_WORDBREAK;
  item.crBkClr = RGB(1, 2, 3);  // not in the mask
  ASSERT_TRUE(m.SetItem(&item));
  EXPECT_EQ(m.GetItemText(1, 2), "t");
  EXPECT_EQ(m.GetCell(1, 2)->GetFormat(), DT_WORDBREAK);
  EXPECT_EQ(m.GetCell(1, 2)->GetBackColor(), CLR_DEFAULT);
}

TEST_F(GridModelTest, SetCellTypeKeepsTextStateColoursAndMerge) {
  ASSERT_TRUE(m.MergeCells(0, 1, 0, 3));
  m.SetItemState(0, 1, GVIS_READONLY);
  m.SetItemBackColor(0, 1, 0xB4FFB4);
  ASSERT_TRUE(m.SetCellType<CGridCellNumeric>(0, 1));
  // Fetched after the type change: an object cannot change its dynamic type, so the table now
  // holds a different cell object and a pointer taken earlier must not be relied on.
  const CGridCellBase* cell = m.GetCell(0, 1);
  EXPECT_NE(dynamic_cast<const CGridCellNumeric*>(cell), nullptr);
  EXPECT_EQ(cell->GetText(), "01");
  EXPECT_TRUE(cell->IsReadOnly());
  EXPECT_EQ(cell->GetBackColor(), 0xB4FFB4u);
  EXPECT_EQ(cell->GetMergeRange(), (CellRange{0, 1, 0, 3}));
  EXPECT_FALSE(m.SetCellType<CGridCellNumeric>(4, 0));
}

// The top left cell of the range becomes the owner and the others point back to it and stop being
// shown. The last call merges column 0, which touches this range without sharing a cell, and is
// accepted.
TEST_F(GridModelTest, MergeMarksOwnerAndHiddenCells) {
  ASSERT_TRUE(m.MergeCells(0, 1, 0, 4));
  for (int c = 2; c <= 4; ++c) {
    EXPECT_EQ(m.GetCell(0, c)->GetMergeOwner(), (CellId{0, 1}));
    EXPECT_TRUE(m.GetCell(0, c)->IsMerged());
    EXPECT_FALSE(m.GetCell(0, c)->IsShow());
  }
  EXPECT_TRUE(m.GetCell(0, 1)->IsMergeOwner());
  EXPECT_TRUE(m.MergeCells(0, 0, 1, 0));
}

// Bad merges used to be taken: outside the table, over another merge, or one
// cell (which hid that cell for good).
TEST_F(GridModelTest, MergeRefusesBadRanges) {
  // Owner (1,1) covers (1,2), (2,1) and (2,2). The overlap cases below meet it once at the hidden
  // cell (2,2) and once at the owner itself.
  ASSERT_TRUE(m.MergeCells(1, 1, 2, 2));
  const struct {
    CellRange r;
    const char* why;
  } cases[] = {
      {{0, 0, 4, 0}, "rows beyond the table"}, {{0, 3, 0, 5}, "columns beyond the table"},
      {{-1, 0, 0, 1}, "negative bound"},       {{0, 1, 0, 0}, "max below min"},
      {{2, 2, 3, 3}, "overlaps the merge"},    {{0, 0, 1, 1}, "covers the owner"},
      {{3, 3, 3, 3}, "a single cell"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(m.MergeCells(c.r.minRow, c.r.minCol, c.r.maxRow, c.r.maxCol)) << c.why;
    // A refusal must also leave no half-written marks, so soundness is checked after each case and
    // not just the return value.
    EXPECT_TRUE(Sound(m)) << c.why;
  }
  EXPECT_TRUE(m.GetCell(3, 3)->IsShow());
  EXPECT_FALSE(m.GetCell(3, 3)->IsMerged());
}

// A merge that loses rows is dissolved as a whole: rows 1 to 3 cut down to row 1 leave a plain,
// shown cell. A selection is clipped instead, so columns 3 to 4 become column 3 alone. Focus on a
// removed cell becomes the empty CellId.
TEST_F(GridModelTest, ShrinkingClearsFocusAndDissolvesCutMerges) {
  ASSERT_TRUE(m.MergeCells(1, 0, 3, 0));
  m.SetFocusCell(3, 2);
  ASSERT_TRUE(m.SetRowCount(2));
  EXPECT_TRUE(Sound(m));
  EXPECT_EQ(m.GetFocusCell(), CellId{});
  EXPECT_FALSE(m.GetCell(1, 0)->IsMergeOwner());
  EXPECT_TRUE(m.GetCell(1, 0)->IsShow());
  m.SetFocusCell(1, 4);
  m.SetSelectedRange(0, 3, 1, 4);
  ASSERT_TRUE(m.SetColumnCount(4));
  EXPECT_TRUE(Sound(m));
  EXPECT_EQ(m.GetFocusCell(), CellId{});
  EXPECT_EQ(m.GetSelectedCellRange(), (CellRange{0, 3, 1, 3}));
}

// Cells moving in or out of the fixed rows and columns take the bits of their
// new place; one still fixed on the other axis stays GVIS_FIXED. A cell that
// changes kind drops its own colours, the others keep theirs.
TEST_F(GridModelTest, FixedCountsRefixTheCellsTheyMove) {
  const struct {
    int rows, cols;
  } steps[] = {{1, 0}, {1, 2}, {2, 2}, {0, 1}, {0, 0}, {3, 3}, {1, 1}};
  // Counts of the previous step, starting from a table with nothing fixed; they tell which cells
  // the current step moves.
  int rows = 0, cols = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << step.rows << " x " << step.cols);
    // Repainted at each step, so a lost colour can only come from this step's two calls.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 5; ++c) m.SetItemBackColor(r, c, RGB(1, 2, 3));
    ASSERT_TRUE(m.SetFixedRowCount(step.rows));
    ASSERT_TRUE(m.SetFixedColumnCount(step.cols));
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 5; ++c) {
        const CGridCellBase* cell = m.GetCell(r, c);
        const bool fixedRow = r < step.rows, fixedCol = c < step.cols;
        EXPECT_EQ(cell->IsFixedRow(), fixedRow) << r << "," << c;
        EXPECT_EQ(cell->IsFixedCol(), fixedCol) << r << "," << c;
        EXPECT_EQ(cell->IsFixed(), fixedRow || fixedCol) << r << "," << c;
        // Either axis changing counts as a move, even if the cell was fixed before and still is.
        // Going from 1 x 0 to 1 x 2, cell (0,0) stays in the fixed row but enters a fixed column
        // and loses its colour, while (0,2) keeps it.
        const bool moved = fixedRow != (r < rows) || fixedCol != (c < cols);
        EXPECT_EQ(cell->GetBackColor(), moved ? CLR_DEFAULT : RGB(1, 2, 3)) << r << "," << c;
      }
    rows = step.rows;
    cols = step.cols;
  }
}

// The count is already zero here, so the call succeeds and must leave the focus and the 2 x 2
// selection alone.
TEST_F(GridModelTest, FixedRowCountOfZeroChangesNothing) {
  m.SetFocusCell(1, 1);
  m.SetSelectedRange(0, 0, 1, 1);
  EXPECT_TRUE(m.SetFixedRowCount(0));
  EXPECT_EQ(m.GetFocusCell(), (CellId{1, 1}));
  EXPECT_EQ(m.GetSelectedCount(), 4u);
}

TEST_F(GridModelTest, FocusAndSelectionKeepTheirBitsInStep) {
  m.SetFocusCell(1, 1);
  m.SetFocusCell(2, 3);
  EXPECT_FALSE(m.GetCell(1, 1)->IsFocused());
  EXPECT_TRUE(m.GetCell(2, 3)->IsFocused());

  EXPECT_TRUE(Sound(m));

  m.SetSelectedRange(0, 0, 1, 2);
  EXPECT_EQ(m.GetSelectedCount(), 6u);
  m.SetSelectedRange(2, 2, 3, 3);  // replaces
  EXPECT_TRUE(Sound(m));
  EXPECT_FALSE(m.IsCellSelected(0, 0));
  EXPECT_EQ(m.GetSelectedCellRange(), (CellRange{2, 2, 3, 3}));

  // Ctrl keeps the earlier selection while a new one is drawn.
  m.KeepSelectionAsPrevious();
  // The earlier selection has to be kept before the new start is set. The 4 kept cells and the 2
  // newly drawn ones then give the count of 6.
  m.SetSelectionStartCell(CellId{0, 0});
  m.SelectCells(CellId{0, 1});
  EXPECT_TRUE(m.IsCellSelected(0, 1));
  EXPECT_TRUE(m.IsCellSelected(3, 3));
  EXPECT_EQ(m.GetSelectedCount(), 6u);
  EXPECT_TRUE(Sound(m));

  // Clears the focus as well as the selection.
  m.ResetSelectedRange();
  EXPECT_EQ(m.GetSelectedCount(), 0u);
  EXPECT_EQ(m.GetFocusCell(), CellId{});
  EXPECT_FALSE(m.GetSelectedCellRange().IsValid());
}

// The old key packed the row into 16 bits, so row 65,536 shared a key with row 0.
TEST(GridModel, SelectionKeepsRowsBeyond65535Apart) {
  CGridModel m;
  ASSERT_TRUE(m.SetColumnCount(1));
  ASSERT_TRUE(m.SetRowCount(65537));
  m.SetItemState(0, 0, GVIS_SELECTED);
  m.SetItemState(65536, 0, GVIS_SELECTED);
  EXPECT_EQ(m.GetSelectedCount(), 2u);
  // The range is the bounding box of the selection, not a list of selected cells: it spans all
  // 65,537 rows while only two cells are selected.
  EXPECT_EQ(m.GetSelectedCellRange(), (CellRange{0, 0, 65536, 0}));
  m.SetItemState(0, 0, 0);
  EXPECT_TRUE(Sound(m));
  EXPECT_TRUE(m.IsCellSelected(65536, 0));
  EXPECT_EQ(m.GetSelectedCount(), 1u);
}

// A hidden column vanishes together with its tab, but an unselected cell inside the range keeps an
// empty field so that later columns stay aligned. With nothing selected there is no value at all,
// as opposed to an empty string.
TEST_F(GridModelTest, SelectionTextSkipsHiddenColumnsAndLeavesHolesEmpty) {
  m.SetSelectedRange(1, 1, 2, 3);
  EXPECT_EQ(*m.GetSelectionText(), "11\t12\t13\n21\t22\t23");
  m.SetColumnWidth(2, 0);
  EXPECT_EQ(*m.GetSelectionText(), "11\t13\n21\t23");
  m.SetItemState(2, 1, m.GetItemState(2, 1) & ~GVIS_SELECTED);  // a Ctrl hole
  EXPECT_EQ(*m.GetSelectionText(), "11\t13\n\t23");
  m.ResetSelectedRange();
  EXPECT_FALSE(m.GetSelectionText().has_value());
}

TEST_F(GridModelTest, PastePlanTable) {
  // Row 2 and column 3 are hidden for all the cases. Pasting steps over them, and what would land
  // past the last row or column is dropped: three lines from row 1 fill rows 1 and 3, and the
  // third has no row left.
  m.SetRowHeight(2, 0);
  m.SetColumnWidth(3, 0);
  using F = std::vector<std::tuple<int, int, std::string>>;
  const struct {
    const char* text;
    int row, col;
    F fields;
    CellRange range;
  } cases[] = {
      {"a\tb\nc\td", 0, 0, {{0, 0, "a"}, {0, 1, "b"}, {1, 0, "c"}, {1, 1, "d"}}, {0, 0, 1, 1}},
      {"1,2", 0, 1, {{0, 1, "1"}, {0, 2, "2"}}, {0, 1, 0, 2}},
      {"a\t", 0, 0, {{0, 0, "a"}}, {0, 0, 0, 0}},                              // trailing separator
      {"a\t\tb", 0, 0, {{0, 0, "a"}, {0, 1, ""}, {0, 2, "b"}}, {0, 0, 0, 2}},  // double separator
      {" x \r\n", 0, 0, {{0, 0, "x"}}, {0, 0, 0, 0}},                          // trimmed, CR goes
      {"p\nq\nr", 1, 0, {{1, 0, "p"}, {3, 0, "q"}}, {1, 0, 3, 0}},  // hidden row 2, r dropped
      {"a,b,c", 0, 2, {{0, 2, "a"}, {0, 4, "b"}}, {0, 2, 0, 4}},    // hidden column 3
      {"", 0, 0, {}, {0, 0, -1, -1}},
  };
  for (const auto& c : cases) {
    CellRange range;
    const auto plan = m.PlanPaste(c.row, c.col, c.text, &range);
    F got;
    // Flattened into tuples, which compare with ==, so one check covers the positions, the texts
    // and their order.
    for (const auto& f : plan) got.emplace_back(f.row, f.col, f.text);
    EXPECT_EQ(got, c.fields) << c.text;
    EXPECT_EQ(range, c.range) << c.text;
  }
}

// With row 1 and column 4 hidden, Tab from (0,3) goes on to (2,0), and the reverse direction leads
// back. At the last or first visible cell the focus stays put and toDefault is set.
TEST_F(GridModelTest, TabWrapsOverHiddenRowsAndStopsAtTheEnds) {
  m.SetRowHeight(1, 0);
  m.SetColumnWidth(4, 0);
  bool toDefault = false;
  EXPECT_EQ(m.NextFocus({0, 3}, VK_TAB, false, &toDefault), (CellId{2, 0}));
  EXPECT_FALSE(toDefault);
  EXPECT_EQ(m.NextFocus({2, 0}, VK_TAB, true, &toDefault), (CellId{0, 3}));
  EXPECT_EQ(m.NextFocus({3, 3}, VK_TAB, false, &toDefault), (CellId{3, 3}));
  EXPECT_TRUE(toDefault);
  EXPECT_EQ(m.NextFocus({0, 0}, VK_TAB, true, &toDefault), (CellId{0, 0}));
  EXPECT_TRUE(toDefault);
  // Arrows skip hidden rows and columns and stay at the edges.
  EXPECT_EQ(m.NextFocus({0, 1}, VK_DOWN, false, &toDefault), (CellId{2, 1}));
  EXPECT_EQ(m.NextFocus({2, 1}, VK_UP, false, &toDefault), (CellId{0, 1}));
  EXPECT_EQ(m.NextFocus({0, 3}, VK_RIGHT, false, &toDefault), (CellId{0, 3}));
  EXPECT_EQ(m.NextFocus({0, 0}, VK_LEFT, false, &toDefault), (CellId{0, 0}));
  // The flag was still true after the last Tab, so this also shows that the arrow calls reset it
  // to false.
  EXPECT_FALSE(toDefault);
}

// Random call orders as the pages make them: counts up and down, merges,
// focus, selections, cell types and state bits; the table stays sound after
// every call.
TEST(GridModel, RandomCallOrdersKeepTheInvariants) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    // The seed in the trace, with the step and call number in the assertion below, locates a
    // failing sequence.
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto pick = [&random](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    CGridModel m;
    ASSERT_TRUE(m.SetRowCount(pick(0, 8)));
    ASSERT_TRUE(m.SetColumnCount(pick(0, 8)));
    for (int step = 0; step < 300; ++step) {
      const int op = pick(0, 12);
      // Counts never exceed 9, so -1 and 9 are always outside the table and the refusing paths are
      // exercised too. Ranges may also come out reversed.
      const int r0 = pick(-1, 9), c0 = pick(-1, 9), r1 = pick(-1, 9), c1 = pick(-1, 9);
      switch (op) {
        case 0:
          m.SetRowCount(pick(0, 9));
          break;
        case 1:
          m.SetColumnCount(pick(0, 9));
          break;
        case 2:
          m.SetFixedRowCount(pick(0, 3));
          break;
        case 3:
          m.SetFixedColumnCount(pick(0, 3));
          break;
        case 4:
          m.MergeCells(r0, c0, r1, c1);
          break;
        case 5:
          m.SetFocusCell(r0, c0);
          break;
        case 6:
          m.SetSelectedRange(r0, c0, r1, c1);
          break;
        case 7:
          m.SetSelectionStartCell(CellId{r0, c0});
          m.SelectCells(CellId{r1, c1});
          break;
        case 8:
          m.ResetSelectedRange();
          break;
        case 9:
          m.SetCellType<CGridCellNumeric>(r0, c0);
          break;
        case 10:  // a Ctrl click toggles one cell
          // For a cell outside the table the state reads 0, so this asks to select it and has to
          // be refused.
          m.SetItemState(r0, c0, m.GetItemState(r0, c0) ^ GVIS_SELECTED);
          break;
        case 11:
          m.SelectAllCells();
          break;
        case 12:
          // One chance in 21 on top of one in 13 makes this about one step in 273, so roughly once
          // per seed.
          if (pick(0, 20) == 0) m.DeleteAllCells();
          break;
      }
      ASSERT_TRUE(Sound(m)) << "step " << step << ", call " << op;
    }
  }
}

#ifndef NDEBUG
// Does not use the fixture, whose TearDown would fail on the table that is deliberately left
// unsound here.
TEST(GridModel, InvariantCheckNamesAStrayFocusBit) {
  CGridModel m;
  ASSERT_TRUE(m.SetRowCount(2));
  ASSERT_TRUE(m.SetColumnCount(2));
  m.SetFocusCell(0, 0);
  // Writing the bit through SetItemState leaves the focus cell at (0,0), so the bit at (1,1) has
  // no focus to match it.
  ASSERT_TRUE(m.SetItemState(1, 1, GVIS_FOCUSED));  // a second focused cell
  std::string why;
  EXPECT_FALSE(m.CheckInvariants(&why));
  EXPECT_EQ(why, "focused bit at 1,1");
}
#endif

}  // namespace
}  // namespace kestrova
