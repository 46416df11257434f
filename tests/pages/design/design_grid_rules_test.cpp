// The design page's rules without a window: cell edits against the design and
// its stored row, the experiment name, Open, Lock and a change of the
// attribute fields.
#include "pages/design/design_grid_rules.h"

#include <gtest/gtest.h>

#include "pages/design/design_fixture.h"
#include "widgets/controls/grid_cell_decimal.h"
#include "widgets/controls/grid_cell_numeric.h"
#include "widgets/controls/grid_model.h"

namespace kestrova::test {
namespace {

// With two attribute fields there are four columns after the label column, each (600 - 48) / 4 =
// 138 wide; a third field makes it 552 / 5 = 110 by integer division.
constexpr int kGridWidth = 600;
constexpr int kRows = 23;  // the header and 22 rows: two more than any group order reaches

// Drives the rules directly on a grid model, so a test plays the part of the window: it puts text
// in a cell, calls the rules and then looks at the grid, the design, the stored row, the prompt
// and the recorded messages.
class DesignRulesTest : public DesignTest {
 protected:
  // The base SetUp has to run first, because it adds the two attribute fields that
  // RebuildAttributeColumns turns into columns 3 and 4.
  void SetUp() override {
    DesignTest::SetUp();
    rules.BuildGrid(kRows, kGridWidth);
    rules.RebuildAttributeColumns(Context(), kGridWidth);
  }

  // Built afresh for each call from the fixture's own objects, to which it only points. The flags
  // experimentStarted, openedAsNew and acquisitionBusy keep their defaults here; a test that needs
  // one sets it on its own copy.
  DesignContext Context() {
    DesignContext c;
    c.design = &design;
    c.experiment = experiment.get();
    c.tracks = manager.get();
    c.platform = platform.get();
    c.prompt = &prompt;
    c.acquisitionTab = &acquisition;
    return c;
  }

  // An in-place edit as the grid ends it: the cell holds the text, then the
  // message arrives.
  LRESULT Edit(int col, int row, const std::string& text) {
    // The rules may rewrite the cell while they handle the message, so what it holds afterwards
    // can differ from text. Tests that use another context or grid do these two steps by hand.
    grid.SetItemText(row, col, text);
    return rules.OnGridCellEdited(Context(), col, row, text);
  }

  // "name|count|value|value" of a row.
  std::string Row(int row) const {
    std::string out;
    // Starts at column 1 to leave out the row label. With the two fields of the fixture an
    // untouched row therefore reads "|||": name, count and two values, all empty.
    for (int col = 1; col < grid.GetColumnCount(); ++col)
      out += (col > 1 ? "|" : "") + grid.GetItemText(row, col);
    return out;
  }

  // Must stay declared before rules, which is constructed from it: members are initialised in the
  // order of declaration and destroyed in reverse.
  CGridModel grid;
  CDesignGridRules rules{grid};
};

TEST_F(DesignRulesTest, BuildsHeadersLabelsAndFieldColumns) {
  ASSERT_EQ(grid.GetRowCount(), kRows);
  ASSERT_EQ(grid.GetColumnCount(), 5);
  EXPECT_EQ(grid.GetFixedRowCount(), 0);
  EXPECT_EQ(grid.GetFixedColumnCount(), 0);
  const char* headers[] = {"序号", "实验分组", "动物数量", "性别", "体重(g)"};
  for (int col = 0; col < 5; ++col) {
    EXPECT_EQ(grid.GetItemText(0, col), headers[col]);
    EXPECT_EQ(grid.GetCell(0, col)->GetBackColor(), 0xB4FFB4u);
  }
  EXPECT_EQ(grid.GetItemText(1, 0), "1 :");
  EXPECT_EQ(grid.GetItemText(12, 0), "12 :");
  EXPECT_EQ(grid.GetRowHeight(0), 30);
  EXPECT_EQ(grid.GetRowHeight(5), 28);
  EXPECT_EQ(grid.GetColumnWidth(0), 40);
  EXPECT_EQ(grid.GetColumnWidth(1), (kGridWidth - 48) / 4);
  EXPECT_EQ(grid.GetColumnWidth(4), (kGridWidth - 48) / 4);
  // Counts are whole numbers, numeric attribute values may have decimals.
  EXPECT_NE(dynamic_cast<CGridCellNumeric*>(grid.GetCell(3, 2)), nullptr);
  // Column 3 is the text field, so its cells must be of neither number type; column 4, the weight
  // in grams, must be of the decimal one.
  EXPECT_EQ(dynamic_cast<CGridCellNumeric*>(grid.GetCell(3, 3)), nullptr);
  EXPECT_EQ(dynamic_cast<CGridCellDecimal*>(grid.GetCell(3, 3)), nullptr);
  EXPECT_NE(dynamic_cast<CGridCellDecimal*>(grid.GetCell(3, 4)), nullptr);
  // Nothing can be edited before a name is accepted; then rows 1..20 can.
  EXPECT_FALSE(grid.IsCellEditable(1, 1));
  ASSERT_TRUE(rules.OnNameChanged(Context(), "水迷宫"));
  EXPECT_TRUE(grid.IsCellEditable(1, 1));
  EXPECT_TRUE(grid.IsCellEditable(20, 4));
  // Row r stands for group order r - 1 and the orders end at 19, so rows 21 and 22 are drawn but
  // stay closed even after the name is accepted.
  EXPECT_FALSE(grid.IsCellEditable(21, 1));
  EXPECT_FALSE(grid.IsCellEditable(22, 2));
  EXPECT_FALSE(grid.IsCellEditable(0, 1));
  EXPECT_FALSE(grid.IsCellEditable(4, 0));
}

// One step before the edit under test: a committed edit, or a text that
// reached the cell without a commit (Delete, cut, a drop).
struct Step {
  // Column first, then row, like OnGridCellEdited but the reverse of the grid's own SetItemText
  // and GetItemText.
  int col, row;
  std::string text;
  bool commit = true;
};

// One row of the table that CellEditTest plays: the steps in before, then the tracks, then the
// edit of (col, row) to text, whose effects the remaining fields describe.
struct CellCase {
  const char* name;
  std::vector<Step> before;
  // Full animal names as in "A-动物 1", group name first. That prefix is what ties a track to a
  // group.
  std::vector<std::string> tracksOf;  // animals with a track
  int col, row;
  std::string text;
  // 1 when the edit is taken, -1 when it is refused. The test also picks the expected stored
  // design by it.
  LRESULT answer;
  // The edited row as a rule; the header case looks at row 1 instead, to show that nothing spilled
  // into it.
  int shownRow;         // the row whose cells are checked after
  std::string cells;    // its cells "name|count|value|value"
  // Groups stand in the order they were added, not by row: filling row 3 and then row 1 gives
  // "3:C:2:,; 1:A:0:,". The lone comma separates two empty attribute values.
  std::string design;   // "row:name:count:values; ..."
  std::string message;  // the box shown, empty for none
  bool sent;            // WM_DESIGN_CHANGED (1, 0) went to the acquisition page
};

// Each character takes three bytes in UTF-8, so a cut made at a plain byte count could split one.
// The long name case expects 25 whole characters to remain of 30.
std::string Chinese(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "组";
  return s;
}

// The tests compare these texts in full, so a reworded message in the rules has to be changed here
// too.
const char* kBadName = "分组名不能包含下列任何字符 /:*?<>|";
const char* kDuplicate = "不能创建两个同名的动物分组";
const char* kProtected = "该动物分组下已经添加了轨迹事件,减少动物个数会影响实验数据";

// A static inside a function, so the table is built on first use and does not depend on the order
// in which globals are initialised.
const std::vector<CellCase>& CellCases() {
  // Several cases show that an edit takes in its whole row, not just the edited cell. In
  // DroppedNewNameCommitsWithRow the name cell holds an uncommitted "B"; editing the count to 4
  // commits both and gives "1:B:4:,". An uncommitted empty name is different: editing another
  // column then puts the row back, and only an edit of the name cell itself removes the group.
  static const std::vector<CellCase> cases = {
      {"NewGroup", {}, {}, 1, 1, "A", 1, 1, "A|||", "1:A:0:,", "", true},
      {"CountAndValues",
       {{1, 1, "A"}, {2, 1, "3"}},
       {},
       4,
       1,
       "20",
       1,
       1,
       "A|3||20",
       "1:A:3:,20",
       "",
       true},
      {"RowsFilledOutOfOrder",
       {{1, 3, "C"}, {2, 3, "2"}},
       {},
       1,
       1,
       "A",
       1,
       3,
       "C|2||",
       "3:C:2:,; 1:A:0:,",
       "",
       true},
      {"SlashInNewRowStaysInCell", {}, {}, 1, 2, "A/B", -1, 2, "A/B|||", "", kBadName, false},
      {"SlashInGroupRestoresStoredName",
       {{1, 1, "A"}, {2, 1, "3"}},
       {},
       1,
       1,
       "A/B",
       -1,
       1,
       "A|3||",
       "1:A:3:,",
       kBadName,
       false},
      {"DuplicateInNewRowEmptiesCell",
       {{1, 1, "A"}},
       {},
       1,
       2,
       "A",
       -1,
       2,
       "|||",
       "1:A:0:,",
       kDuplicate,
       false},
      {"DuplicateRenameRestoresStoredName",
       {{1, 1, "A"}, {1, 2, "B"}},
       {},
       1,
       2,
       "A",
       -1,
       2,
       "B|||",
       "1:A:0:,; 2:B:0:,",
       kDuplicate,
       false},
      {"OwnNameAgainAccepted",
       {{1, 1, "A"}, {2, 1, "2"}},
       {},
       1,
       1,
       "A",
       1,
       1,
       "A|2||",
       "1:A:2:,",
       "",
       true},
      {"EmptiedNameRemovesGroup",
       {{1, 1, "A"}, {2, 1, "3"}, {1, 2, "B"}},
       {},
       1,
       1,
       "",
       1,
       1,
       "|3||",
       "2:B:0:,",
       "",
       true},
      {"DeleteThenEditOtherColumnKeepsGroup",
       {{1, 1, "A"}, {2, 1, "3"}, {1, 1, "", false}},
       {},
       3,
       1,
       "雄",
       -1,
       1,
       "A|3||",
       "1:A:3:,",
       "",
       false},
      {"DroppedSlashThenEditRestoresRow",
       {{1, 1, "A"}, {2, 1, "3"}, {1, 1, "X/Y", false}},
       {},
       2,
       1,
       "5",
       -1,
       1,
       "A|3||",
       "1:A:3:,",
       kBadName,
       false},
      {"DroppedNewNameCommitsWithRow",
       {{1, 1, "A"}, {1, 1, "B", false}},
       {},
       2,
       1,
       "4",
       1,
       1,
       "B|4||",
       "1:B:4:,",
       "",
       true},
      {"ProtectedCountLoweredRestored",
       {{1, 1, "A"}, {2, 1, "3"}},
       {"A-动物 1"},
       2,
       1,
       "2",
       -1,
       1,
       "A|3||",
       "1:A:3:,",
       kProtected,
       false},
      {"ProtectedCountRaised",
       {{1, 1, "A"}, {2, 1, "3"}},
       {"A-动物 1"},
       2,
       1,
       "5",
       1,
       1,
       "A|5||",
       "1:A:5:,",
       "",
       true},
      {"DroppedLowerCountOfProtectedGroup",
       {{1, 1, "A"}, {2, 1, "3"}, {2, 1, "1", false}},
       {"A-动物 1"},
       3,
       1,
       "雄",
       -1,
       1,
       "A|3||",
       "1:A:3:,",
       kProtected,
       false},
      {"TracksOfLongerNameDoNotProtect",
       {{1, 1, "A"}, {2, 1, "3"}, {1, 2, "AB"}, {2, 2, "2"}},
       {"AB-动物 1"},
       2,
       1,
       "1",
       1,
       1,
       "A|1||",
       "1:A:1:,; 2:AB:2:,",
       "",
       true},
      {"Row20IsOrder19", {}, {}, 1, 20, "T", 1, 20, "T|||", "20:T:0:,", "", true},
      {"Row21HasNoOrder", {}, {}, 1, 21, "U", -1, 21, "U|||", "", "", false},
      {"HeaderRowIgnored", {}, {}, 1, 0, "X", 1, 1, "|||", "", "", false},
      {"LongNameCutBetweenCharacters",
       {},
       {},
       1,
       1,
       Chinese(30),
       1,
       1,
       Chinese(25) + "|||",
       "1:" + Chinese(25) + ":0:,",
       "",
       true},
      {"LongValueCut",
       {{1, 1, "A"}},
       {},
       3,
       1,
       std::string(300, 'v'),
       1,
       1,
       "A||" + std::string(259, 'v') + "|",
       "1:A:0:" + std::string(259, 'v') + ",",
       "",
       true},
      {"CountAboveLimitRestored",
       {{1, 1, "A"}, {2, 1, "3"}},
       {},
       2,
       1,
       "20000",
       -1,
       1,
       "A|3||",
       "1:A:3:,",
       "动物数量应在0到10000之间",
       false},
      // A count that is no whole number was read as its integer part.
      {"FractionalCountRefused",
       {{1, 1, "A"}, {2, 1, "3"}},
       {},
       2,
       1,
       "2.5",
       -1,
       1,
       "A|3||",
       "1:A:3:,",
       "动物数量应为0到10000之间的整数",
       false},
      {"DecimalValueKept",
       {{1, 1, "A"}},
       {},
       4,
       1,
       "25.3",
       1,
       1,
       "A|||25.3",
       "1:A:0:,25.3",
       "",
       true},
      // A text dropped or pasted into a numeric field is refused, naming it.
      {"TextInNumericFieldRefused",
       {{1, 1, "A"}, {4, 1, "20"}},
       {},
       4,
       1,
       "25.3.1",
       -1,
       1,
       "A|||20",
       "1:A:0:,20",
       "属性“体重”是数值,只能填写数字(例如 25.3)",
       false},
      {"TextFieldTakesAnyText",
       {{1, 1, "A"}},
       {},
       3,
       1,
       "25.3.1",
       1,
       1,
       "A||25.3.1|",
       "1:A:0:25.3.1,",
       "",
       true},
  };
  return cases;
}

// Takes the whole rules fixture and adds the table row as parameter, so every case starts from a
// new database, design and grid.
class CellEditTest : public DesignRulesTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellEditTest, Edit) {
  const CellCase& c = GetParam();
  // An accepted name opens the grid for editing. It also sends a message of its own, which is
  // cleared again before the edit under test.
  ASSERT_TRUE(rules.OnNameChanged(Context(), "水迷宫"));
  for (const Step& s : c.before) {
    // A committed step has to succeed, or the case would start from the wrong state. An
    // uncommitted one changes the cell alone, leaving the design and the stored row behind it.
    if (s.commit)
      ASSERT_EQ(Edit(s.col, s.row, s.text), 1) << prompt.LastText();
    else
      grid.SetItemText(s.row, s.col, s.text);
  }
  // Tracks come after the steps, so they cannot hinder the setup. With a track for "A-动物 1",
  // lowering A from 3 animals to 2 is refused and raising it to 5 is taken; a track for "AB-动物 1"
  // does not protect A.
  for (const std::string& animal : c.tracksOf) {
    auto record = std::make_unique<CTrackRecord>(animal);
    record->SetTrackName(animal + "-1");
    ASSERT_TRUE(manager->AddTrack(std::move(record)));
  }
  // Taken after the setup and before the edit, as a refused edit must leave exactly this in the
  // database. Emptying the recorder and the prompt lets the checks below count only what the edit
  // itself causes.
  const std::string storedBefore = StoredDesign();
  recorder.sent.clear();
  prompt.Clear();

  EXPECT_EQ(Edit(c.col, c.row, c.text), c.answer);
  EXPECT_EQ(Row(c.shownRow), c.cells);
  EXPECT_EQ(DescribeDesign(design), c.design);
  // A taken edit must be stored at once. Stored groups are numbered afresh, so both sides are
  // compared by order and without rows: "3:C:2:,; 1:A:0:," in memory matches "A:0:,; C:2:," in the
  // row.
  EXPECT_EQ(StoredDesign(), c.answer == 1 ? DesignByOrder() : storedBefore);
  if (c.message.empty()) {
    EXPECT_TRUE(prompt.shown.empty()) << prompt.LastText();
  } else {
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, c.message);
    EXPECT_EQ(prompt.shown[0].caption, "警告");
    EXPECT_EQ(prompt.shown[0].type, MB_OK | MB_ICONWARNING);
  }
  // With wParam 1 the message carries no name, hence the empty string; a change of the experiment
  // name is sent with wParam 0 and the name.
  const std::vector<MessageRecorder::Sent> none, changed = {{WM_DESIGN_CHANGED, 1, ""}};
  EXPECT_EQ(recorder.sent, c.sent ? changed : none);
}

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Cases, CellEditTest, ::testing::ValuesIn(CellCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Goes through one sequence on a single experiment, so each check builds on the name stored by the
// step before it.
TEST_F(DesignRulesTest, NameEditRefusalsAndAcceptance) {
  const DesignContext c = Context();
  EXPECT_FALSE(rules.OnNameChanged(c, "水迷宫/"));
  EXPECT_EQ(prompt.LastText(), "实验名不能包含下列任何字符 /:*?<>|");
  EXPECT_EQ(prompt.shown.back().caption, "警告");
  // A refused name leaves no trace: the grid stays closed, the column stays empty and no message
  // goes out.
  EXPECT_FALSE(grid.IsEditable());
  EXPECT_EQ(StoredColumn("Name"), "");
  EXPECT_TRUE(recorder.sent.empty());
  for (const char* bad : {"a\\b", "a:b", "a*b", "a?b", "a<b", "a>b", "a\"b", "a|b"})
    EXPECT_FALSE(rules.OnNameChanged(c, bad)) << bad;

  // The slash erased: accepted at once.
  EXPECT_TRUE(rules.OnNameChanged(c, "水迷宫"));
  EXPECT_TRUE(grid.IsEditable());
  EXPECT_EQ(experiment->GetName(), "水迷宫");
  EXPECT_EQ(StoredColumn("Name"), "水迷宫");
  // Exactly one message after ten calls, which shows that the nine refused names sent none.
  ASSERT_EQ(recorder.sent.size(), 1u);
  EXPECT_EQ(recorder.sent[0], (MessageRecorder::Sent{WM_DESIGN_CHANGED, 0, "水迷宫"}));

  // An empty name is taken here; Save refuses it later.
  EXPECT_TRUE(rules.OnNameChanged(c, ""));
  EXPECT_EQ(StoredColumn("Name"), "");

  // A copy, so that c stays usable for the description below. Once the experiment has started even
  // a well-formed name is refused, with the caption of a hint in place of a warning.
  DesignContext started = c;
  started.experimentStarted = true;
  prompt.Clear();
  EXPECT_FALSE(rules.OnNameChanged(started, "新名"));
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "实验已经开始,不能修改实验名称");
  EXPECT_EQ(prompt.shown[0].caption, "提示");
  EXPECT_EQ(StoredColumn("Name"), "");

  // The line break must reach the database unchanged. The column name in the query is spelled as
  // the table has it.
  rules.OnDescriptionChanged(c, "第一行\n第二行");
  EXPECT_EQ(StoredColumn("Discription"), "第一行\n第二行");
}

// The name becomes "<name>_<time>.kestrova"; one that would make that longer
// than a file name may be is refused as it is typed, so it can always be saved.
TEST_F(DesignRulesTest, ANameTooLongForItsFileIsRefusedAtInput) {
  const DesignContext c = Context();
  // The limit below counts on a time of 14 bytes, so a change of the time format should fail here
  // first.
  ASSERT_EQ(experiment->GetTime().size(), 14u);
  // 255 - 1 - 14 - 9 = 231 bytes are left for the name, the same number the message must quote.
  const std::size_t most = 255 - std::string("_").size() - 14 - std::string(".kestrova").size();
  struct Case {
    std::string name;
    bool accepted;
  };
  // 77 characters of three bytes are 231 bytes, just within the limit; one more makes 234. A limit
  // counted in characters instead of bytes would wrongly take the longer one.
  std::string chinese;
  for (int i = 0; i < 77; ++i) chinese += "鼠";
  // The refused names come first, while the stored name is still empty; the two accepted ones then
  // each fill the limit exactly.
  const std::vector<Case> cases = {
      {std::string(300, 'x'), false}, {std::string(most + 1, 'x'), false},
      {chinese + "鼠", false},        {chinese, true},
      {std::string(most, 'x'), true},
  };
  for (const Case& k : cases) {
    prompt.Clear();
    EXPECT_EQ(rules.OnNameChanged(c, k.name), k.accepted) << k.name.size();
    if (k.accepted) {
      EXPECT_TRUE(prompt.shown.empty());
      EXPECT_EQ(StoredColumn("Name"), k.name);
    } else {
      ASSERT_EQ(prompt.shown.size(), 1u);
      // rfind with position 0 can match only at the start, so this checks the beginning of the
      // message and leaves the rest of the wording free.
      EXPECT_EQ(prompt.shown[0].text.rfind("实验名称太长", 0), 0u) << prompt.shown[0].text;
      EXPECT_NE(prompt.shown[0].text.find("最多231个字节"), std::string::npos);
      EXPECT_EQ(prompt.shown[0].caption, "警告");
      EXPECT_NE(StoredColumn("Name"), k.name);
    }
  }
}

// Stores a design of groups added out of order, reads the experiment back
// from the database and opens it on a fresh grid.
class OpenedDesignTest : public DesignRulesTest {
 protected:
  void SetUp() override {
    DesignRulesTest::SetUp();
    // Set on the experiment itself and not through the rules, so the recorder is still empty when
    // a test opens the experiment.
    experiment->SetName("旷场");
    ASSERT_TRUE(experiment->SaveName());
    experiment->SetDiscription("说明");
    ASSERT_TRUE(experiment->SaveDiscription());
    CExperimentDesign saved;
    // Orders 4, 0 and 2 are added out of sequence and with gaps. Storing numbers them afresh, so
    // A, B and C come back as orders 0, 1 and 2, on rows 1 to 3.
    ASSERT_TRUE(saved.SetGroup(4, "C", 2, {"雌", "30"}));
    ASSERT_TRUE(saved.SetGroup(0, "A", 3, {"雄", "20"}));
    ASSERT_TRUE(saved.SetGroup(2, "B", 1, {"", "25"}));
    ASSERT_TRUE(experiment->SaveAnimalInfo(saved));

    // A second table object on the same database, so what is opened comes from the stored row and
    // not from objects the fixture already holds.
    CExperimentResultTable table2(*db);
    CExperimentResultTable::OpenedExperiment out;
    ASSERT_TRUE(table2.OpenExperiment(experiment->GetId(), *store, *manager, platform.get(), out))
        << prompt.LastText();
    // The tests keep the fixture's platform, with its fields.
    manager->SetPlatform(platform.get());
    // The opened row keeps this fixture's table for its saves.
    opened = std::make_unique<CExperiment>(experiment->GetId(), table.get());
    opened->SetName(out.experiment->GetName());
    opened->SetDiscription(out.experiment->GetDiscription());
    // Moved out because out ends with SetUp, while the tests go on using the design through
    // OpenedContext.
    openedDesign = std::move(out.design);
    rules.BuildGrid(kRows, kGridWidth);
  }

  // Swaps in the opened design and experiment and keeps the rest. The fixture's own design stays
  // out of it, so tests here describe *openedDesign; StoredDesign still fits, as both experiments
  // share one id.
  DesignContext OpenedContext() {
    DesignContext c = Context();
    c.design = openedDesign.get();
    c.experiment = opened.get();
    return c;
  }

  std::unique_ptr<CExperiment> opened;
  std::unique_ptr<CExperimentDesign> openedDesign;
};

TEST_F(OpenedDesignTest, OpenShowsGroupsOnTheirRowsAndEditsHitTheirOwnGroup) {
  rules.OnExperimentOpened(OpenedContext(), kGridWidth);
  // Opening sends the name twice, and the test holds the rules to that number.
  const std::vector<MessageRecorder::Sent> named = {{WM_DESIGN_CHANGED, 0, "旷场"},
                                                    {WM_DESIGN_CHANGED, 0, "旷场"}};
  EXPECT_EQ(recorder.sent, named);
  EXPECT_TRUE(grid.IsEditable());
  ASSERT_EQ(grid.GetColumnCount(), 5);
  EXPECT_EQ(Row(1), "A|3|雄|20");
  EXPECT_EQ(Row(2), "B|1||25");
  EXPECT_EQ(Row(3), "C|2|雌|30");
  EXPECT_EQ(Row(4), "|||");
  // Opening closes the names of existing groups only; their counts and the names of empty rows
  // stay open.
  for (int row : {1, 2, 3}) EXPECT_FALSE(grid.IsCellEditable(row, 1)) << row;
  EXPECT_TRUE(grid.IsCellEditable(1, 2));
  EXPECT_TRUE(grid.IsCellEditable(4, 1));

  // Row 1 is group A: its count changes, B stays.
  grid.SetItemText(1, 2, "6");
  EXPECT_EQ(rules.OnGridCellEdited(OpenedContext(), 2, 1, "6"), 1);
  EXPECT_EQ(DescribeDesign(*openedDesign), "1:A:6:雄,20; 2:B:1:,25; 3:C:2:雌,30");
  grid.SetItemText(4, 1, "D");
  EXPECT_EQ(rules.OnGridCellEdited(OpenedContext(), 1, 4, "D"), 1);
  EXPECT_EQ(StoredDesign(), "A:6:雄,20; B:1:,25; C:2:雌,30; D:0:,");
}

// Recovered from temp.kestrova it goes on as a new experiment: the groups come
// back, their names still open.
TEST_F(OpenedDesignTest, ARecoveredExperimentKeepsItsGroupNamesOpen) {
  DesignContext recovered = OpenedContext();
  recovered.openedAsNew = true;
  rules.OnExperimentOpened(recovered, kGridWidth);
  EXPECT_EQ(Row(1), "A|3|雄|20");
  for (int row : {1, 2, 3}) EXPECT_TRUE(grid.IsCellEditable(row, 1)) << row;
  // A rename on the same row changes the group in place: its count of 3 and its values 雄 and 20 go
  // along to A2.
  grid.SetItemText(1, 1, "A2");
  EXPECT_EQ(rules.OnGridCellEdited(recovered, 1, 1, "A2"), 1);
  EXPECT_EQ(StoredDesign(), "A2:3:雄,20; B:1:,25; C:2:雌,30");
}

TEST_F(OpenedDesignTest, LockMakesOnlyNamesOfGroupsWithTracksReadOnly) {
  // A new experiment's grid: the names are editable until the lock.
  rules.OnNameChanged(OpenedContext(), "旷场");
  for (auto [row, name, count] : {std::tuple{1, "A", "3"}, {2, "AB", "2"}, {3, "C", "0"}}) {
    grid.SetItemText(row, 1, name);
    ASSERT_EQ(rules.OnGridCellEdited(OpenedContext(), 1, row, name), 1);
    grid.SetItemText(row, 2, count);
    ASSERT_EQ(rules.OnGridCellEdited(OpenedContext(), 2, row, count), 1);
  }
  // The tracks are chosen to tell the conditions apart: AB has tracks and animals, C has a track
  // but a count of 0, and A merely shares its first letter with AB.
  for (const char* animal : {"AB-动物 1", "C-动物 1"}) {
    auto record = std::make_unique<CTrackRecord>(animal);
    record->SetTrackName(std::string(animal) + "-1");
    ASSERT_TRUE(manager->AddTrack(std::move(record)));
  }
  rules.OnExperimentLocked(OpenedContext());
  EXPECT_TRUE(grid.IsCellEditable(1, 1));   // A: only AB has tracks
  EXPECT_FALSE(grid.IsCellEditable(2, 1));  // AB
  EXPECT_TRUE(grid.IsCellEditable(3, 1));   // C has no animals
  // The lock closes the name cell alone. The count stays open, and lowering it for a group with
  // tracks is refused when the edit arrives.
  EXPECT_TRUE(grid.IsCellEditable(2, 2));
}

// While a test, a replay or a batch runs no group or animal changes: an edit
// is refused with the message and the cell shows what is stored.
TEST_F(DesignRulesTest, EditsAreRefusedWhileTheAcquisitionRuns) {
  ASSERT_TRUE(rules.OnNameChanged(Context(), "水迷宫"));
  ASSERT_EQ(Edit(1, 1, "A"), 1);
  ASSERT_EQ(Edit(2, 1, "3"), 1);
  const std::string before = StoredDesign();
  // Only this copy carries the flag, so the plain Edit at the end works again with no further call
  // to the rules.
  DesignContext busy = Context();
  busy.acquisitionBusy = true;
  struct Case {
    int col, row;
    const char* text;
    const char* shown;
  };
  // One case each for a count, a rename, an attribute value and a new group. The last field is
  // what the cell must fall back to, which is empty where nothing was stored.
  for (const Case& c :
       {Case{2, 1, "1", "3"}, Case{1, 1, "B", "A"}, Case{3, 1, "雄", ""}, Case{1, 2, "新组", ""}}) {
    grid.SetItemText(c.row, c.col, c.text);
    EXPECT_EQ(rules.OnGridCellEdited(busy, c.col, c.row, c.text), -1) << c.text;
    EXPECT_EQ(prompt.LastText(), "正在采集分析数据,此时不能修改实验设计");
    EXPECT_EQ(grid.GetItemText(c.row, c.col), c.shown) << c.text;
  }
  EXPECT_EQ(DescribeDesign(design), "1:A:3:,");
  EXPECT_EQ(StoredDesign(), before);
  EXPECT_EQ(Edit(2, 1, "2"), 1) << "edits go on once it has ended";
}

// List index and row differ here on purpose: C is at index 0 but on row 3. Rebuilding by index
// would give C the cells of row 1, which belong to A.
TEST_F(DesignRulesTest, FieldChangeRebuildsEveryGroupFromItsOwnRow) {
  ASSERT_TRUE(rules.OnNameChanged(Context(), "水迷宫"));
  // Rows filled out of order: the design lists C (row 3) before A (row 1).
  for (const Step& s : std::vector<Step>{{1, 3, "C"},
                                         {2, 3, "2"},
                                         {3, 3, "雌"},
                                         {4, 3, "30"},
                                         {1, 1, "A"},
                                         {2, 1, "3"},
                                         {3, 1, "雄"},
                                         {4, 1, "20"}})
    ASSERT_EQ(Edit(s.col, s.row, s.text), 1);
  platform->AddAnimalField("年龄", CAnimalField::kNumeric, "周", "");
  rules.OnAnimalFieldsChanged(Context(), kGridWidth);
  ASSERT_EQ(grid.GetColumnCount(), 6);
  EXPECT_EQ(grid.GetItemText(0, 5), "年龄(周)");
  EXPECT_NE(dynamic_cast<CGridCellDecimal*>(grid.GetCell(2, 5)), nullptr);
  EXPECT_EQ(grid.GetColumnWidth(1), (kGridWidth - 48) / 5);
  // The new field adds one empty value at the end of each group, seen as the trailing comma, and
  // the list order stays as it was.
  EXPECT_EQ(DescribeDesign(design), "3:C:2:雌,30,; 1:A:3:雄,20,");
  // The argument is the group's order, not its list index: C on row 3 has order 2. Its animals are
  // numbered from 1, so animals[1] is "C-动物 2", and they must carry the new empty value as well.
  const auto& animals = design.GetAnimals(2);
  ASSERT_EQ(animals.size(), 2u);
  EXPECT_EQ(animals[1]->GetName(), "C-动物 2");
  EXPECT_EQ(animals[1]->GetFieldValues(), (std::vector<std::string>{"雌", "30", ""}));
  EXPECT_EQ(StoredDesign(), DesignByOrder());

  // A field removed: the last column goes, and with it the last value.
  platform->RemoveAnimalField("年龄");
  // Both fields go before a single call, so the rules have to cope with a drop from six columns to
  // four at once.
  platform->RemoveAnimalField("体重");
  rules.OnAnimalFieldsChanged(Context(), kGridWidth);
  EXPECT_EQ(grid.GetColumnCount(), 4);
  EXPECT_EQ(DescribeDesign(design), "3:C:2:雌; 1:A:3:雄");

  // A numeric column that now holds a text field takes text again.
  platform->AddAnimalField("备注", CAnimalField::kText, "", "");
  platform->AddAnimalField("体重", CAnimalField::kNumeric, "g", "");
  rules.OnAnimalFieldsChanged(Context(), kGridWidth);
  platform->RemoveAnimalField("备注");
  platform->RemoveAnimalField("体重");
  platform->AddAnimalField("体重", CAnimalField::kNumeric, "g", "");
  platform->AddAnimalField("备注", CAnimalField::kText, "", "");
  // The count stays at six while columns 4 and 5 trade types, so comparing the number of columns
  // is not enough: the cells themselves must change from decimal to text and back.
  rules.OnAnimalFieldsChanged(Context(), kGridWidth);
  EXPECT_EQ(dynamic_cast<CGridCellDecimal*>(grid.GetCell(1, 5)), nullptr);
  EXPECT_NE(dynamic_cast<CGridCellDecimal*>(grid.GetCell(1, 4)), nullptr);
}

// Covers a group that cannot be read back from the grid because the grid ends before its row.
TEST_F(DesignRulesTest, FieldChangeGivesAGroupNoRowShowsTheNewFieldCount) {
  CGridModel small;
  CDesignGridRules smallRules(small);
  smallRules.BuildGrid(3, kGridWidth);  // rows for orders 0 and 1 only
  smallRules.RebuildAttributeColumns(Context(), kGridWidth);
  ASSERT_TRUE(smallRules.OnNameChanged(Context(), "水迷宫"));
  small.SetItemText(1, 1, "A");
  ASSERT_EQ(smallRules.OnGridCellEdited(Context(), 1, 1, "A"), 1);
  // Set straight on the design, as order 9 would need row 10 and this grid ends at row 2.
  ASSERT_TRUE(design.SetGroup(9, "Z", 1, {"x", "1"}));
  platform->RemoveAnimalField("体重");
  smallRules.OnAnimalFieldsChanged(Context(), kGridWidth);
  // Z keeps its name and count, and its values {"x", "1"} are cut to the one field left. A has one
  // empty value, so nothing follows its last colon.
  EXPECT_EQ(DescribeDesign(design), "1:A:0:; 10:Z:1:x");
  EXPECT_EQ(design.GetAnimals(9)[0]->GetFieldValues(), std::vector<std::string>{"x"});
  EXPECT_EQ(StoredDesign(), "A:0:; Z:1:x");
}

}  // namespace
}  // namespace kestrova::test
