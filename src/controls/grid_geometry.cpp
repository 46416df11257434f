/*
 * Converts between grid cells and client pixels for a grid whose leading rows and columns stay
 * fixed while the rest scrolls. Origins, rectangles, hit tests, visible ranges and line steps all
 * depend on one cached value, the top-left non-fixed cell, worked out from the scroll position and
 * the model's row and column starts. Scrolling goes by whole cells: that cell is placed right
 * after the fixed ones even when the pixel position lies inside a cell. Scroll targets and the bar
 * plan are only returned, so a target takes effect once it is passed to SetScrollPos.
 */
#include "controls/grid_geometry.h"

#include <algorithm>

namespace kestrova {

// Negative sizes become 0. The cached top-left cell stays valid, as it does not depend on the
// client size.
void CGridGeometry::SetClientSize(int width, int height) {
  m_nClientWidth = std::max(0, width);
  m_nClientHeight = std::max(0, height);
}

void CGridGeometry::SetScrollPos(int horz, int vert) {
  if (horz == m_nHScroll && vert == m_nVScroll) return;
  m_nHScroll = std::max(0, horz);
  m_nVScroll = std::max(0, vert);
  // Spoils the cached version; otherwise the cell for the old position would be returned for as
  // long as the layout version stayed the same.
  m_nTopLeftVersion = ~0u;
}

CellId CGridGeometry::GetTopLeftNonFixedCell(bool force) const {
  if (!force && m_nTopLeftVersion == m_Model.GetLayoutVersion()) return m_idTopLeftCell;
  const int fixedRows = m_Model.GetFixedRowCount();
  const int fixedCols = m_Model.GetFixedColumnCount();
  const int rows = m_Model.GetRowCount();
  const int cols = m_Model.GetColumnCount();
  // The first row whose top lies at or below the scroll position.
  int row = fixedRows;
  // With a single scrollable row the answer is fixedRows without a search. It is also fixedRows
  // when all rows are fixed, and then it is not a valid row.
  if (rows - 1 > fixedRows) {
    const long long base = m_Model.RowStart(fixedRows);
    int lo = fixedRows, hi = rows - 1;
    // Binary search, which needs row starts that never decrease. hi begins at the last row, so a
    // position beyond its start still yields that row. With rows 20 high and m_nVScroll 30, the
    // starts 0, 20 and 40 give the third scrollable row: a partly scrolled row counts as gone.
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (m_Model.RowStart(mid) - base >= m_nVScroll)
        hi = mid;
      else
        lo = mid + 1;
    }
    row = lo;
  }
  int col = fixedCols;
  if (cols - 1 > fixedCols) {
    const long long base = m_Model.ColStart(fixedCols);
    int lo = fixedCols, hi = cols - 1;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (m_Model.ColStart(mid) - base >= m_nHScroll)
        hi = mid;
      else
        lo = mid + 1;
    }
    col = lo;
  }
  m_idTopLeftCell = CellId{row, col};
  m_nTopLeftVersion = m_Model.GetLayoutVersion();
  return m_idTopLeftCell;
}

bool CGridGeometry::GetCellOrigin(int row, int col, POINT* point) const {
  if (!m_Model.IsValid(row, col) || !point) return false;
  const CellId topLeft = GetTopLeftNonFixedCell();
  long long x, y;
  // A fixed column keeps its place; another is shifted so that the top-left column follows the
  // fixed ones. With a fixed width of 50, a column starting at 190 and the top-left one at 110, x
  // is 130. Cells scrolled away get smaller, even negative, values and still return true.
  if (col < m_Model.GetFixedColumnCount())
    x = m_Model.ColStart(col);
  else
    x = m_Model.GetFixedColumnWidth() + m_Model.ColStart(col) - m_Model.ColStart(topLeft.col);
  if (row < m_Model.GetFixedRowCount())
    y = m_Model.RowStart(row);
  else
    y = m_Model.GetFixedRowHeight() + m_Model.RowStart(row) - m_Model.RowStart(topLeft.row);
  // Far cells can exceed an int, so positions stop at 2^30 either way, which leaves callers room
  // to add a cell size.
  point->x = static_cast<int>(std::clamp<long long>(x, -(1LL << 30), 1LL << 30));
  point->y = static_cast<int>(std::clamp<long long>(y, -(1LL << 30), 1LL << 30));
  return true;
}

bool CGridGeometry::GetCellRect(int row, int col, RECT* rect) const {
  if (!rect) return false;
  const CGridCellBase* cell = m_Model.GetCell(row, col);
  // The owner of a merged block gets the whole block's rectangle; a cell covered by the block gets
  // just its own.
  if (cell && cell->IsMergeOwner()) return GetCellRangeRect(cell->GetMergeRange(), rect);
  POINT origin;
  if (!GetCellOrigin(row, col, &origin)) return false;
  rect->left = origin.x;
  rect->top = origin.y;
  // Right and bottom are the last pixels inside: a column 20 wide at 50 spans 50 to 69, and one of
  // width 0 ends one before its left.
  rect->right = origin.x + m_Model.GetColumnWidth(col) - 1;
  rect->bottom = origin.y + m_Model.GetRowHeight(row) - 1;
  return true;
}

bool CGridGeometry::GetCellRangeRect(const CellRange& range, RECT* rect) const {
  if (!rect || !range.IsValid()) return false;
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
  // With fixed cells excluded, a grid lacking a scrollable row or column has nothing to hit.
  if (!allowFixed && !m_Model.IsValid(topLeft)) return CellId{};
  const int rows = m_Model.GetRowCount();
  const int cols = m_Model.GetColumnCount();
  const int fixedW = m_Model.GetFixedColumnWidth();
  const int fixedH = m_Model.GetFixedRowHeight();

  // Finds the index at pixel p along one axis, or -1, by adding sizes until the edge passes p.
  // With fixedSize 50, first 3 and sizes 20 and 30, p = 75 is beyond edge 70 but before 100,
  // giving 4. The strict comparison gives a pixel on an edge to the next cell and never picks a
  // cell of size 0.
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
  // A hit anywhere in a merged block reports its owner, unless that owner is not valid in the
  // model.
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
    // The row reaching the client edge is the last one, even if cut off. If the rows run out
    // first, bottom stays at their end and row equals rows, hence the min below.
    if (bottom >= m_nClientHeight) {
      bottom = m_nClientHeight;
      break;
    }
  }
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

  // The rectangle starts at 0, 0 and so takes in the fixed cells, which the returned range leaves
  // out.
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
  // The origin alone decides, so a cell cut off by the right or bottom edge still counts as
  // visible.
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
  // Each bar takes room from the other axis, so the vertical one is tested again after the
  // horizontal. In a 200 x 100 area with bars of 10, no fixed cells and content 250 x 95, the
  // height fits at first, but the horizontal bar leaves only 90 and brings in the vertical one.
  plan.showVert = usableH - fixedH < scrollH;
  if (plan.showVert) usableW -= vertBarWidth;
  plan.showHorz = usableW - fixedW < scrollW;
  if (plan.showHorz) usableH -= horzBarHeight;
  // The horizontal bar can cover the last row; then it must be reachable too.
  if (plan.showHorz && !plan.showVert && usableH - fixedH < scrollH) {
    plan.showVert = true;
    // No third test is needed: the horizontal bar is already on, and less width cannot make it
    // superfluous.
    usableW -= vertBarWidth;
  }
  auto clampInt = [](long long v) { return static_cast<int>(std::min<long long>(v, 1 << 30)); };
  // Positions count from 0, so the maximum is one less than the content: 95 high in a view of 90
  // gives max 94 and page 90.
  plan.vertMax = plan.showVert ? clampInt(scrollH - 1) : 0;
  plan.horzMax = plan.showHorz ? clampInt(scrollW - 1) : 0;
  plan.vertPage = plan.vertMax ? std::max(0, usableH - fixedH) : 0;
  plan.horzPage = plan.horzMax ? std::max(0, usableW - fixedW) : 0;
  return plan;
}

int CGridGeometry::VertScrollTarget(ScrollCode code, int max, int thumb) const {
  const int pos = m_nVScroll;
  const CellId topLeft = GetTopLeftNonFixedCell();
  const int fixedRows = m_Model.GetFixedRowCount();
  const int page = m_nClientHeight - m_Model.GetFixedRowHeight();
  switch (code) {
    case ScrollCode::LineUp: {
      if (pos <= 0 || topLeft.row <= fixedRows) return pos;
      // Rows of height 0 would make the step do nothing, so they are passed over.
      int row = topLeft.row - 1;
      while (row > fixedRows && m_Model.GetRowHeight(row) == 0) --row;
      return std::max(0, pos - m_Model.GetRowHeight(row));
    }
    case ScrollCode::LineDown: {
      if (pos >= max) return pos;
      // The step is the height of the top row itself, which brings the next one up; with only rows
      // of height 0 left, the position stays.
      int row = topLeft.row;
      while (row < m_Model.GetRowCount() && m_Model.GetRowHeight(row) == 0) ++row;
      if (row >= m_Model.GetRowCount()) return pos;
      return pos + m_Model.GetRowHeight(row);
    }
    case ScrollCode::PageUp:
      return pos <= 0 ? pos : std::max(0, pos - page);
    case ScrollCode::PageDown:
      return pos >= max ? pos : std::min(max, pos + page);
    case ScrollCode::Top:
      return 0;
    case ScrollCode::Bottom:
      return max;
    case ScrollCode::Thumb:
      return thumb;
  }
  return pos;
}

// Follows the same rules as VertScrollTarget with columns and widths, LineUp meaning left and
// LineDown right; a change to one belongs in the other too.
int CGridGeometry::HorzScrollTarget(ScrollCode code, int max, int thumb) const {
  const int pos = m_nHScroll;
  const CellId topLeft = GetTopLeftNonFixedCell();
  const int fixedCols = m_Model.GetFixedColumnCount();
  const int page = m_nClientWidth - m_Model.GetFixedColumnWidth();
  switch (code) {
    case ScrollCode::LineUp: {
      if (pos <= 0 || topLeft.col <= fixedCols) return pos;
      int col = topLeft.col - 1;
      while (col > fixedCols && m_Model.GetColumnWidth(col) == 0) --col;
      return std::max(0, pos - m_Model.GetColumnWidth(col));
    }
    case ScrollCode::LineDown: {
      if (pos >= max) return pos;
      int col = topLeft.col;
      while (col < m_Model.GetColumnCount() && m_Model.GetColumnWidth(col) == 0) ++col;
      if (col >= m_Model.GetColumnCount()) return pos;
      return pos + m_Model.GetColumnWidth(col);
    }
    case ScrollCode::PageUp:
      return pos <= 0 ? pos : std::max(0, pos - page);
    case ScrollCode::PageDown:
      return pos >= max ? pos : std::min(max, pos + page);
    case ScrollCode::Top:
      return 0;
    case ScrollCode::Bottom:
      return max;
    case ScrollCode::Thumb:
      return thumb;
  }
  return pos;
}

}  // namespace kestrova
