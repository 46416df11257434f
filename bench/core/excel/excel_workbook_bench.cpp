// Writing a result grid of 2,000 rows x 255 columns of short texts, as the
// export does: fill the cells, then SaveAs. Target: at most 0.2 s.
#include <benchmark/benchmark.h>

#include "core/excel/workbook_check.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/excel/excel_workbook.h"
#include "core/platform/number_text.h"

namespace {

// Together 510,000 cells per workbook.
constexpr int kRows = 2000;
constexpr int kColumns = 255;

// Turns each char into one UTF-16 unit, which is right only for ASCII; a multi-byte UTF-8
// character would come out as several wrong units.
std::u16string Widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

bool Write(const std::vector<std::u16string>& texts, const std::filesystem::path& path) {
  kestrova::CExcelWorkbook book;
  book.New(1);
  kestrova::CExcelSheet* sheet = book.GetSheet(0);
  // texts is stored row by row, so cell (1, 2) takes texts[257]; it must hold at least kRows *
  // kColumns entries.
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) sheet->Cell(r, c)->SetWString(texts[r * kColumns + c]);
  return book.SaveAs(path.string());
}

// uniqueTexts: every cell differs (the largest string table); otherwise the
// texts repeat the way metric values do.
void WriteGrid(benchmark::State& state, bool uniqueTexts) {
  // All texts are made before timing, so number formatting stays out of the result. The repeating
  // case has 500 different values, 0 to 124.75 in steps of 0.25.
  std::vector<std::u16string> texts;
  texts.reserve(kRows * kColumns);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      texts.push_back(Widen(uniqueTexts ? kestrova::FormatInt(r * kColumns + c)
                                        : kestrova::FormatFixed((r * 7 + c) % 500 * 0.25, 2)));
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "kestrova-bench-grid.xls";
  // Stays 0 for repeated texts, since a file that stores equal texts once may be smaller than
  // their sum. The unique numbers 0 to 509,999 add up to 2,948,890 digits.
  std::uintmax_t textBytes = 0;
  if (uniqueTexts) {
    for (const std::u16string& t : texts) textBytes += t.size();
  }
  if (!Write(texts, path) || !kestrova::bench::LooksLikeAWorkbook(path, textBytes)) {
    state.SkipWithError("the workbook was not written");
    std::filesystem::remove(path);
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Write(texts, path));
  // Read before the remove below, while the file of the last pass still exists.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}

void BM_WriteGridUniqueTexts(benchmark::State& state) { WriteGrid(state, true); }
void BM_WriteGridRepeatedTexts(benchmark::State& state) { WriteGrid(state, false); }

// Wall time is used because waiting for the disk does not show in CPU time.
BENCHMARK(BM_WriteGridUniqueTexts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteGridRepeatedTexts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
