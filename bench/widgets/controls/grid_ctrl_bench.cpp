// The results grid at its largest: 1,000 rows x 200 columns. Filling it with
// texts should take at most 100 ms and painting a full viewport at most 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "widgets/controls/grid_ctrl.h"
#include "widgets/controls/grid_model.h"

namespace {

constexpr int kRows = 1000;
constexpr int kCols = 200;

// QApplication keeps a reference to argc and uses argv for as long as it lives, hence the statics.
// The platform variable must be set before the constructor reads it. Later calls return the same
// application, which is never deleted.
QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_controls";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  texts.reserve(kCols);
  // The texts differ from column to column: column 27 gives 999.25 and column 28 wraps round to
  // 36.25. A text that lands in the wrong column is therefore noticed by HoldsTexts.
  for (int c = 0; c < kCols; ++c) texts.push_back(std::to_string(c * 37 % 1000) + ".25");
  return texts;
}

void Fill(kestrova::CGridCtrl& grid, const std::vector<std::string>& texts) {
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) grid.SetItemText(r, c, texts[c]);
}

// Whether the corners and the middle of the grid hold their texts.
bool HoldsTexts(const kestrova::CGridCtrl& grid, const std::vector<std::string>& texts) {
  // With the present sizes these are the cells (0, 0), (999, 199), (500, 66) and (0, 199).
  for (const auto& [r, c] : {std::pair{0, 0}, std::pair{kRows - 1, kCols - 1},
                             std::pair{kRows / 2, kCols / 3}, std::pair{0, kCols - 1}}) {
    if (grid.GetItemText(r, c) != texts[c]) return false;
  }
  return true;
}

void BM_GridFillSetItemText(benchmark::State& state) {
  App();
  kestrova::CGridCtrl grid;
  grid.SetRowCount(kRows);
  grid.SetColumnCount(kCols);
  const std::vector<std::string> texts = Texts();
  // The first fill is left out of the timing, so the loop measures replacing texts in cells that
  // already hold some. BM_GridCreateAndFill covers the first fill.
  Fill(grid, texts);
  if (!HoldsTexts(grid, texts)) {
    state.SkipWithError("the grid does not hold the texts set");
    return;
  }
  for (auto _ : state) {
    Fill(grid, texts);
    benchmark::ClobberMemory();
  }
  // Each pass sets 200,000 cells, so the reported rate is in cells per second.
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_GridFillSetItemText)->Unit(benchmark::kMillisecond);

// Making the table as well as filling it, as a page rebuilding its grid does.
void BM_GridCreateAndFill(benchmark::State& state) {
  App();
  const std::vector<std::string> texts = Texts();
  {
    // The check uses a grid of its own, destroyed before the timing starts.
    kestrova::CGridCtrl grid;
    grid.SetRowCount(kRows);
    grid.SetColumnCount(kCols);
    Fill(grid, texts);
    if (grid.GetRowCount() != kRows || grid.GetColumnCount() != kCols || !HoldsTexts(grid, texts)) {
      state.SkipWithError("the grid is not made with its texts");
      return;
    }
  }
  for (auto _ : state) {
    // Made inside the loop, so both building and destroying the grid count in each pass.
    kestrova::CGridCtrl grid;
    grid.SetRowCount(kRows);
    grid.SetColumnCount(kCols);
    Fill(grid, texts);
    benchmark::DoNotOptimize(grid.GetCell(kRows - 1, kCols - 1));
  }
}
BENCHMARK(BM_GridCreateAndFill)->Unit(benchmark::kMillisecond);

void BM_GridPaintViewport(benchmark::State& state) {
  App();
  kestrova::CGridCtrl grid;
  grid.resize(1280, 800);
  grid.SetRowCount(kRows);
  grid.SetColumnCount(kCols);
  const std::vector<std::string> texts = Texts();
  Fill(grid, texts);
  // Coloured cells, a selection and a focus cell make the paint go beyond plain cells. This
  // colours 40 cells of row 0.
  for (int c = 0; c < kCols; c += 5) grid.SetItemBackColor(0, c, 0xB4FFB4);
  grid.SetSelectedRange(3, 2, 8, 6);
  grid.SetFocusCell(4, 4);
  grid.show();
  QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  // One paint checked first: the viewport is drawn, not left one colour.
  image.fill(Qt::transparent);
  grid.viewport()->render(&image);
  // Any sampled pixel that differs from the top left one proves that something was drawn. Every
  // seventh pixel each way is enough, and the search stops at the first difference.
  const QRgb first = image.pixel(0, 0);
  bool drawn = false;
  for (int y = 0; y < image.height() && !drawn; y += 7) {
    for (int x = 0; x < image.width() && !drawn; x += 7) drawn = image.pixel(x, y) != first;
  }
  if (!drawn) {
    state.SkipWithError("the viewport is not painted");
    return;
  }
  for (auto _ : state) {
    // Renders into the same image each time, so allocating it is not part of the measurement.
    grid.viewport()->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
  // The range is inclusive at both ends, hence the + 1: rows 1 to 30 and columns 1 to 10 would
  // count as 300 cells. The counter relates the paint time to the number of cells shown.
  const kestrova::CellRange vis = grid.GetVisibleNonFixedCellRange();
  state.counters["cells"] =
      static_cast<double>((vis.maxRow - vis.minRow + 1) * (vis.maxCol - vis.minCol + 1));
}
BENCHMARK(BM_GridPaintViewport)->Unit(benchmark::kMillisecond);

}  // namespace
