// Where the grid's cells lie on screen: inclusive cell rectangles (a cell's
// grid line is its own right and bottom pixel), the cell under a point, the
// rows and columns in view, and the scroll-bar and scroll-step rules. Scroll
// positions are pixels of non-fixed rows (columns) above (left of) the view;
// the view always starts at the top-left non-fixed cell, so it snaps to whole
// rows and columns.
#pragma once

#include "widgets/controls/grid_model.h"
#include "widgets/controls/grid_types.h"

namespace kestrova {

class CGridGeometry {
 public:
  explicit CGridGeometry(const CGridModel& model) : m_Model(model) {}

  void SetClientSize(int width, int height);
  int GetClientWidth() const { return m_nClientWidth; }
  int GetClientHeight() const { return m_nClientHeight; }
  void SetScrollPos(int horz, int vert);
  int GetHScrollPos() const { return m_nHScroll; }
  int GetVScrollPos() const { return m_nVScroll; }

  CellId GetTopLeftNonFixedCell(bool force = false) const;
  bool GetCellOrigin(int row, int col, POINT* point) const;
  bool GetCellRect(int row, int col, RECT* rect) const;
  bool GetCellRangeRect(const CellRange& range, RECT* rect) const;
  CellId GetCellFromPt(POINT point, bool allowFixed = true) const;
  CellRange GetVisibleNonFixedCellRange(RECT* rect = nullptr, bool force = false) const;
  bool IsCellVisible(int row, int col) const;

  // Which bars a client area of fullWidth x fullHeight (measured without any
  // bar) needs, their maxima (scrollable size - 1, 0 when not needed) and pages.
  struct ScrollBarPlan {
    bool showHorz = false;
    bool showVert = false;
    int horzMax = 0;
    int vertMax = 0;
    int horzPage = 0;
    int vertPage = 0;
  };
  ScrollBarPlan PlanScrollBars(int fullWidth, int fullHeight, int vertBarWidth,
                               int horzBarHeight) const;

  enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, Top, Bottom, Thumb };
  // The position a scroll code leads to from the current one; max is the
  // bar's maximum as planned. Equal to the current position: nothing to do.
  int VertScrollTarget(ScrollCode code, int max, int thumb = 0) const;
  int HorzScrollTarget(ScrollCode code, int max, int thumb = 0) const;

 private:
  const CGridModel& m_Model;
  int m_nClientWidth = 0;
  int m_nClientHeight = 0;
  int m_nHScroll = 0;
  int m_nVScroll = 0;
  mutable CellId m_idTopLeftCell;
  mutable unsigned m_nTopLeftVersion = ~0u;
};

}  // namespace kestrova
