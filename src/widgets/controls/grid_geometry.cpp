/*
 * Turns the model's row heights and column widths into client pixels and back again, for a given
 * client size and scroll position. The scroll position is first mapped to a top-left non-fixed
 * cell, which is cached until the scroll position or the model's layout version changes. Cell
 * rectangles, hit tests and the visible range are all measured from that cell, while fixed cells
 * keep their place. Scroll bar planning and scroll steps just compute numbers: the new position
 * takes effect when it is handed to SetScrollPos.
 */
#include "widgets/controls/grid_geometry.h"

#include <algorithm>

namespace kestrova {

namespace {

// The first row (column) past the fixed ones whose start lies at or below the
// scroll position, measured from the first of them; start(i) is its offset.
template <typename Start>
int FirstAtScroll(int fixedCount, int count, int scroll, Start start) {
  // With at most one non-fixed row there is nothing to search. When all rows are fixed the result
  // equals count, which is not a valid row, so callers must test it or use it as an empty loop
  // start.
  if (count - 1 <= fixedCount) return fixedCount;
  const long long base = start(fixedCount);
  int lo = fixedCount, hi = count - 1;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    // Finds the lowest index whose start reaches scroll. With three rows of 20 and scroll 25 the
    // offsets are 0, 20 and 40, so the result is row 2: a partly scrolled row is passed over. If
    // no start reaches scroll, the last row remains, because hi begins there.
    if (start(mid) - base >= scroll)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// One direction of scrolling: rows for the vertical bar, columns for the
// horizontal one.
struct ScrollAxis {
  int pos;         // scroll position
  int page;        // client extent past the fixed cells
  int topLeft;     // first non-fixed row (column) shown
  int fixedCount;  // fixed rows (columns)
  int count;       // all rows (columns)
};

// Where a scroll bar code takes the position; a line step skips hidden (zero
// sized) rows or columns, size(i) being one's height or width.
template <typename Size>
int ScrollTarget(CGridGeometry::ScrollCode code, int max, int thumb, const ScrollAxis& axis,
                 Size size) {
  const int pos = axis.pos;
  switch (code) {
    case CGridGeometry::ScrollCode::LineUp: {
      if (pos <= 0 || axis.topLeft <= axis.fixedCount) return pos;
      // The row to bring back is the nearest one above with a size; a hidden one would give a step
      // of 0 and the view would not move.
      int i = axis.topLeft - 1;
      while (i > axis.fixedCount && size(i) == 0) --i;
      return std::max(0, pos - size(i));
    }
    case CGridGeometry::ScrollCode::LineDown: {
      if (pos >= max) return pos;
      int i = axis.topLeft;
      while (i < axis.count && size(i) == 0) ++i;
      // Everything from the top row down is hidden, so there is no size to step by.
      if (i >= axis.count) return pos;
      return pos + size(i);
    }
    case CGridGeometry::ScrollCode::PageUp:
      return pos <= 0 ? pos : std::max(0, pos - axis.page);
    case CGridGeometry::ScrollCode::PageDown:
      return pos >= max ? pos : std::min(max, pos + axis.page);
    case CGridGeometry::ScrollCode::Top:
      return 0;
    case CGridGeometry::ScrollCode::Bottom:
      return max;
    case CGridGeometry::ScrollCode::Thumb:
      // The thumb position is passed through as the caller gave it, without comparing it with max.
      return thumb;
  }
  return pos;
}

}  // namespace

// The cached top-left cell stays valid here, since it depends on the scroll position and the
// layout but not on the client size.
void CGridGeometry::SetClientSize(int width, int height) {
  m_nClientWidth = std::max(0, width);
  m_nClientHeight = std::max(0, height);
}

void CGridGeometry::SetScrollPos(int horz, int vert) {
  if (horz == m_nHScroll && vert == m_nVScroll) return;
  m_nHScroll = std::max(0, horz);
  m_nVScroll = std::max(0, vert);
  // The scroll position is not part of the layout version, so the cache has to be dropped by hand;
  // ~0u marks it as matching no layout.
  m_nTopLeftVersion = ~0u;
}

CellId CGridGeometry::GetTopLeftNonFixedCell(bool force) const {
  if (!force && m_nTopLeftVersion == m_Model.GetLayoutVersion()) return m_idTopLeftCell;
  const int fixedRows = m_Model.GetFixedRowCount();
  const int fixedCols = m_Model.GetFixedColumnCount();
  const int rows = m_Model.GetRowCount();
  const int cols = m_Model.GetColumnCount();
  const int row =
      FirstAtScroll(fixedRows, rows, m_nVScroll, [this](int i) { return m_Model.RowStart(i); });
  const int col =
      FirstAtScroll(fixedCols, cols, m_nHScroll, [this](int i) { return m_Model.ColStart(i); });
  m_idTopLeftCell = CellId{row, col};
  m_nTopLeftVersion = m_Model.GetLayoutVersion();
  return m_idTopLeftCell;
}

// Fixed cells ignore scrolling; others are placed by their distance from the top-left cell. With a
// fixed column of 30, further columns of 50 and column 3 on top, column 4 lies at 30 + 180 - 130 =
// 80 and column 1 at 30 + 30 - 130 = -70. A cell scrolled out of view therefore still gets an
// origin.
bool CGridGeometry::GetCellOrigin(int row, int col, POINT* point) const {
  if (!m_Model.IsValid(row, col) || !point) return false;
  const CellId topLeft = GetTopLeftNonFixedCell();
  long long x, y;
  if (col < m_Model.GetFixedColumnCount())
    x = m_Model.ColStart(col);
  else
    x = m_Model.GetFixedColumnWidth() + m_Model.ColStart(col) - m_Model.ColStart(topLeft.col);
  if (row < m_Model.GetFixedRowCount())
    y = m_Model.RowStart(row);
  else
    y = m_Model.GetFixedRowHeight() + m_Model.RowStart(row) - m_Model.RowStart(topLeft.row);
  // Offsets are summed in 64 bits; the clamp keeps the cast to int in range and leaves room for
  // callers to add a cell size.
  point->x = static_cast<int>(std::clamp<long long>(x, -(1LL << 30), 1LL << 30));
  point->y = static_cast<int>(std::clamp<long long>(y, -(1LL << 30), 1LL << 30));
  return true;
}

bool CGridGeometry::GetCellRect(int row, int col, RECT* rect) const {
  if (!rect) return false;
  const CGridCellBase* cell = m_Model.GetCell(row, col);
  // The owner of a merge answers for the whole merged area; a cell covered by it still gets its
  // own rectangle.
  if (cell && cell->IsMergeOwner()) return GetCellRangeRect(cell->GetMergeRange(), rect);
  POINT origin;
  if (!GetCellOrigin(row, col, &origin)) return false;
  rect->left = origin.x;
  rect->top = origin.y;
  // The right edge is inclusive: a cell at 80 that is 50 wide ends at 129, and a hidden one ends
  // one pixel before it starts.
  rect->right = origin.x + m_Model.GetColumnWidth(col) - 1;
  rect->bottom = origin.y + m_Model.GetRowHeight(row) - 1;
  return true;
}

bool CGridGeometry::GetCellRangeRect(const CellRange& range, RECT* rect) const {
  if (!rect || !range.IsValid()) return false;
  // Two corner cells are enough, as the sizes between them are already in the origins. Merges are
  // not looked up here, which lets GetCellRect call this for a merge without recursion.
  POINT minOrigin, maxOrigin;
  if (!GetCellOrigin(range.minRow, range.minCol, &minOrigin)) return false;
  if (!GetCellOrigin(range.maxRow, range.maxCol, &maxOrigin)) return false;
  rect->left = minOrigin.x;
  rect->top = minOrigin.y;
  rect->right = maxOrigin.x + m_Model.GetColumnWidth(range.maxCol) - 1;
  rect->bottom = maxOrigin.y + m_Model.GetRowHeight(range.maxRow) - 1;
  return true;
}

CellId CGridGeometry::GetCellFromPt(POINT point, bool allowFixed) const {
  const CellId topLeft = GetTopLeftNonFixedCell();
  // With fixed cells allowed the search goes on even if there is no non-fixed cell, because the
  // point may still hit a fixed one.
  if (!allowFixed && !m_Model.IsValid(topLeft)) return CellId{};
  const int rows = m_Model.GetRowCount();
  const int cols = m_Model.GetColumnCount();
  const int fixedW = m_Model.GetFixedColumnWidth();
  const int fixedH = m_Model.GetFixedRowHeight();

  // Resolves one axis. The item hit is the first whose end lies beyond p: with a fixed band of 30
  // and a column of 50, p = 79 hits that column and p = 80 the next. Hidden items do not move the
  // edge, so they are never hit.
  auto pick = [](int p, int fixedSize, int fixedCount, int first, int count, auto size,
                 bool allow) {
    if (p < 0) return -1;
    if (p < fixedSize) {
      if (!allow) return -1;
      long long edge = 0;
      for (int i = 0; i < fixedCount; ++i) {
        edge += size(i);
        if (edge > p) return i;
      }
      return -1;
    }
    long long edge = fixedSize;
    for (int i = first; i < count; ++i) {
      edge += size(i);
      if (edge > p) return i;
    }
    return -1;
  };
  const int col = pick(
      point.x, fixedW, m_Model.GetFixedColumnCount(), topLeft.col, cols,
      [this](int i) { return m_Model.GetColumnWidth(i); }, allowFixed);
  const int row = pick(
      point.y, fixedH, m_Model.GetFixedRowCount(), topLeft.row, rows,
      [this](int i) { return m_Model.GetRowHeight(i); }, allowFixed);
  if (row < 0 || col < 0) return CellId{};
  const CGridCellBase* cell = m_Model.GetCell(row, col);
  // A hit on a covered cell counts as a hit on the merge's owner.
  if (cell && cell->IsMerged() && m_Model.IsValid(cell->GetMergeOwner()))
    return cell->GetMergeOwner();
  return CellId{row, col};
}

CellRange CGridGeometry::GetVisibleNonFixedCellRange(RECT* rect, bool force) const {
  const CellId topLeft = GetTopLeftNonFixedCell(force);
  const int rows = m_Model.GetRowCount();
  const int cols = m_Model.GetColumnCount();

  long long bottom = m_Model.GetFixedRowHeight();
  int row = topLeft.row;
  for (; row < rows; ++row) {
    bottom += m_Model.GetRowHeight(row);
    // The row that reaches the client edge is still included, even if it is cut. With a fixed
    // height of 20, rows of 30 and a client height of 100 the edges are 50, 80 and 110, so three
    // rows are in view.
    if (bottom >= m_nClientHeight) {
      bottom = m_nClientHeight;
      break;
    }
  }
  // If the loop ran out of rows, row equals rows and is pulled back to the last one. With no
  // non-fixed rows this leaves maxRow one below minRow.
  const int maxRow = std::min(row, rows - 1);

  long long right = m_Model.GetFixedColumnWidth();
  int col = topLeft.col;
  for (; col < cols; ++col) {
    right += m_Model.GetColumnWidth(col);
    if (right >= m_nClientWidth) {
      right = m_nClientWidth;
      break;
    }
  }
  const int maxCol = std::min(col, cols - 1);

  if (rect) *rect = RECT{0, 0, static_cast<int>(right), static_cast<int>(bottom)};
  return CellRange{topLeft.row, topLeft.col, maxRow, maxCol};
}

bool CGridGeometry::IsCellVisible(int row, int col) const {
  if (!m_Model.IsValid(row, col)) return false;
  const CellId topLeft = GetTopLeftNonFixedCell();
  if (row >= m_Model.GetFixedRowCount() && row < topLeft.row) return false;
  if (col >= m_Model.GetFixedColumnCount() && col < topLeft.col) return false;
  POINT origin;
  if (!GetCellOrigin(row, col, &origin)) return false;
  // One visible corner is enough: a cell cut by the right or bottom edge counts as visible.
  return origin.x < m_nClientWidth && origin.y < m_nClientHeight;
}

CGridGeometry::ScrollBarPlan CGridGeometry::PlanScrollBars(int fullWidth, int fullHeight,
                                                           int vertBarWidth,
                                                           int horzBarHeight) const {
  ScrollBarPlan plan;
  if (fullWidth <= 0 || fullHeight <= 0) return plan;
  const int fixedW = m_Model.GetFixedColumnWidth();
  const int fixedH = m_Model.GetFixedRowHeight();
  if (fixedW >= fullWidth || fixedH >= fullHeight) return plan;  // all fixed: no bars
  const long long scrollH = m_Model.GetVirtualHeight() - fixedH;
  const long long scrollW = m_Model.GetVirtualWidth() - fixedW;

  int usableW = fullWidth;
  int usableH = fullHeight;
  // The order matters, because each bar takes room from the other direction. For 100 x 100 with
  // 16-pixel bars and unfixed content 90 wide and 120 high, the vertical bar leaves 84 pixels, so
  // the horizontal bar is needed too.
  plan.showVert = usableH - fixedH < scrollH;
  if (plan.showVert) usableW -= vertBarWidth;
  plan.showHorz = usableW - fixedW < scrollW;
  if (plan.showHorz) usableH -= horzBarHeight;
  // The horizontal bar can cover the last row; then it must be reachable too.
  if (plan.showHorz && !plan.showVert && usableH - fixedH < scrollH) {
    plan.showVert = true;
    usableW -= vertBarWidth;
  }
  auto clampInt = [](long long v) { return static_cast<int>(std::min<long long>(v, 1 << 30)); };
  plan.vertMax = plan.showVert ? clampInt(scrollH - 1) : 0;
  plan.horzMax = plan.showHorz ? clampInt(scrollW - 1) : 0;
  // Pages are worked out last, once both bars have been taken off the usable size.
  plan.vertPage = plan.vertMax ? std::max(0, usableH - fixedH) : 0;
  plan.horzPage = plan.horzMax ? std::max(0, usableW - fixedW) : 0;
  return plan;
}

// The page step uses the stored client size, not the page from PlanScrollBars, so SetClientSize
// has to be up to date before this is called.
int CGridGeometry::VertScrollTarget(ScrollCode code, int max, int thumb) const {
  const ScrollAxis axis{m_nVScroll, m_nClientHeight - m_Model.GetFixedRowHeight(),
                        GetTopLeftNonFixedCell().row, m_Model.GetFixedRowCount(),
                        m_Model.GetRowCount()};
  return ScrollTarget(code, max, thumb, axis, [this](int i) { return m_Model.GetRowHeight(i); });
}

int CGridGeometry::HorzScrollTarget(ScrollCode code, int max, int thumb) const {
  const ScrollAxis axis{m_nHScroll, m_nClientWidth - m_Model.GetFixedColumnWidth(),
                        GetTopLeftNonFixedCell().col, m_Model.GetFixedColumnCount(),
                        m_Model.GetColumnCount()};
  return ScrollTarget(code, max, thumb, axis, [this](int i) { return m_Model.GetColumnWidth(i); });
}

}  // namespace kestrova
