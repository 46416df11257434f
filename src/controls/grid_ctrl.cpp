/*
 * Shows the table held by m_Model and turns mouse, key, wheel, clipboard and drag input into
 * focus, selection, scrolling and text changes. m_Geometry maps cells to viewport pixels from its
 * own copy of the client size and scroll position, which SyncGeometry renews after a change. The
 * model asks for repaints through the redraw hook; the owner is told of events through SendNotify
 * and refuses a text change with a negative answer. The owner may delete the grid inside such a
 * call, so code that goes on afterwards holds a QPointer to the grid and stops once it is null.
 */
#include "controls/grid_ctrl.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "controls/grid_in_place_edit.h"
#include "controls/grid_title_tip.h"

namespace kestrova {
namespace {

using ScrollCode = CGridGeometry::ScrollCode;

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// Puts the column in the upper and the row in the lower 32 bits: row 2, column 1 gives
// 0x100000002. The cast to 32 bits comes first because a negative row would otherwise spread its
// sign over the column half.
std::uint64_t CellKey(int row, int col) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(col)) << 32) |
         static_cast<std::uint32_t>(row);
}

// Fills the pixels of an inclusive rectangle.
void FillInclusive(QPainter& p, int left, int top, int right, int bottom, const QColor& c) {
  // A QRect made from two corner points contains both, so left equal to right is a line one pixel
  // wide. An inverted rectangle paints nothing.
  if (right < left || bottom < top) return;
  p.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), c);
}

// Translates the Qt keys the grid knows into Win32 key codes; 0 tells keyPressEvent to skip
// OnKeyDown. Tab and Backtab both become VK_TAB, so the direction has to travel separately as the
// shift flag.
int VirtualKeyOf(const QKeyEvent& e) {
  const int key = e.key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_F2:
      return VK_F2;
    default:
      return 0;
  }
}

POINT ToPoint(const QPointF& p) { return POINT{qRound(p.x()), qRound(p.y())}; }

Qt::DropAction ToDropAction(CGridCtrl::DropEffect e) {
  switch (e) {
    case CGridCtrl::DropEffect::Copy:
      return Qt::CopyAction;
    case CGridCtrl::DropEffect::Move:
      return Qt::MoveAction;
    case CGridCtrl::DropEffect::None:
      break;
  }
  return Qt::IgnoreAction;
}

}  // namespace

// Sets up colours, default cells, hooks and scroll bar signals first and the counts last, because
// each count setter already ends in ResetScrollBars(). The totals come before the fixed counts,
// since fixed rows and columns are part of the totals.
CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : QAbstractScrollArea(parent), m_Geometry(m_Model) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  // Qt no longer clears the viewport before a paint; EraseBackground covers the clip instead.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAcceptDrops(true);
  // Moves with no button held are needed for the title tips and the cells' mouse-over calls.
  viewport()->setMouseTracking(true);

  const QPalette pal = palette();
  m_crWindowText = ToColorRef(pal.color(QPalette::Text));
  m_crWindowColour = ToColorRef(pal.color(QPalette::Base));
  m_crGridBkColour = ToColorRef(pal.color(QPalette::Mid));
  m_crHighlight = ToColorRef(pal.color(QPalette::Highlight));
  m_crHighlightText = ToColorRef(pal.color(QPalette::HighlightedText));
  const COLORREF btnFace = ToColorRef(pal.color(QPalette::Button));
  m_nRowsPerWheelNotch = QApplication::wheelScrollLines();

  // The default cells take the widget's font and are measured in it.
  const QFont f = font();
  GridFont gf;
  gf.faceName = f.family().toStdString();
  gf.height = QFontInfo(f).pixelSize();
  gf.weight = f.weight();
  gf.italic = f.italic();
  const QFontMetrics fm(f);
  // The two low bits of i choose the default cell: 0 is the ordinary cell, 1 a fixed row, 2 a
  // fixed column and 3 the corner where both meet. Only the ordinary one gets the window colour,
  // the other three take the button colour.
  for (int i = 0; i < 4; ++i) {
    CGridDefaultCell* def = m_Model.GetDefaultCell(i & 1, i & 2);
    def->SetTextColor(m_crWindowText);
    def->SetBackColor(i == 0 ? m_crWindowColour : btnFace);
    def->SetFont(&gf);
    def->SetMargin(fm.horizontalAdvance(QLatin1Char(' ')));
    def->SetWidth(fm.horizontalAdvance(QStringLiteral(" XXXXXXXXXXXX ")));
    // One and a half times the font height: a font 16 pixels high gives rows of 24.
    def->SetHeight(fm.height() * 3 / 2);
  }
  m_LastQFont = f;

  m_Model.SetRedrawHook(
      [this](int row, int col, CGridModel::RedrawKind kind) { OnModelRedraw(row, col, kind); });
  m_pTitleTip = new CGridTitleTip(viewport());

  m_AutoScrollTimer.setInterval(kAutoScrollMs);
  connect(&m_AutoScrollTimer, &QTimer::timeout, this, [this] { OnAutoScrollTimer(); });
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { OnScrollAction(true, action); });
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { OnScrollAction(false, action); });
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  SetRowCount(rows);
  SetColumnCount(cols);
  SetFixedRowCount(fixedRows);
  SetFixedColumnCount(fixedCols);
}

CGridCtrl::~CGridCtrl() {
  // The edit and tip are children of the viewport and die after this body;
  // the edit must not report to a grid that is half gone.
  if (m_pEdit) {
    m_pEdit->Detach();
    // Deleted by hand so that it is gone before the members and the base class are torn down.
    delete m_pEdit.data();
  }
  // The hook captures this grid, so the model must not be able to call it during its own
  // destruction.
  m_Model.SetRedrawHook(nullptr);
}

// Without a hook the answer is 0, which counts as consent because callers refuse only on a
// negative value. The hook takes the code first, unlike this method.
int CGridCtrl::SendNotify(int row, int col, int code) {
  if (!m_NotifyHook) return 0;
  return m_NotifyHook(code, row, col);
}

// While drawing is off, ResetScrollBars() leaves ranges and visibility alone. After counts or
// sizes changed in that time, resetScrollBars is what brings the bars up to date when drawing is
// turned on again.
void CGridCtrl::SetRedraw(bool allow, bool resetScrollBars) {
  m_bAllowDraw = allow;
  if (allow && resetScrollBars) ResetScrollBars();
  if (allow) Refresh();
}

// ---- counts and sizes ---------------------------------------------------

bool CGridCtrl::SetRowCount(int n) {
  // The four count setters recompute the bars even when the model returns false; the two size
  // setters below stop early instead.
  const bool ok = m_Model.SetRowCount(n);
  ResetScrollBars();
  return ok;
}

bool CGridCtrl::SetColumnCount(int n) {
  const bool ok = m_Model.SetColumnCount(n);
  ResetScrollBars();
  return ok;
}

bool CGridCtrl::SetFixedRowCount(int n) {
  const bool ok = m_Model.SetFixedRowCount(n);
  ResetScrollBars();
  return ok;
}

bool CGridCtrl::SetFixedColumnCount(int n) {
  const bool ok = m_Model.SetFixedColumnCount(n);
  ResetScrollBars();
  return ok;
}

bool CGridCtrl::SetRowHeight(int row, int height) {
  if (!m_Model.SetRowHeight(row, height)) return false;
  ResetScrollBars();
  return true;
}

bool CGridCtrl::SetColumnWidth(int col, int width) {
  if (!m_Model.SetColumnWidth(col, width)) return false;
  ResetScrollBars();
  return true;
}

// The open edit ends while its cell still exists; later, OnEndEditCell would find no cell and drop
// the text.
void CGridCtrl::DeleteAllCells() {
  QPointer<CGridCtrl> self(this);
  EndEditing();
  if (!self) return;
  m_Model.DeleteAllCells();
  ResetScrollBars();
}

void CGridCtrl::Refresh() {
  if (!m_bAllowDraw) return;
  // The whole viewport is painted anew, so marks for single cells have lost their purpose.
  m_RedrawnCells.clear();
  viewport()->update();
}

// ---- drawing --------------------------------------------------------------

void CGridCtrl::OnModelRedraw(int row, int col, CGridModel::RedrawKind kind) {
  // Cell and Invalidate both schedule one cell, but only Cell also marks it for a background fill
  // and fresh lines in the next OnDraw.
  switch (kind) {
    case CGridModel::RedrawKind::All:
      Refresh();
      break;
    case CGridModel::RedrawKind::Cell:
      RedrawCell(row, col);
      break;
    case CGridModel::RedrawKind::Invalidate:
      InvalidateCellRect(row, col);
      break;
  }
}

// Schedules the cell and records it in m_RedrawnCells for the next paint. False means that drawing
// is off or the cell is not in view, in which case nothing is marked.
bool CGridCtrl::RedrawCell(int row, int col) {
  if (!m_bAllowDraw || !IsCellVisible(row, col)) return false;
  RECT rc;
  if (!GetCellRect(row, col, &rc)) return false;
  m_RedrawnCells.insert(CellKey(row, col));
  // The right and bottom of a cell rectangle are still part of the cell; the update reaches one
  // pixel further on both sides.
  viewport()->update(QRect(QPoint(rc.left, rc.top), QPoint(rc.right + 1, rc.bottom + 1)));
  return true;
}

bool CGridCtrl::InvalidateCellRect(int row, int col) {
  if (!m_bAllowDraw || !IsCellVisible(row, col)) return false;
  RECT rc;
  if (!GetCellRect(row, col, &rc)) return false;
  viewport()->update(QRect(QPoint(rc.left, rc.top), QPoint(rc.right + 1, rc.bottom + 1)));
  return true;
}

void CGridCtrl::paintEvent(QPaintEvent* e) {
  QPainter painter(viewport());
  OnDraw(painter, e->rect());
  // The marks hold for one paint only.
  m_RedrawnCells.clear();
}

// Fills the clip with the grid colour, then lays the four default cell colours over it, so the
// area past the last cell keeps the grid colour. With fixed cells 40 wide and 20 high and an
// extent of 200 by 100, the fixed columns get 40 by 80 at (0, 20), the fixed rows 160 by 20 at
// (40, 0) and the ordinary cells 160 by 80 at (40, 20).
void CGridCtrl::EraseBackground(QPainter& p, const QRect& clip, const RECT& extent) {
  const int fixedW = m_Model.GetFixedColumnWidth();
  const int fixedH = m_Model.GetFixedRowHeight();
  const QColor gridBk = ToQColor(m_crGridBkColour);
  p.fillRect(clip, gridBk);
  auto bk = [this](bool fixedRow, bool fixedCol) {
    return ToQColor(m_Model.GetDefaultCell(fixedRow, fixedCol)->GetBackColor());
  };
  const int right = extent.right;
  const int bottom = extent.bottom;
  if (fixedW > 0 && fixedH > 0) p.fillRect(QRect(0, 0, fixedW, fixedH) & clip, bk(true, true));
  if (fixedW > 0) p.fillRect(QRect(0, fixedH, fixedW, bottom - fixedH) & clip, bk(false, true));
  if (fixedH > 0) p.fillRect(QRect(fixedW, 0, right - fixedW, fixedH) & clip, bk(true, false));
  p.fillRect(QRect(fixedW, fixedH, right - fixedW, bottom - fixedH) & clip, bk(false, false));
}

// Paints in layers: backgrounds, then grid lines, then the visible non-fixed cells. Rows and
// columns of size 0 are hidden and take no part. The order matters, because a cell's fill is meant
// to lie over the lines.
void CGridCtrl::OnDraw(QPainter& p, const QRect& clip) {
  if (!m_bAllowDraw || clip.isEmpty()) return;
  RECT extent;
  const CellRange vis = m_Geometry.GetVisibleNonFixedCellRange(&extent);
  EraseBackground(p, clip, extent);
  if (m_Model.GetRowCount() == 0 || m_Model.GetColumnCount() == 0) return;
  const int fixedW = m_Model.GetFixedColumnWidth();
  const int fixedH = m_Model.GetFixedRowHeight();
  const QColor lineColour = ToQColor(m_crGridLineColour);

  // Lines first: a cell that fills its background covers its own right and
  // bottom line.
  if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_VERT) {
    // Each line takes the last pixel of its column: with 40 pixels of fixed columns and a first
    // column 60 wide it is drawn at x = 99.
    int x = fixedW;
    for (int col = vis.minCol; col <= vis.maxCol; ++col) {
      const int w = m_Model.GetColumnWidth(col);
      if (w <= 0) continue;
      x += w;
      FillInclusive(p, x - 1, fixedH, x - 1, extent.bottom - 1, lineColour);
    }
  }
  if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_HORZ) {
    int y = fixedH;
    for (int row = vis.minRow; row <= vis.maxRow; ++row) {
      const int h = m_Model.GetRowHeight(row);
      if (h <= 0) continue;
      y += h;
      FillInclusive(p, fixedW, y - 1, extent.right - 1, y - 1, lineColour);
    }
  }

  // A merged area is drawn once per paint, by whichever of its cells the loops meet first. That
  // way it can appear even when its owner cell is scrolled out of view.
  std::unordered_set<std::uint64_t> mergesDrawn;
  auto drawMerge = [&](CellId owner) {
    if (!mergesDrawn.insert(CellKey(owner.row, owner.col)).second) return;
    const CGridCellBase* cell = m_Model.GetCell(owner.row, owner.col);
    RECT rc;
    if (!cell || !m_Geometry.GetCellRangeRect(cell->GetMergeRange(), &rc)) return;
    rc.right -= 1;
    rc.bottom -= 1;
    // Filled in any case, because the grid lines between the merged cells are already on the
    // viewport and have to disappear.
    DrawCell(p, owner.row, owner.col, rc, true);
  };

  int y = fixedH;
  // The test against 0 skips a range whose indices are negative.
  for (int row = vis.minRow; row <= vis.maxRow && row >= 0; ++row) {
    const int h = m_Model.GetRowHeight(row);
    if (h <= 0) continue;
    const int top = y;
    y += h;
    // Rows run downward, so the first one below the clip ends the loop. Rows above it are skipped
    // only after y has moved on, or the later rows would be placed too high.
    if (top > clip.bottom()) break;
    if (top + h - 1 < clip.top()) continue;
    int x = fixedW;
    for (int col = vis.minCol; col <= vis.maxCol && col >= 0; ++col) {
      const int w = m_Model.GetColumnWidth(col);
      if (w <= 0) continue;
      const int left = x;
      x += w;
      if (left + w - 1 < clip.left()) continue;
      if (left > clip.right()) break;
      const CGridCellBase* cell = m_Model.GetCell(row, col);
      if (!cell) continue;
      if (cell->IsMergeOwner()) {
        drawMerge(CellId{row, col});
      } else if (cell->IsMerged() && m_Model.IsValid(cell->GetMergeOwner())) {
        drawMerge(cell->GetMergeOwner());
      } else {
        // A marked cell is filled, which covers its right and bottom line, so DrawCellLines puts
        // them back. The rectangle is inclusive: a cell at (40, 20) of 60 by 25 pixels becomes 40,
        // 20, 99, 44.
        const bool redrawn = !m_RedrawnCells.empty() && m_RedrawnCells.count(CellKey(row, col));
        DrawCell(p, row, col, RECT{left, top, left + w - 1, top + h - 1}, redrawn);
        if (redrawn) DrawCellLines(p, row, col);
      }
    }
  }
}

void CGridCtrl::DrawCellLines(QPainter& p, int row, int col) {
  RECT rc;
  if (!GetCellRect(row, col, &rc)) return;
  const QColor lineColour = ToQColor(m_crGridLineColour);
  if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_HORZ)
    FillInclusive(p, rc.left, rc.bottom, rc.right, rc.bottom, lineColour);
  if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_VERT)
    FillInclusive(p, rc.right, rc.top, rc.right, rc.bottom, lineColour);
}

// Remembers the last font built, since neighbouring cells often share one. Both the address and
// the value are compared, because a GridFont can change behind the same pointer. A cell without a
// font gets the widget's.
QFont CGridCtrl::CellFont(const CGridCellBase& cell) const {
  const GridFont* gf = cell.GetFont();
  if (!gf) return font();
  if (gf == m_pLastFont && *gf == m_LastFontValue) return m_LastQFont;
  QFont f(QString::fromStdString(gf->faceName));
  if (gf->height > 0) f.setPixelSize(gf->height);
  // Qt takes weights from 1 to 1000, so a weight of 0 becomes 1.
  f.setWeight(static_cast<QFont::Weight>(std::clamp(gf->weight, 1, 1000)));
  f.setItalic(gf->italic);
  f.setUnderline(gf->underline);
  f.setStrikeOut(gf->strikeOut);
  m_pLastFont = gf;
  m_LastFontValue = *gf;
  m_LastQFont = f;
  return f;
}

// Draws background, focus frame and text of one cell into rc, whose edges are inclusive. The
// cell's own colours win over those of its default cell unless they are CLR_DEFAULT, and an own
// background forces the fill. A hidden cell that owns no merge counts as drawn; false means there
// is no cell or default cell, or the rectangle is at most one pixel wide or high.
bool CGridCtrl::DrawCell(QPainter& p, int row, int col, RECT rc, bool erase) {
  const CGridCellBase* cell = m_Model.GetCell(row, col);
  if (!cell) return false;
  if (!cell->IsShow() && !cell->IsMergeOwner()) return true;
  const CGridDefaultCell* def = cell->GetDefaultCell();
  if (!def || rc.right <= rc.left || rc.bottom <= rc.top) return false;

  COLORREF text = cell->GetTextColor() != CLR_DEFAULT ? cell->GetTextColor() : def->GetTextColor();
  COLORREF back = def->GetBackColor();
  if (cell->GetBackColor() != CLR_DEFAULT) {
    back = cell->GetBackColor();
    erase = true;
  }
  RECT textRect = rc;
  if (cell->IsFocused() || cell->IsDropHighlighted()) {
    if (cell->IsSelected()) {
      back = m_crHighlight;
      text = m_crHighlightText;
      erase = true;
    }
    // Grown by one pixel right and down, the fill covers the cell's lines.
    if (erase) FillInclusive(p, rc.left, rc.top, rc.right, rc.bottom, ToQColor(back));
    // The frame is drawn up to right - 1 and bottom - 1. For a cell from x = 40 to 99 its right
    // side therefore lies at 98 and leaves pixel 99 to the grid line; without grid lines the frame
    // grows by one and uses 99 itself.
    RECT frame = rc;
    if (m_nGridLines == GVL_NONE) {
      frame.right += 1;
      frame.bottom += 1;
    }
    if (m_bFrameFocus) {
      const QColor c = ToQColor(text);
      FillInclusive(p, frame.left, frame.top, frame.right - 1, frame.top, c);
      FillInclusive(p, frame.left, frame.bottom - 1, frame.right - 1, frame.bottom - 1, c);
      FillInclusive(p, frame.left, frame.top, frame.left, frame.bottom - 1, c);
      FillInclusive(p, frame.right - 1, frame.top, frame.right - 1, frame.bottom - 1, c);
    }
    if (m_nGridLines == GVL_NONE) {
      frame.right -= 1;
      frame.bottom -= 1;
    }
    // Keeps the text inside the frame.
    textRect = RECT{frame.left, frame.top + 1, frame.right - 1, frame.bottom - 1};
  } else if (cell->IsSelected()) {
    FillInclusive(p, rc.left, rc.top, rc.right, rc.bottom, ToQColor(m_crHighlight));
    text = m_crHighlightText;
  } else if (erase) {
    FillInclusive(p, rc.left, rc.top, rc.right, rc.bottom, ToQColor(back));
  }

  const std::string& s = cell->GetText();
  if (s.empty()) return true;
  const int margin = cell->GetMargin();
  textRect.left += margin;
  textRect.right -= margin;
  // The margin comes off both sides: a cell from x = 40 to 99 with a margin of 4 leaves a box 51
  // pixels wide at x = 44. A box with no room left is no error, the text is just left out.
  const QRect box(textRect.left, textRect.top, textRect.right - textRect.left,
                  textRect.bottom - textRect.top);
  if (box.width() <= 0 || box.height() <= 0) return true;

  const int format = cell->GetFormat();
  int flags = 0;
  if (format & DT_CENTER)
    flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  // As with Win32 DrawText, centring or bottom alignment in height applies to single-line text
  // only; text of several lines starts at the top, and only there can it wrap.
  const bool single = (format & DT_SINGLELINE) != 0;
  if (single) {
    flags |= Qt::TextSingleLine;
    if (format & DT_VCENTER)
      flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM)
      flags |= Qt::AlignBottom;
    else
      flags |= Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  }
  const QFont f = CellFont(*cell);
  if (p.font() != f) p.setFont(f);
  p.setPen(ToQColor(text));
  QString str = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  if (single && (format & DT_END_ELLIPSIS)) {
    // Measured after setFont(), since the width has to be that of the cell's own font.
    const QFontMetrics fm = p.fontMetrics();
    if (fm.horizontalAdvance(str) > box.width())
      str = fm.elidedText(str, Qt::ElideRight, box.width());
  }
  // drawText clips to the box by itself.
  p.drawText(box, flags, str);
  return true;
}

// ---- scrolling ------------------------------------------------------------

void CGridCtrl::SyncGeometry() {
  // The geometry does not read the widgets itself. Any change of viewport size or bar position has
  // to pass through here before cell rectangles or hit tests are right again.
  m_Geometry.SetClientSize(viewport()->width(), viewport()->height());
  m_Geometry.SetScrollPos(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CGridCtrl::ResetScrollBars() {
  // Showing or hiding a bar resizes the viewport, and resizeEvent leads back here; the flag ends
  // that circle.
  if (m_bResettingBars) return;
  m_bResettingBars = true;
  // The area is taken without subtracting the bars, so the plan does not depend on which of them
  // happen to be shown now.
  const QSize full = contentsRect().size();
  const CGridGeometry::ScrollBarPlan plan = m_Geometry.PlanScrollBars(
      full.width(), full.height(), verticalScrollBar()->sizeHint().width(),
      horizontalScrollBar()->sizeHint().height());
  if (full.width() > 0 && full.height() > 0 && m_bAllowDraw) {
    setVerticalScrollBarPolicy(plan.showVert ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(plan.showHorz ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_nVScrollMax = plan.vertMax;
    m_nHScrollMax = plan.horzMax;
    // A bar's reachable position ends where the last page begins.
    verticalScrollBar()->setRange(0, std::max(0, plan.vertMax + 1 - plan.vertPage));
    verticalScrollBar()->setPageStep(plan.vertPage);
    horizontalScrollBar()->setRange(0, std::max(0, plan.horzMax + 1 - plan.horzPage));
    horizontalScrollBar()->setPageStep(plan.horzPage);
  }
  SyncGeometry();
  m_bResettingBars = false;
}

void CGridCtrl::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  QPointer<CGridCtrl> self(this);
  // The editor was placed for the old layout, so it ends before the bars are planned again.
  EndEditing();
  if (self) ResetScrollBars();
}

// Qt calls this whenever a bar's value changes, whoever changed it. The edit ends before the
// geometry takes the new position, and the whole viewport is repainted instead of shifted, because
// the fixed rows and columns stay in place.
void CGridCtrl::scrollContentsBy(int, int) {
  QPointer<CGridCtrl> self(this);
  EndEditing();
  if (!self) return;
  HideTitleTip();
  SyncGeometry();
  m_RedrawnCells.clear();
  viewport()->update();
}

void CGridCtrl::OnScrollAction(bool vertical, int action) {
  ScrollCode code;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      code = ScrollCode::LineDown;
      break;
    case QAbstractSlider::SliderSingleStepSub:
      code = ScrollCode::LineUp;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      code = ScrollCode::PageDown;
      break;
    case QAbstractSlider::SliderPageStepSub:
      code = ScrollCode::PageUp;
      break;
    case QAbstractSlider::SliderToMinimum:
      code = ScrollCode::Top;
      break;
    case QAbstractSlider::SliderToMaximum:
      code = ScrollCode::Bottom;
      break;
    default:
      return;  // thumb tracking keeps the slider's own position
  }
  QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
  const int target = vertical ? m_Geometry.VertScrollTarget(code, m_nVScrollMax)
                              : m_Geometry.HorzScrollTarget(code, m_nHScrollMax);
  // The signal arrives before the bar adopts its slider position, so writing that position here
  // replaces Qt's own step with the grid's target.
  bar->setSliderPosition(std::clamp(target, 0, bar->maximum()));
}

// Moves the vertical bar by one scroll code. setValue() leads to scrollContentsBy(), which renews
// the geometry and repaints, so callers can ask for cell positions straight afterwards. At the end
// of the range the value stays as it is, and EnsureVisible relies on that to stop.
void CGridCtrl::OnVScroll(ScrollCode code, int thumb) {
  QPointer<CGridCtrl> self(this);
  EndEditing();
  if (!self) return;
  HideTitleTip();
  QScrollBar* bar = verticalScrollBar();
  const int target =
      std::clamp(m_Geometry.VertScrollTarget(code, m_nVScrollMax, thumb), 0, bar->maximum());
  if (target != bar->value()) bar->setValue(target);
}

void CGridCtrl::OnHScroll(ScrollCode code, int thumb) {
  QPointer<CGridCtrl> self(this);
  EndEditing();
  if (!self) return;
  HideTitleTip();
  QScrollBar* bar = horizontalScrollBar();
  const int target =
      std::clamp(m_Geometry.HorzScrollTarget(code, m_nHScrollMax, thumb), 0, bar->maximum());
  if (target != bar->value()) bar->setValue(target);
}

// Brings a cell into view by single line steps. The columns and rows that separate it from the
// present view are counted first, hidden ones left out: with columns 1 to 5 in view and column 8
// wanted, right is 3. Does nothing while drawing is off or for a cell outside the table.
void CGridCtrl::EnsureVisible(int row, int col) {
  if (!m_bAllowDraw || !m_Model.IsValid(row, col)) return;
  // Ending an edit on the way can move the focus, so the widget that had it gets it back at the
  // end, unless it was deleted meanwhile and the pointer is null.
  QPointer<QWidget> focus = QApplication::focusWidget();
  const CellRange vis = m_Geometry.GetVisibleNonFixedCellRange();
  const CellId topLeft = m_Geometry.GetTopLeftNonFixedCell();
  int right = 0, left = 0, down = 0, up = 0;
  for (int c = vis.maxCol + 1; c <= col; ++c)
    if (m_Model.GetColumnWidth(c) > 0) ++right;
  for (int c = col; c < topLeft.col; ++c)
    if (m_Model.GetColumnWidth(c) > 0) ++left;
  for (int r = vis.maxRow + 1; r <= row; ++r)
    if (m_Model.GetRowHeight(r) > 0) ++down;
  for (int r = row; r < topLeft.row; ++r)
    if (m_Model.GetRowHeight(r) > 0) ++up;
  // Scrolling ends an open edit, whose owner may delete the grid.
  QPointer<CGridCtrl> self(this);
  for (int i = 0; i < right && self; ++i) OnHScroll(ScrollCode::LineDown);
  for (int i = 0; i < left && self; ++i) OnHScroll(ScrollCode::LineUp);
  for (int i = 0; i < down && self; ++i) OnVScroll(ScrollCode::LineDown);
  for (int i = 0; i < up && self; ++i) OnVScroll(ScrollCode::LineUp);
  if (!self) return;
  // A cell still partly out of view takes single steps; a step that no
  // longer moves ends the loop (the last cells of a grid at its maximum).
  RECT rc;
  // Stops once the cell's left edge reaches the fixed columns, because a cell wider than the view
  // can never fit and further steps would push its beginning out.
  while (GetCellRect(row, col, &rc) && rc.right > m_Geometry.GetClientWidth() &&
         rc.left > m_Model.GetFixedColumnWidth()) {
    const int before = horizontalScrollBar()->value();
    OnHScroll(ScrollCode::LineDown);
    if (horizontalScrollBar()->value() == before) break;
  }
  while (GetCellRect(row, col, &rc) && rc.bottom > m_Geometry.GetClientHeight() &&
         rc.top > m_Model.GetFixedRowHeight()) {
    const int before = verticalScrollBar()->value();
    OnVScroll(ScrollCode::LineDown);
    if (verticalScrollBar()->value() == before) break;
  }
  if (focus && focus != QApplication::focusWidget()) focus->setFocus();
}

void CGridCtrl::wheelEvent(QWheelEvent* e) {
  const int delta = e->angleDelta().y();
  // One wheel notch is 120. Turning up one notch with 3 rows per notch gives n = 3 * 120 / -120 =
  // -3, which means three steps of LineUp; turning down gives positive numbers.
  const int n = m_nRowsPerWheelNotch * delta / -120;
  e->accept();
  QPointer<CGridCtrl> self(this);
  for (int i = 0; i < std::abs(n) && self; ++i)
    OnVScroll(n < 0 ? ScrollCode::LineUp : ScrollCode::LineDown);
}

// ---- focus and selection ----------------------------------------------------

void CGridCtrl::SelectAllCells() {
  // The owner hears of the change before and after it: first with the cell last pressed, then with
  // the focus cell.
  SendNotify(m_LeftClickDownCell.row, m_LeftClickDownCell.col, GVN_SELCHANGING);
  m_Model.SelectAllCells();
  const CellId focus = GetFocusCell();
  SendNotify(focus.row, focus.col, GVN_SELCHANGED);
}

// Stretches the selection from its start cell to the given cell in the way the mouse mode asks.
// Column mode takes all non-fixed rows and row mode all non-fixed columns. The smaller index goes
// first, so a drag from column 5 back to column 2 selects 2 to 5. In the preparing and dragging
// modes nothing happens.
void CGridCtrl::OnSelecting(CellId cell) {
  const CellId start = m_Model.GetSelectionStartCell();
  switch (m_MouseMode) {
    case MOUSE_SELECT_ALL:
      m_Model.SelectAllCells();
      break;
    case MOUSE_SELECT_COL:
      m_Model.SetSelectedRange(GetFixedRowCount(), std::min(start.col, cell.col), GetRowCount() - 1,
                               std::max(start.col, cell.col));
      break;
    case MOUSE_SELECT_ROW:
      m_Model.SetSelectedRange(std::min(start.row, cell.row), GetFixedColumnCount(),
                               std::max(start.row, cell.row), GetColumnCount() - 1);
      break;
    case MOUSE_SELECT_CELLS:
      m_Model.SelectCells(cell);
      break;
    default:
      break;
  }
}

// ---- mouse ------------------------------------------------------------------

void CGridCtrl::mousePressEvent(QMouseEvent* e) {
  const POINT pt = ToPoint(e->position());
  // Kept for OnAutoScrollTimer, which has no mouse event to read the position from.
  m_CursorPoint = pt;
  if (e->button() == Qt::LeftButton) {
    OnLButtonDown(pt, e->modifiers() & Qt::ShiftModifier, e->modifiers() & Qt::ControlModifier);
  } else if (e->button() == Qt::RightButton) {
    // The right button acts on release; the press just closes an open editor.
    EndEditing();
  }
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* e) {
  const POINT pt = ToPoint(e->position());
  m_CursorPoint = pt;
  OnMouseMove(pt, e->buttons() & Qt::LeftButton);
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* e) {
  const POINT pt = ToPoint(e->position());
  if (e->button() == Qt::LeftButton)
    OnLButtonUp(pt);
  else if (e->button() == Qt::RightButton)
    OnRButtonUp(pt);
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) OnLButtonDblClk(ToPoint(e->position()));
}

// Decides what a press may become. On the focus cell, if editable, it prepares an edit; on a
// selected cell it prepares a drag; elsewhere it starts a selection. OnMouseMove and OnLButtonUp
// then carry the chosen mode on, so m_MouseMode, m_bLMouseButtonDown and m_LeftClickDownCell must
// agree between the three.
void CGridCtrl::OnLButtonDown(POINT point, bool shift, bool ctrl) {
  QPointer<CGridCtrl> self(this);
  // The edit ends before the grid takes the focus: its owner may delete the
  // grid on the cell-edited message, which must not happen inside setFocus.
  EndEditing();
  if (!self) return;
  setFocus(Qt::MouseFocusReason);
  m_LeftClickDownPoint = point;
  m_bLMouseButtonDown = true;
  m_LeftClickDownCell = GetCellFromPt(point);
  const CellId clicked = m_LeftClickDownCell;
  if (!m_Model.IsValid(clicked)) return;

  // Shift keeps the old start cell so that the range grows from there; if there is none, it grows
  // from the focus cell.
  if (shift) {
    if (!m_Model.IsValid(m_Model.GetSelectionStartCell()))
      m_Model.SetSelectionStartCell(GetFocusCell());
  } else {
    m_Model.SetSelectionStartCell(clicked);
  }
  CGridCellBase* cell = GetCell(clicked.row, clicked.col);
  RECT rc;
  const bool onText = GetCellRect(clicked.row, clicked.col, &rc) && point.x >= rc.left &&
                      point.x <= rc.right && point.y >= rc.top && point.y <= rc.bottom;
  if (cell) cell->OnClickDown(POINT{point.x - rc.left, point.y - rc.top});

  // The editor does not open yet: if the mouse moves before the release, the press becomes a drag
  // instead.
  if (!ctrl && onText && clicked == GetFocusCell() && IsCellEditable(clicked.row, clicked.col)) {
    m_MouseMode = MOUSE_PREPARE_EDIT;
    return;
  }
  if (IsCellSelected(clicked.row, clicked.col)) {
    // Ctrl on a cell that is already selected is dealt with here and returns before
    // GVN_SELCHANGING is sent or the timer starts.
    if (ctrl) {
      SetFocusCell(clicked.row, clicked.col);
      const CellId start = shift ? m_Model.GetSelectionStartCell() : clicked;
      m_Model.SetSelectedRange(std::min(start.row, clicked.row), std::min(start.col, clicked.col),
                               std::max(start.row, clicked.row), std::max(start.col, clicked.col),
                               false, false);
      return;
    }
    // With drag and drop off the mode stays unchanged, and the press starts a new selection below.
    if (m_bAllowDragAndDrop) m_MouseMode = MOUSE_PREPARE_DRAG;
  } else {
    const bool fixed = clicked.row < GetFixedRowCount() || clicked.col < GetFixedColumnCount();
    // Fixed cells never take the focus from a click; it is cleared instead.
    if (fixed)
      SetFocusCell(-1, -1);
    else
      SetFocusCell(clicked.row, clicked.col);
  }

  if (m_MouseMode != MOUSE_PREPARE_DRAG) {
    SendNotify(clicked.row, clicked.col, GVN_SELCHANGING);
    if (!self) return;
    m_Model.ClearPreviousSelection();
    if (ctrl) m_Model.KeepSelectionAsPrevious();
    // In list mode a press selects whole rows, which OnSelecting widens to all non-fixed columns.
    m_MouseMode = m_Model.GetListMode() ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
    OnSelecting(clicked);
    // Keeps the selection growing while the pointer rests outside the cells; OnLButtonUp and
    // OnBeginDrag stop it.
    m_AutoScrollTimer.start();
  }
  m_LastMousePoint = point;
}

// With the left button down it carries on what OnLButtonDown began, otherwise it serves mouse-over
// and title tips.
void CGridCtrl::OnMouseMove(POINT point, bool leftDown) {
  const QRect client = viewport()->rect();
  // Outside the viewport the selection is extended by OnAutoScrollTimer, from the point
  // mouseMoveEvent has already stored.
  if (!client.contains(point.x, point.y) && m_MouseMode != MOUSE_DRAGGING) return;

  if (m_pTitleTip->isVisible() && !m_pTitleTip->InHoverRect(point)) m_pTitleTip->Hide();

  // The flag is required as well as the button, so a button pressed elsewhere and dragged over the
  // grid selects nothing.
  if (leftDown && m_bLMouseButtonDown && m_MouseMode != MOUSE_NOTHING &&
      m_Model.IsValid(m_LeftClickDownCell)) {
    switch (m_MouseMode) {
      case MOUSE_SELECT_COL:
      case MOUSE_SELECT_ROW:
      case MOUSE_SELECT_CELLS: {
        const CellId cell = GetCellFromPt(point);
        if (!m_Model.IsValid(cell)) return;
        // Moves within one cell change nothing, so the selection is worked out again only when the
        // cell differs.
        if (cell != GetFocusCell()) {
          OnSelecting(cell);
          SetFocusCell(cell.row, cell.col);
        }
        break;
      }
      case MOUSE_PREPARE_EDIT:
      case MOUSE_PREPARE_DRAG:
        m_MouseMode = MOUSE_PREPARE_DRAG;
        OnBeginDrag();
        break;
      default:
        break;
    }
  } else {
    // No press of this grid is under way, so a mode left over from an earlier one is dropped.
    if (m_MouseMode != MOUSE_NOTHING && m_MouseMode != MOUSE_DRAGGING) m_MouseMode = MOUSE_NOTHING;
    if (m_MouseMode == MOUSE_NOTHING) {
      const CellId cell = GetCellFromPt(point);
      if (CGridCellBase* c = GetCell(cell.row, cell.col)) {
        c->OnMouseOver();
        if (m_bTitleTips) OfferTitleTip(cell);
      }
    }
  }
  m_LastMousePoint = point;
}

// Completes what the press prepared. A prepared edit opens the editor at the clicked spot,
// measured from the cell's corner. A prepared drag that never moved was a plain click on a
// selected cell, so the selection is reset. Any other mode reports the finished selection and then
// the click.
void CGridCtrl::OnLButtonUp(POINT point) {
  QPointer<CGridCtrl> self(this);
  m_bLMouseButtonDown = false;
  m_AutoScrollTimer.stop();
  const CellId clicked = m_LeftClickDownCell;
  const CellId focus = GetFocusCell();
  switch (m_MouseMode) {
    case MOUSE_PREPARE_EDIT: {
      POINT origin{0, 0};
      m_Geometry.GetCellOrigin(focus.row, focus.col, &origin);
      // Reset before the editor opens, because OnChar accepts characters only in this mode and
      // OnEditCell may call the owner.
      m_MouseMode = MOUSE_NOTHING;
      OnEditCell(focus.row, focus.col, POINT{point.x - origin.x, point.y - origin.y},
                 GridKey::Virtual(VK_LBUTTON));
      break;
    }
    case MOUSE_PREPARE_DRAG: {
      if (CGridCellBase* cell = GetCell(focus.row, focus.col)) cell->OnClick(point);
      SendNotify(clicked.row, clicked.col, NM_CLICK);
      if (!self) return;
      SendNotify(clicked.row, clicked.col, GVN_SELCHANGING);
      if (!self) return;
      ResetSelectedRange();
      // Read again, since the owner or the reset may have changed the focus since the release.
      const CellId cleared = GetFocusCell();
      SendNotify(cleared.row, cleared.col, GVN_SELCHANGED);
      break;
    }
    default:
      SendNotify(focus.row, focus.col, GVN_SELCHANGED);
      if (!self) return;
      if (CGridCellBase* cell = GetCell(focus.row, focus.col)) cell->OnClick(point);
      SendNotify(clicked.row, clicked.col, NM_CLICK);
      break;
  }
  if (!self) return;
  m_MouseMode = MOUSE_NOTHING;
}

// In Qt the double-click event stands in for the second press, and the first release has already
// set the mode back to MOUSE_NOTHING. Here an edit opens on a non-fixed cell without the focus
// test that a single click has to pass. The cell is fetched again after it, because the owner may
// have rebuilt the table.
void CGridCtrl::OnLButtonDblClk(POINT point) {
  QPointer<CGridCtrl> self(this);
  const CellId cell = GetCellFromPt(point);
  if (!m_Model.IsValid(cell)) return;
  if (m_MouseMode == MOUSE_NOTHING) {
    RECT rc;
    const bool inRect = GetCellRect(cell.row, cell.col, &rc) && point.x >= rc.left &&
                        point.x <= rc.right && point.y >= rc.top && point.y <= rc.bottom;
    const bool fixed = cell.row < GetFixedRowCount() || cell.col < GetFixedColumnCount();
    if (inRect && !fixed && m_Model.IsValid(m_LeftClickDownCell))
      OnEditCell(cell.row, cell.col, POINT{point.x - rc.left, point.y - rc.top},
                 GridKey::Virtual(VK_LBUTTON));
    if (!self) return;
    if (CGridCellBase* c = GetCell(cell.row, cell.col)) c->OnDblClick(point);
    SendNotify(cell.row, cell.col, NM_DBLCLK);
  }
}

void CGridCtrl::OnRButtonUp(POINT point) {
  const CellId cell = GetCellFromPt(point);
  QPointer<CGridCtrl> self(this);
  EndEditing();
  if (!self) return;
  if (!m_Model.IsValid(cell)) {
    // A click beside the cells is still reported, with -1 for row and column.
    SendNotify(-1, -1, NM_RCLICK);
    return;
  }
  SetFocusCell(-1, -1);
  // A click on a fixed cell focuses the nearest ordinary one: with one fixed row and one fixed
  // column, a click on row 0, column 3 focuses row 1, column 3. The notification still names row
  // 0.
  SetFocusCell(std::max(cell.row, GetFixedRowCount()), std::max(cell.col, GetFixedColumnCount()));
  if (CGridCellBase* c = GetCell(cell.row, cell.col)) c->OnRClick(point);
  SendNotify(cell.row, cell.col, NM_RCLICK);
}

// Runs during a mouse selection. When the pointer lies past an edge, OnKeyDown moves the focus one
// cell that way and scrolls it into view, then OnSelecting stretches the selection to the cell at
// the edge. The fixed rows and columns count as outside. The vertical direction is tested first,
// so beyond a corner only rows move.
void CGridCtrl::OnAutoScrollTimer() {
  const QRect client = viewport()->rect();
  const POINT pt = m_CursorPoint;
  const int fixedW = m_Model.GetFixedColumnWidth();
  const int fixedH = m_Model.GetFixedRowHeight();
  const int x = std::clamp(pt.x, 0, std::max(0, client.width() - 1));
  const int y = std::clamp(pt.y, 0, std::max(0, client.height() - 1));
  if (pt.y > client.bottom()) {
    OnKeyDown(VK_DOWN, false, false);
    OnSelecting(GetCellFromPt(POINT{x, client.bottom()}));
  } else if (pt.y < fixedH) {
    OnKeyDown(VK_UP, false, false);
    // One pixel below the fixed rows, to hit the first ordinary row in view.
    OnSelecting(GetCellFromPt(POINT{x, fixedH + 1}));
  } else if (pt.x > client.right()) {
    OnKeyDown(VK_RIGHT, false, false);
    OnSelecting(GetCellFromPt(POINT{client.right(), y}));
  } else if (pt.x < fixedW) {
    OnKeyDown(VK_LEFT, false, false);
    OnSelecting(GetCellFromPt(POINT{fixedW + 1, y}));
  }
}

// ---- keys -------------------------------------------------------------------

bool CGridCtrl::event(QEvent* e) {
  // Tab is the grid's own key (not focus navigation) unless Ctrl is held.
  if (e->type() == QEvent::KeyPress && m_bHandleTabKey) {
    // QWidget::event() would try to move the focus to another widget before it calls
    // keyPressEvent(), so the key is delivered by hand.
    auto* ke = static_cast<QKeyEvent*>(e);
    if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) &&
        !(ke->modifiers() & Qt::ControlModifier)) {
      keyPressEvent(ke);
      return true;
    }
  }
  return QAbstractScrollArea::event(e);
}

// Treats one press in two stages, as WM_KEYDOWN and WM_CHAR would: OnKeyDown moves or runs a
// shortcut, then the typed characters go to OnChar, which can open an editor.
void CGridCtrl::keyPressEvent(QKeyEvent* e) {
  QPointer<CGridCtrl> self(this);
  // Qt reports Shift+Tab as a key of its own, so Backtab counts as Tab with Shift.
  const bool shift = (e->modifiers() & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  if (const int vk = VirtualKeyOf(*e)) OnKeyDown(vk, shift, ctrl);
  if (!self) return;
  // The characters the key types, as WM_CHAR would bring them.
  const QString text = e->text();
  // Taken as whole code points, so a character outside the basic plane is one key and not two
  // surrogates.
  for (const char32_t ch : text.toUcs4()) {
    if (ch == 0x7F ||
        (ch < 0x20 && ch != VK_BACK && ch != VK_RETURN && ch != VK_TAB && ch != VK_ESCAPE))
      continue;
    OnChar(GridKey::Char(static_cast<int>(ch)), ctrl);
    if (!self) return;
  }
  e->accept();
}

// Committed text goes character by character to the open editor. With none open, the first
// character opens one on the focus cell, and the following ones then find it open and are posted
// to it.
void CGridCtrl::inputMethodEvent(QInputMethodEvent* e) {
  const std::u32string chars = e->commitString().toStdU32String();
  for (const char32_t ch : chars) {
    if (m_pEdit && !m_pEdit->IsClosed())
      m_pEdit->PostKey(GridKey::Char(static_cast<int>(ch)));
    else if (m_MouseMode == MOUSE_NOTHING) {
      const CellId focus = GetFocusCell();
      OnEditCell(focus.row, focus.col, POINT{-1, -1}, GridKey::Char(static_cast<int>(ch)));
    }
  }
  e->accept();
}

void CGridCtrl::OnChar(GridKey key, bool ctrl) {
  if (ctrl || m_MouseMode != MOUSE_NOTHING) return;
  // Escape must not open an editor, nor may Tab while the grid uses it to move. Return and
  // Backspace do get through.
  if (key.IsChar(VK_ESCAPE) || (m_bHandleTabKey && key.IsChar(VK_TAB))) return;
  const CellId focus = GetFocusCell();
  // The point (-1, -1) says that no mouse position goes with this edit.
  OnEditCell(focus.row, focus.col, POINT{-1, -1}, key);
}

// Runs the shortcuts, then works out the next focus cell, updates the selection, moves the focus
// and scrolls, in that order. Without a valid focus cell no key has an effect. OnAutoScrollTimer
// and OnEndEditNotify also call it to move by one cell.
void CGridCtrl::OnKeyDown(int vk, bool shift, bool ctrl) {
  QPointer<CGridCtrl> self(this);
  const CellId focus = GetFocusCell();
  if (!m_Model.IsValid(focus)) return;
  if (ctrl) {
    switch (vk) {
      case 'C':
      case VK_INSERT:
        CopySelection();
        break;
      case 'A':
        SelectAllCells();
        break;
      case 'V':
        PasteClipboard();
        break;
      case 'X':
        CutSelection();
        break;
      default:
        break;
    }
    // Ctrl does not end here: the letters fall to the default below and return, while Home and End
    // go on and use Ctrl to change the row too.
    if (!self) return;
  }
  if (shift && vk == VK_INSERT) {
    PasteClipboard();
    return;
  }

  CellId next = focus;
  bool toDefault = false;
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_TAB:
      next = m_Model.NextFocus(focus, vk, shift, &toDefault);
      // The model leaves this key to default handling, so the focus stays.
      if (toDefault) return;
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      // The view scrolls first, and the focus follows by as many rows as the view really moved: if
      // the top row goes from 10 to 25, a focus on row 12 goes to 27. If the view could not move,
      // the focus jumps to the first ordinary row or the last row.
      const int before = GetTopLeftNonFixedCell().row;
      OnVScroll(vk == VK_PRIOR ? ScrollCode::PageUp : ScrollCode::PageDown);
      if (!self) return;
      const int moved = GetTopLeftNonFixedCell().row - before;
      if (moved != 0)
        next.row = std::clamp(focus.row + moved, GetFixedRowCount(), GetRowCount() - 1);
      else
        next.row = vk == VK_PRIOR ? GetFixedRowCount() : GetRowCount() - 1;
      break;
    }
    case VK_HOME:
      OnHScroll(ScrollCode::Top);
      // A negative column means there is none to go to, and the focus column stays.
      if (const int c = m_Model.FirstVisibleColumn(); c >= 0) next.col = c;
      if (ctrl) {
        OnVScroll(ScrollCode::Top);
        next.row = GetFixedRowCount();
      }
      break;
    case VK_END:
      OnHScroll(ScrollCode::Bottom);
      if (const int c = m_Model.LastVisibleColumn(); c >= 0) next.col = c;
      if (ctrl) {
        OnVScroll(ScrollCode::Bottom);
        next.row = GetRowCount() - 1;
      }
      break;
    case VK_DELETE:
      ClearSelectedCells();
      return;
    case VK_F2:
      OnEditCell(focus.row, focus.col, POINT{-1, -1}, GridKey::Virtual(VK_LBUTTON));
      return;
    default:
      return;
  }
  // Checked after the switch because its scrolling can end an edit, and with it the grid.
  if (!self || next == focus) return;

  // During a mouse selection this part is left out: the timer calls here just to move the focus,
  // and OnSelecting sets the range.
  if (m_MouseMode == MOUSE_NOTHING) {
    m_Model.ClearPreviousSelection();
    // Shift keeps the start cell, so the range grows with each key. With Tab it only means going
    // back, so the start moves along.
    if (!shift || vk == VK_TAB) m_Model.SetSelectionStartCell(next);
    SendNotify(next.row, next.col, GVN_SELCHANGING);
    if (!self) return;
    m_Model.SelectCells(next);
    SendNotify(next.row, next.col, GVN_SELCHANGED);
    if (!self) return;
  }
  SetFocusCell(next.row, next.col);
  if (!IsCellVisible(next.row, next.col)) {
    // Takes one step in the direction of travel first; EnsureVisible then covers whatever distance
    // remains.
    switch (vk) {
      case VK_RIGHT:
        OnHScroll(ScrollCode::LineDown);
        break;
      case VK_LEFT:
        OnHScroll(ScrollCode::LineUp);
        break;
      case VK_DOWN:
        OnVScroll(ScrollCode::LineDown);
        break;
      case VK_UP:
        OnVScroll(ScrollCode::LineUp);
        break;
      case VK_TAB:
        // Tab ran over the end of a row. Going forward the view moves down a row and back to the
        // first columns; going back it moves up a row and to the last ones.
        if (next.row != focus.row) {
          const bool back = shift;
          OnVScroll(back ? ScrollCode::LineUp : ScrollCode::LineDown);
          OnHScroll(back ? ScrollCode::Bottom : ScrollCode::Top);
        } else {
          OnHScroll(shift ? ScrollCode::LineUp : ScrollCode::LineDown);
        }
        break;
      default:
        break;
    }
    EnsureVisible(next.row, next.col);
    Refresh();
  }
  EnsureVisible(next.row, next.col);
}

// ---- in-place editing ---------------------------------------------------------

void CGridCtrl::OnEditCell(int row, int col, POINT point, GridKey key) {
  // Opens an editor on a cell, but only if the grid and the cell are editable, the cell can be
  // brought into view and the owner does not answer GVN_BEGINLABELEDIT with a negative value. The
  // key or click that started the edit is handed on, so a typed character is not lost.
  QPointer<CGridCtrl> self(this);
  HideTitleTip();
  if (!m_Model.IsValid(row, col) || !IsEditable()) return;
  if (const CGridCellBase* cell = GetCell(row, col); cell && cell->IsReadOnly()) return;
  // Must come before the rectangle is taken, as scrolling moves the cell.
  EnsureVisible(row, col);
  RECT rc;
  if (!IsCellVisible(row, col) || !GetCellRect(row, col, &rc)) return;
  if (SendNotify(row, col, GVN_BEGINLABELEDIT) < 0) return;
  if (!self) return;
  // The owner may have rebuilt the table while answering.
  CGridCellBase* cell = GetCell(row, col);
  if (!cell || !GetCellRect(row, col, &rc)) return;
  cell->Edit(row, col, rc, point, kEditId, key, *this);
}

bool CGridCtrl::CreateInPlaceEdit(int row, int col, const RECT& rect, int style,
                                  const std::string& text, GridKey firstKey) {
  // There is one editor at a time, so an open one is ended first and its text handled.
  if (m_pEdit && !m_pEdit->IsClosed()) m_pEdit->EndEdit();
  const QRect r(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom));
  m_pEdit = new CGridInPlaceEdit(
      this, r, style, row, col, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
      firstKey);
  return true;
}

void CGridCtrl::SendKeyToEdit(int row, int col, GridKey key) {
  // The comparison keeps a key meant for one cell out of an editor that is open on another.
  if (m_pEdit && !m_pEdit->IsClosed() && m_pEdit->Row() == row && m_pEdit->Column() == col)
    m_pEdit->PostKey(key);
}

void CGridCtrl::EndInPlaceEdit(int row, int col) {
  if (m_pEdit && m_pEdit->Row() == row && m_pEdit->Column() == col) m_pEdit->EndEdit();
}

CGridInPlaceEdit* CGridCtrl::GetInPlaceEdit() const { return m_pEdit.data(); }

// Does nothing if no editor is open, so it can be called at the start of any action. Ending an
// edit can reach the owner through OnEndEditNotify, so a caller that goes on must check that the
// grid still exists.
void CGridCtrl::EndEditing() {
  if (m_pEdit && !m_pEdit->IsClosed()) m_pEdit->EndEdit();
}

bool CGridCtrl::ValidateEdit(int row, int col, const std::string& text) {
  CGridCellBase* cell = GetCell(row, col);
  // No cell means nothing to object to, so the text counts as valid.
  return !cell || cell->ValidateEdit(text);
}

// Receives the result of an editor that closes. The text is stored first; if a movement key closed
// the editor, the focus then moves by that key and an editor opens on the new cell, so a user can
// type through a row without leaving edit mode.
void CGridCtrl::OnEndEditNotify(int row, int col, const std::string& text, GridKey lastKey,
                                bool shift, bool ctrl) {
  QPointer<CGridCtrl> self(this);
  OnEndEditCell(row, col, text);
  if (!self) return;
  // The Win32 codes from VK_PRIOR to VK_DOWN are consecutive and cover the page keys, End, Home
  // and the four arrows.
  const bool moves =
      lastKey.kind == GridKey::Kind::Virtual &&
      (lastKey.code == VK_TAB || (lastKey.code >= VK_PRIOR && lastKey.code <= VK_DOWN));
  if (!moves) return;
  // Shift is passed on only with Tab, where it means backwards; an arrow that leaves an editor
  // never extends the selection.
  OnKeyDown(lastKey.code, lastKey.code == VK_TAB && shift, ctrl);
  if (!self) return;
  const CellId focus = GetFocusCell();
  OnEditCell(focus.row, focus.col, POINT{-1, -1}, lastKey);
}

void CGridCtrl::OnEndEditCell(int row, int col, const std::string& text) {
  QPointer<CGridCtrl> self(this);
  // The table shrank under the open edit: there is no cell to keep the text,
  // and the owner must not hear of a row or column that is gone.
  if (!GetCell(row, col)) return;
  const std::string old = GetItemText(row, col);
  if (text != old) {
    // The new text goes in before the checks, so the owner can read it from the grid while it
    // answers GVN_ENDLABELEDIT. The owner is asked only if the cell itself found the text valid.
    // If either refuses, the old text returns.
    SetItemText(row, col, text);
    const bool valid = ValidateEdit(row, col, text);
    const bool accepted = valid && SendNotify(row, col, GVN_ENDLABELEDIT) >= 0;
    if (!self) return;
    if (accepted) {
      m_Model.SetModified(true, row, col);
      RedrawCell(row, col);
    } else {
      SetItemText(row, col, old);
      RedrawCell(row, col);
    }
    // Sent for every changed text, even one that was refused, and it carries what the user typed,
    // not what the cell now holds. The struct is a member because its address is passed in the
    // message. An owner target takes precedence over the callback.
    if (m_pOwner || m_CellEdited) {
      m_CellEdit.column = col;
      m_CellEdit.row = row;
      m_CellEdit.text = text;
      if (m_pOwner)
        m_pOwner->OnMessage(WM_GRID_CELL_EDITED, 0, reinterpret_cast<LPARAM>(&m_CellEdit));
      else
        m_CellEdited(m_CellEdit);
      // The owner may have deleted the grid or rebuilt its cells.
      if (!self) return;
    }
  }
  // Looked up again, since the calls above may have removed the cell.
  if (CGridCellBase* cell = GetCell(row, col)) cell->OnEndEdit();
}

// Puts a text through the same begin, validate and end steps as an editor, without opening one.
// Pasting and clearing use it cell by cell, so one refused cell keeps its text while the others
// change. WM_GRID_CELL_EDITED is not sent on this path.
void CGridCtrl::SetCellTextChecked(int row, int col, const std::string& text) {
  QPointer<CGridCtrl> self(this);
  if (!IsEditable()) return;
  const CGridCellBase* cell = GetCell(row, col);
  if (!cell || cell->IsReadOnly()) return;
  if (SendNotify(row, col, GVN_BEGINLABELEDIT) < 0 || !self) return;
  const std::string old = GetItemText(row, col);
  // The owner may have changed the table while answering, so the cell is checked once more.
  if (text == old || !GetCell(row, col)) return;
  SetItemText(row, col, text);
  const bool accepted = ValidateEdit(row, col, text) && SendNotify(row, col, GVN_ENDLABELEDIT) >= 0;
  if (!self) return;
  if (accepted) {
    m_Model.SetModified(true, row, col);
  } else {
    SetItemText(row, col, old);
  }
  RedrawCell(row, col);
}

// ---- clipboard and drag and drop ---------------------------------------------

std::unique_ptr<QMimeData> CGridCtrl::CreateSelectionData() const {
  // No text to copy gives a null result, and the callers then leave the clipboard alone or start
  // no drag.
  const std::optional<std::string> text = m_Model.GetSelectionText();
  if (!text) return nullptr;
  auto data = std::make_unique<QMimeData>();
  data->setText(QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())));
  return data;
}

void CGridCtrl::CopySelection() {
  std::unique_ptr<QMimeData> data = CreateSelectionData();
  if (!data) return;
  // The clipboard takes ownership of the data.
  QApplication::clipboard()->setMimeData(data.release());
}

void CGridCtrl::CutSelection() {
  if (!IsEditable()) return;
  // Read-only cells are copied too but keep their text, because SetCellTextChecked turns them
  // down.
  CopySelection();
  ClearSelectedCells();
}

void CGridCtrl::ClearSelectedCells() {
  if (!IsEditable()) return;
  QPointer<CGridCtrl> self(this);
  for (const CellId& cell : m_Model.GetSelectedCells()) {
    SetCellTextChecked(cell.row, cell.col, "");
    if (!self) return;
  }
}

// Pastes at the top left of the selection, else at the focus cell, else at the first ordinary cell
// in view.
void CGridCtrl::PasteClipboard() {
  const CellRange sel = GetSelectedCellRange();
  CellId target;
  if (sel.IsValid())
    target = CellId{sel.minRow, sel.minCol};
  else if (m_Model.IsValid(GetFocusCell()))
    target = GetFocusCell();
  else
    target = GetTopLeftNonFixedCell();
  if (!m_Model.IsValid(target)) return;
  // An editor open on the target cell gets the text at its own cursor, as any text field would.
  if (m_pEdit && !m_pEdit->IsClosed() && m_pEdit->Row() == target.row &&
      m_pEdit->Column() == target.col) {
    m_pEdit->paste();
    return;
  }
  if (const QMimeData* data = QApplication::clipboard()->mimeData())
    PasteTextAt(target.row, target.col, data, true);
}

// Only the first cell is tested here; PlanPaste spreads the text over cells and each of those
// passes its own checks. True therefore means that the paste was carried out, not that every cell
// took its text.
bool CGridCtrl::PasteTextAt(int row, int col, const QMimeData* data, bool select) {
  if (!m_Model.IsValid(row, col) || !IsEditable()) return false;
  if (const CGridCellBase* cell = GetCell(row, col); cell && cell->IsReadOnly()) return false;
  if (!data || !data->hasText()) return false;
  QPointer<CGridCtrl> self(this);
  const std::string text = data->text().toStdString();
  CellRange pasted;
  const std::vector<CGridModel::PasteField> fields = m_Model.PlanPaste(row, col, text, &pasted);
  for (const CGridModel::PasteField& f : fields) {
    SetCellTextChecked(f.row, f.col, f.text);
    if (!self) return false;
    // Takes an old selection mark off the filled cell; if select is set, the whole pasted range is
    // marked after the loop.
    SetItemState(f.row, f.col, GetItemState(f.row, f.col) & ~GVIS_SELECTED);
  }
  if (select) {
    m_Model.SetSelectedRange(pasted, true);
  } else {
    ResetSelectedRange();
    Refresh();
  }
  return true;
}

// Blocks in Qt's drag loop until the drop or its cancellation, and events of this grid are handled
// meanwhile. The QDrag takes the data over and is deleted by Qt, so neither is freed here.
CGridCtrl::DropEffect CGridCtrl::ExecDrag(std::unique_ptr<QMimeData> data) {
  auto* drag = new QDrag(this);
  drag->setMimeData(data.release());
  const Qt::DropAction action = drag->exec(Qt::MoveAction | Qt::CopyAction);
  if (action == Qt::MoveAction) return DropEffect::Move;
  if (action == Qt::CopyAction) return DropEffect::Copy;
  return DropEffect::None;
}

void CGridCtrl::OnBeginDrag() {
  if (!m_bAllowDragAndDrop) return;
  // The text is fixed before GVN_BEGINDRAG goes out, so what the owner does there no longer
  // changes what is dragged.
  std::unique_ptr<QMimeData> data = CreateSelectionData();
  if (!data) return;
  QPointer<CGridCtrl> self(this);
  const CellRange sel = GetSelectedCellRange();
  SendNotify(sel.minRow, sel.minCol, GVN_BEGINDRAG);
  if (!self) return;
  m_MouseMode = MOUSE_DRAGGING;
  // The release that ends a drag goes to the drag loop and not to OnLButtonUp, so the press state
  // and the timer are cleared here.
  m_bLMouseButtonDown = false;
  m_AutoScrollTimer.stop();
  const DropEffect effect = ExecDrag(std::move(data));
  if (!self) return;
  // A move asks the source to empty its selected cells, a copy leaves them alone. Each clearing
  // can still be refused by the owner.
  if (effect == DropEffect::Move) ClearSelectedCells();
  if (!self) return;
  m_MouseMode = MOUSE_NOTHING;
}

CGridCtrl::DropEffect CGridCtrl::OnDragEnter(const QMimeData* data, bool ctrl, POINT point) {
  if (!m_bAllowDragAndDrop || !data || !data->hasText()) return DropEffect::None;
  // Remembered for the whole drag: OnDragOver compares against it, OnDragLeave unmarks it and
  // OnDrop pastes into it.
  m_LastDragOverCell = GetCellFromPt(point, false);
  const CellId cell = m_LastDragOverCell;
  if (!m_Model.IsValid(cell) || !IsCellEditable(cell.row, cell.col)) return DropEffect::None;
  SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_DROPHILITED);
  RedrawCell(cell.row, cell.col);
  return ctrl ? DropEffect::Copy : DropEffect::Move;
}

CGridCtrl::DropEffect CGridCtrl::OnDragOver(const QMimeData* data, bool ctrl, POINT point) {
  if (!m_bAllowDragAndDrop || !IsEditable() || !data || !data->hasText()) return DropEffect::None;
  const CellId cell = GetCellFromPt(point, false);
  if (!m_Model.IsValid(cell)) {
    // Off the cells the mark goes and the remembered cell is forgotten, so a drop here is refused.
    OnDragLeave();
    m_LastDragOverCell = CellId{};
    return DropEffect::None;
  }
  if (!IsCellEditable(cell.row, cell.col)) return DropEffect::None;
  // The mark moves only when the pointer enters another cell, and the old cell loses it before the
  // new one is remembered.
  if (cell != m_LastDragOverCell) {
    OnDragLeave();
    m_LastDragOverCell = cell;
    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_DROPHILITED);
    RedrawCell(cell.row, cell.col);
  }
  return ctrl ? DropEffect::Copy : DropEffect::Move;
}

// Removes the highlight but keeps m_LastDragOverCell, so a second call only clears the same mark
// again.
void CGridCtrl::OnDragLeave() {
  const CellId cell = m_LastDragOverCell;
  if (!m_Model.IsValid(cell)) return;
  SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~GVIS_DROPHILITED);
  RedrawCell(cell.row, cell.col);
}

// The text goes to the cell remembered during the drag, not to one worked out from the drop point.
bool CGridCtrl::OnDrop(const QMimeData* data, DropEffect, POINT) {
  m_MouseMode = MOUSE_NOTHING;
  if (!m_bAllowDragAndDrop || !IsEditable()) return false;
  const CellId cell = m_LastDragOverCell;
  if (!m_Model.IsValid(cell) || !IsCellEditable(cell.row, cell.col)) return false;
  OnDragLeave();
  return PasteTextAt(cell.row, cell.col, data, false);
}

void CGridCtrl::dragEnterEvent(QDragEnterEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const DropEffect effect = OnDragEnter(e->mimeData(), ctrl, ToPoint(e->position()));
  // Accepted over any cell so that the moves keep coming; where the drop
  // would be refused the move answers "no drop".
  if (m_bAllowDragAndDrop && e->mimeData() && e->mimeData()->hasText()) {
    e->setDropAction(effect == DropEffect::None ? Qt::IgnoreAction : ToDropAction(effect));
    e->accept();
  } else {
    e->ignore();
  }
}

void CGridCtrl::dragMoveEvent(QDragMoveEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const DropEffect effect = OnDragOver(e->mimeData(), ctrl, ToPoint(e->position()));
  if (effect == DropEffect::None) {
    e->ignore();
  } else {
    e->setDropAction(ToDropAction(effect));
    e->accept();
  }
}

void CGridCtrl::dragLeaveEvent(QDragLeaveEvent*) { OnDragLeave(); }

void CGridCtrl::dropEvent(QDropEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const DropEffect effect = ctrl ? DropEffect::Copy : DropEffect::Move;
  if (OnDrop(e->mimeData(), effect, ToPoint(e->position()))) {
    // This action is what the source's drag loop returns; reporting a move makes the source clear
    // its cells.
    e->setDropAction(ToDropAction(effect));
    e->accept();
  } else {
    e->ignore();
  }
}

// ---- title tip ----------------------------------------------------------------

void CGridCtrl::OfferTitleTip(CellId cell) {
  // A cell with no text of its own, or one being edited, gets no tip, even if GetTipText() would
  // have something to say.
  const CGridCellBase* c = GetCell(cell.row, cell.col);
  if (!c || c->GetText().empty() || c->IsEditing()) return;
  RECT rc;
  if (!GetCellRect(cell.row, cell.col, &rc)) return;
  // The tip is given the cell's own font, so its text matches the cell beneath it.
  const QFont f = CellFont(*c);
  m_pTitleTip->Show(rc, QString::fromStdString(c->GetTipText()), 0, &rc, &f, m_crTTipTextClr,
                    m_crTTipBackClr);
}

void CGridCtrl::HideTitleTip() {
  if (m_pTitleTip) m_pTitleTip->Hide();
}

}  // namespace kestrova
