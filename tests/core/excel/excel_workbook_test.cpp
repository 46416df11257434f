// The workbook writer, read back by xlrd (every cell), walked record by record
// by xls_check.py (INDEX, DBCELL, SST pieces, sizes), and converted to CSV by
// LibreOffice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/excel/excel_workbook.h"
#include "core/excel/xls_test_support.h"
#include "core/platform/number_text.h"
#include "core/platform/text_codec.h"
#include "support/test_env.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::TextGrid;

std::string Repeat(const std::string& unit, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += unit;
  return out;
}

// A text of n characters, different for every tag.
std::string Filler(std::size_t n, int tag) {
  std::string text = "f" + FormatInt(tag) + "-";
  while (text.size() < n) text += static_cast<char>('a' + text.size() % 26);
  return text.substr(0, n);
}

bool Export(const TextGrid& grid, const fs::path& path) {
  CExcelWorkbook book;
  book.New(1);
  CExcelSheet* sheet = book.GetSheet(0);
  for (const auto& [at, text] : grid.cells) {
    const auto wide = Utf8ToUtf16(text);
    if (!wide) return false;
    CExcelCell* cell = sheet->Cell(at.first, at.second);
    if (!cell) return false;
    cell->SetWString(wide->c_str());
  }
  return book.SaveAs(path.string());
}

struct Checked {
  std::string errors;
  std::map<std::string, std::string> facts;
};

// xlrd must read back exactly the grid; the walker reports what it found.
Checked CheckWorkbook(const fs::path& path, const TextGrid& grid) {
  Checked result;
  const fs::path gridFile = path.string() + ".grid";
  grid.Save(gridFile);
  std::string out;
  if (test::RunChecker("xls_check.py", {"cells", path.string(), gridFile.string()}, &out) != 0)
    result.errors += "xlrd:\n" + out;
  if (test::RunChecker("xls_check.py", {"walk", path.string()}, &out) != 0)
    result.errors += "walk:\n" + out;
  result.facts = test::ParseFacts(out);
  return result;
}

struct GridCase {
  const char* name;
  std::function<void(TextGrid&)> fill;
  std::map<std::string, std::string> facts;  // what the walker must report
  friend void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }
};

class WorkbookGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(WorkbookGrid, ReadsBackCellForCell) {
  test::TempDir dir;
  TextGrid grid;
  GetParam().fill(grid);
  const fs::path path = dir.path() / "grid.xls";
  ASSERT_TRUE(Export(grid, path));
  const Checked checked = CheckWorkbook(path, grid);
  EXPECT_EQ(checked.errors, "");
  for (const auto& [key, value] : GetParam().facts) {
    const auto found = checked.facts.find(key);
    ASSERT_NE(found, checked.facts.end()) << key;
    EXPECT_EQ(found->second, value) << key;
  }
  // The stream is exactly its records; the BOUNDSHEET points at the sheet.
  EXPECT_EQ(checked.facts.count("boundsheet_offsets"), 1u);
  EXPECT_EQ(checked.facts.at("sheet_name"), "Sheet1");
}

// SST data sizes of the pieces: the first piece holds the two counts (8 bytes),
// strings take 3 bytes of header plus 2 per character.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkbookGrid,
    ::testing::Values(
        GridCase{"EmptySheet",
                 [](TextGrid&) {},
                 {{"dims", "0 0 0 0"},
                  {"index", "0 0 0"},
                  {"rows", "0"},
                  {"dbcells", "0"},
                  {"sst_pieces", "8"},
                  {"stream_len", "832"}}},
        GridCase{"OneCell",
                 [](TextGrid& g) { g.Set(0, 0, "总路程(mm)"); },
                 {{"dims", "0 1 0 1"}, {"index", "0 1 1"}, {"sst_total", "1"}}},
        GridCase{"ThirtyThreeRows",
                 [](TextGrid& g) {
                   for (int r = 0; r < 33; ++r) g.Set(r, r % 3, "行" + FormatInt(r));
                 },
                 {{"index", "0 33 2"}, {"dbcells", "2"}, {"rows", "33"}}},
        GridCase{"TwoFiftyFiveColumns",
                 [](TextGrid& g) {
                   for (int r = 0; r < 3; ++r)
                     for (int c = 0; c < 255; ++c) g.Set(r, c, FormatFixed(r * 0.5 + c, 2));
                 },
                 {{"dims", "0 3 0 255"}, {"cells", "765"}}},
        GridCase{"SameTextIn300Cells",
                 [](TextGrid& g) {
                   for (int i = 0; i < 300; ++i) g.Set(i / 10, i % 10, "12.50");
                 },
                 {{"sst_total", "300"}, {"sst_unique", "1"}}},
        GridCase{"SparseWithEmptyBlock",
                 [](TextGrid& g) {
                   g.Set(1, 4, "b");
                   g.Set(5, 2, "c");
                   g.Set(5, 9, "d");
                   g.Set(40, 0, "e");
                   g.Set(130, 7, "f");  // rows 64-127 hold nothing
                 },
                 {{"dims", "1 131 0 10"}, {"index", "1 131 5"}, {"rows", "4"}}},
        GridCase{"CjkAndOtherPlanes",
                 [](TextGrid& g) {
                   g.Set(0, 0, "实验名称");
                   g.Set(0, 1, "平均速度(mm/s)");
                   g.Set(1, 0, "大鼠-动物 1");
                   g.Set(1, 1, "静止");
                   g.Set(2, 0, "𠀀𝄞 é ü");
                   g.Set(2, 3, "12.50");
                 },
                 {}},
        // 8211 bytes of strings leave 5 bytes: the 23-byte string moves whole.
        GridCase{"ContinueBeforeAString",
                 [](TextGrid& g) {
                   for (int i = 0; i < 9; ++i) g.Set(0, i, Filler(454, i));
                   g.Set(1, 0, "x");
                   g.Set(1, 1, "yz");
                   g.Set(1, 2, Filler(10, 99));
                 },
                 {{"sst_pieces", "8219 23"}, {"sst_continue", "str"}}},
        // 213 bytes left: 105 characters stay, the CONTINUE starts with 0x01.
        GridCase{"ContinueInsideAnOddCut",
                 [](TextGrid& g) {
                   g.Set(0, 0, Filler(4000, 1));
                   g.Set(0, 1, Filler(300, 2));
                 },
                 {{"sst_pieces", "8224 391"}, {"sst_continue", "opt"}}},
        // 212 bytes left: the piece ends one byte early, between characters.
        GridCase{"ContinueInsideAnEvenCut",
                 [](TextGrid& g) {
                   g.Set(0, 0, Filler(3998, 1));
                   g.Set(0, 1, "q");
                   g.Set(0, 2, Filler(300, 2));
                 },
                 {{"sst_pieces", "8223 393"}, {"sst_continue", "opt"}}},
        // 213 bytes left again, but the 105th unit is the first half of a
        // pair: the piece ends one unit earlier and the pair opens the CONTINUE.
        GridCase{"SurrogatePairAtTheCut",
                 [](TextGrid& g) {
                   g.Set(0, 0, Filler(4000, 1));
                   g.Set(0, 1, std::string(104, 'a') + "𝄞" + std::string(194, 'b'));
                 },
                 {{"sst_pieces", "8222 393"}, {"sst_continue", "opt"}}},
        // Nothing but pairs (Extension B): every cut falls one unit short.
        GridCase{"SurrogatePairsOverManyPieces",
                 [](TextGrid& g) {
                   g.Set(0, 0, "xy");
                   g.Set(0, 1, Repeat("𠀀", 5000));
                 },
                 {{"sst_pieces", "8222 8221 3577"}, {"sst_continue", "opt opt"}}},
        GridCase{"SstExactlyOnePiece",
                 [](TextGrid& g) {
                   g.Set(0, 0, Filler(4104, 1));
                   g.Set(0, 1, "z");
                 },
                 {{"sst_pieces", "8224"}, {"sst_continue", "-"}}},
        GridCase{"StringOverManyPieces",
                 [](TextGrid& g) {
                   g.Set(0, 0, "前");
                   g.Set(3, 3, Repeat("长文本", 7000));
                   g.Set(4, 0, "后");
                 },
                 {{"sst_pieces", "8224 8223 8223 8223 8223 910"},
                  {"sst_continue", "opt opt opt opt opt"}}},
        GridCase{"SixtyFiveThousandRows",
                 [](TextGrid& g) {
                   for (int r = 0; r < 65536; ++r) g.Set(r, 0, "r" + FormatInt(r));
                 },
                 {{"index", "0 65536 2048"}, {"dbcells", "2048"}, {"sst_unique", "65536"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExcelSheet, CellLimits) {
  CExcelWorkbook book;
  book.New(1);
  CExcelSheet* sheet = book.GetSheet(0);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(book.GetSheet(1), nullptr);
  EXPECT_EQ(sheet->Cell(65536, 0), nullptr);
  EXPECT_EQ(sheet->Cell(0, 256), nullptr);
  EXPECT_EQ(sheet->Cell(-1, 0), nullptr);
  EXPECT_EQ(sheet->RowsInUse(), 0);
  CExcelCell* corner = sheet->Cell(65535, 255);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(sheet->RowsInUse(), 65536);
  EXPECT_EQ(sheet->ColumnsInUse(), 256);
  EXPECT_FALSE(corner->IsDefined());
  EXPECT_TRUE(corner->SetWString(u"x"));
  EXPECT_EQ(corner->GetKind(), CExcelCell::kWideText);
  EXPECT_TRUE(corner->SetWString(u""));
  EXPECT_EQ(corner->GetKind(), CExcelCell::kUndefined);
}

// The character count is 16 bits: longer texts are cut at 65535 units, never
// inside a surrogate pair, and the file still reads back.
TEST(ExcelSheet, OverlongTextsAreCutBetweenCharacters) {
  test::TempDir dir;
  CExcelWorkbook book;
  book.New(1);
  CExcelSheet* sheet = book.GetSheet(0);
  const std::u16string longText(70000, u'数');
  EXPECT_FALSE(sheet->Cell(0, 0)->SetWString(longText.c_str()));
  EXPECT_EQ(sheet->Cell(0, 0)->GetWString().size(), 65535u);
  std::u16string pairAtEnd(65534, u'a');
  pairAtEnd += u"\U0001D11E";
  EXPECT_FALSE(sheet->Cell(1, 0)->SetWString(pairAtEnd.c_str()));
  EXPECT_EQ(sheet->Cell(1, 0)->GetWString(), std::u16string(65534, u'a'));
  EXPECT_TRUE(sheet->Cell(2, 0)->SetWString(std::u16string(65535, u'b').c_str()));

  const fs::path path = dir.path() / "long.xls";
  ASSERT_TRUE(book.SaveAs(path.string()));
  TextGrid grid;
  grid.Set(0, 0, Repeat("数", 65535));
  grid.Set(1, 0, std::string(65534, 'a'));
  grid.Set(2, 0, std::string(65535, 'b'));
  EXPECT_EQ(CheckWorkbook(path, grid).errors, "");
}

TEST(ExcelWorkbook, SaveNeedsAnOpenStore) {
  test::TempDir dir;
  CExcelWorkbook book;
  EXPECT_FALSE(book.SaveAs((dir.path() / "never-new.xls").string()));
  book.New(1);
  book.GetSheet(0)->Cell(0, 0)->SetWString(u"a");
  EXPECT_FALSE(book.Save());
  EXPECT_FALSE(book.SaveAs((dir.path() / "missing" / "a.xls").string()));
  EXPECT_TRUE(fs::is_empty(dir.path()));
  // After a successful SaveAs the file is complete and closed.
  ASSERT_TRUE(book.SaveAs((dir.path() / "a.xls").string()));
  EXPECT_FALSE(book.Save());
}

// A failed export never harms the file it was to replace.
TEST(ExcelWorkbook, FailedSaveKeepsTheExistingFile) {
  test::TempDir dir;
  const fs::path path = dir.path() / "results.xls";
  TextGrid old;
  old.Set(0, 0, "上次的结果");
  ASSERT_TRUE(Export(old, path));
  const auto before = test::ReadBytes(path);

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{};
    ::getrlimit(RLIMIT_FSIZE, &rl);
    rl.rlim_cur = 32 * 1024;  // writes beyond fail as on a full disk
    ::setrlimit(RLIMIT_FSIZE, &rl);
    TextGrid big;
    for (int r = 0; r < 200; ++r)
      for (int c = 0; c < 20; ++c) big.Set(r, c, FormatInt(r * 20 + c));
    ::_exit(Export(big, path) ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a failed export reported success";
  EXPECT_EQ(test::ReadBytes(path), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  EXPECT_FALSE(Export(old, "/dev/full"));
}

// LibreOffice is slow to start, so one workbook carries the CJK texts, texts
// that look like numbers, separators, gaps and a shared-string table that runs
// over CONTINUE records.
TEST(ExcelWorkbook, LibreOfficeConvertsToTheSameGrid) {
  if (!fs::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  test::TempDir dir;
  TextGrid grid;
  const char* head[] = {"实验名称",       "组别",        "动物",     "轨迹",     "总路程(mm)",
                        "平均速度(mm/s)", "静止时间(s)", "进入次数", "潜伏期(s)"};
  for (int c = 0; c < 9; ++c) grid.Set(0, c, head[c]);
  grid.Set(1, 4, "全场");
  grid.Set(1, 6, "中央区, \"内圈\"");
  for (int r = 2; r < 60; ++r) {
    grid.Set(r, 0, "水迷宫实验");
    grid.Set(r, 1, "对照组" + FormatInt(r % 3));
    grid.Set(r, 2, "大鼠-动物 " + FormatInt(r));
    grid.Set(r, 3, "轨迹" + FormatInt(r) + "_第" + FormatInt(r % 4) + "天");
    grid.Set(r, 4, FormatFixed(1234.5 + r * 17.25, 2));
    grid.Set(r, 5, FormatFixed(r * 0.37, 2));
    if (r % 5) grid.Set(r, 6, FormatFixed(r * 1.5, 2));
    grid.Set(r, 7, FormatInt(r % 7));
    grid.Set(r, 8, r % 9 ? "007" : "12.50");
  }
  grid.Set(61, 0, Repeat("很长的备注文本", 900));  // runs over two CONTINUE records
  grid.Set(62, 8, "𠀀 末行");
  const fs::path path = dir.path() / "cjk.xls";
  ASSERT_TRUE(Export(grid, path));
  const Checked checked = CheckWorkbook(path, grid);
  EXPECT_EQ(checked.errors, "");

  const fs::path out = dir.path() / "csv";
  const std::string command =
      "timeout 180 soffice --headless --norestore -env:UserInstallation=file://" +
      (dir.path() / "profile").string() +
      " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir " +
      test::Quote(out.string()) + " " + test::Quote(path.string()) + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const fs::path gridFile = dir.path() / "cjk.grid";
  grid.Save(gridFile);
  std::string output;
  EXPECT_EQ(test::RunChecker("xls_check.py", {"csv", (out / "cjk.csv").string(), gridFile.string()},
                             &output),
            0)
      << output;
}

}  // namespace
}  // namespace kestrova
