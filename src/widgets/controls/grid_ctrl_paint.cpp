// Painting: the background, the cells, their lines and the cell fonts.
#include "widgets/controls/grid_ctrl.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdint>

#include "widgets/controls/qt_colour.h"

namespace kestrova {
namespace {

// Packs the column into the high and the row into the low 32 bits: row 2, column 3 gives
// 0x300000002. Going through uint32 stops a negative row from spreading its sign over the column.
std::uint64_t CellKey(int row, int col) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(col)) << 32) |
         static_cast<std::uint32_t>(row);
}

// Fills the pixels of an inclusive rectangle.
void FillInclusive(QPainter& p, int left, int top, int right, int bottom, const QColor& c) {
  // Both edges belong to the fill, so equal edges still paint one pixel and only reversed ones are
  // empty.
  if (right < left || bottom < top) return;
  p.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), c);
}

}  // namespace

void CGridCtrl::OnModelRedraw(int row, int col, CGridModel::RedrawKind kind) {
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

// Besides asking for a repaint, this marks the cell so that OnDraw fills its background and draws
// its lines again. InvalidateCellRect asks for the repaint without the mark.
bool CGridCtrl::RedrawCell(int row, int col) {
  if (!m_bAllowDraw || !IsCellVisible(row, col)) return false;
  RECT rc;
  if (!GetCellRect(row, col, &rc)) return false;
  m_RedrawnCells.insert(CellKey(row, col));
  // A QRect built from two points includes both, so the area reaches one pixel beyond rc to the
  // right and below.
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
  // The marks hold for one paint; kept longer, they would force the extra fill on cells nobody
  // asked to redraw.
  m_RedrawnCells.clear();
}

// Paints the grid background over the whole clip, then the fixed corner, fixed columns, fixed rows
// and body in their default cells' colours. These stop at extent, so the space beyond the last
// cell keeps the grid background.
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

// Paints in layers: background, grid lines, then cells, limited to the clip where possible.
// Positions start at fixedW and fixedH because vis covers the non-fixed cells.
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
    int x = fixedW;
    for (int col = vis.minCol; col <= vis.maxCol; ++col) {
      const int w = m_Model.GetColumnWidth(col);
      if (w <= 0) continue;
      x += w;
      // The line takes the last pixel of its column: with fixedW 40 and a width of 100, x becomes
      // 140 and the line lies at 139.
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

  std::unordered_set<std::uint64_t> mergesDrawn;
  // Draws a merged range once per paint, whichever of its cells the loop meets first. Covered
  // cells lead here too because the owner itself may be scrolled out of view. Erase is passed as
  // true so that the fill hides the grid lines running through the range.
  auto drawMerge = [&](CellId owner) {
    if (!mergesDrawn.insert(CellKey(owner.row, owner.col)).second) return;
    const CGridCellBase* cell = m_Model.GetCell(owner.row, owner.col);
    RECT rc;
    if (!cell || !m_Geometry.GetCellRangeRect(cell->GetMergeRange(), &rc)) return;
    rc.right -= 1;
    rc.bottom -= 1;
    DrawCell(p, owner.row, owner.col, rc, true);
  };

  int y = fixedH;
  // A negative first row ends the loop at once, so an invalid range draws nothing.
  for (int row = vis.minRow; row <= vis.maxRow && row >= 0; ++row) {
    const int h = m_Model.GetRowHeight(row);
    if (h <= 0) continue;
    const int top = y;
    // The position advances before the clip tests, since skipped rows must still push the later
    // ones down.
    y += h;
    if (top > clip.bottom()) break;
    // A row at 20 with height 18 covers pixels 20 to 37, so it is skipped when the clip begins at
    // 38.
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
        const bool redrawn = !m_RedrawnCells.empty() && m_RedrawnCells.count(CellKey(row, col));
        DrawCell(p, row, col, RECT{left, top, left + w - 1, top + h - 1}, redrawn);
        // The forced fill in DrawCell has covered the right and bottom line, so they are put back
        // on top.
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

// Called for each cell with text, so the last font built is kept. The pointer alone is not enough
// as a key, because the font behind it may have been changed in place; the value is compared as
// well. A cell without a font uses the widget's.
QFont CGridCtrl::CellFont(const CGridCellBase& cell) const {
  const GridFont* gf = cell.GetFont();
  if (!gf) return font();
  if (gf == m_pLastFont && *gf == m_LastFontValue) return m_LastQFont;
  QFont f(QString::fromStdString(gf->faceName));
  // setPixelSize needs a positive size, so other heights leave the default size.
  if (gf->height > 0) f.setPixelSize(gf->height);
  // Qt takes weights from 1 to 1000; a weight of 0 becomes 1.
  f.setWeight(static_cast<QFont::Weight>(std::clamp(gf->weight, 1, 1000)));
  f.setItalic(gf->italic);
  f.setUnderline(gf->underline);
  f.setStrikeOut(gf->strikeOut);
  m_pLastFont = gf;
  m_LastFontValue = *gf;
  m_LastQFont = f;
  return f;
}

// Draws background, focus frame and text in that order. False means that the cell could not be
// drawn; a hidden or empty cell still returns true. The edges of rc are inclusive.
bool CGridCtrl::DrawCell(QPainter& p, int row, int col, RECT rc, bool erase) {
  const CGridCellBase* cell = m_Model.GetCell(row, col);
  if (!cell) return false;
  if (!cell->IsShow() && !cell->IsMergeOwner()) return true;
  const CGridDefaultCell* def = cell->GetDefaultCell();
  if (!def || rc.right <= rc.left || rc.bottom <= rc.top) return false;

  // CLR_DEFAULT marks a cell without a colour of its own, which then takes the default cell's.
  COLORREF text = cell->GetTextColor() != CLR_DEFAULT ? cell->GetTextColor() : def->GetTextColor();
  COLORREF back = def->GetBackColor();
  if (cell->GetBackColor() != CLR_DEFAULT) {
    back = cell->GetBackColor();
    // EraseBackground has painted only the default colour, so a cell with its own colour must be
    // filled.
    erase = true;
  }
  RECT textRect = rc;
  if (cell->IsFocused() || cell->IsDropHighlighted()) {
    // A cell that has the focus without being selected keeps its own colours and is told apart by
    // the frame alone.
    if (cell->IsSelected()) {
      back = m_crHighlight;
      text = m_crHighlightText;
      erase = true;
    }
    // Grown by one pixel right and down, the fill covers the cell's lines.
    if (erase) FillInclusive(p, rc.left, rc.top, rc.right, rc.bottom, ToQColor(back));
    RECT frame = rc;
    // Without grid lines the frame may use the line's pixel. With rc.right at 139 its right side
    // lies at 139, otherwise at 138, clear of the line. The growth is undone below so that the
    // text sits in the same place either way.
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
  const QRect box(textRect.left, textRect.top, textRect.right - textRect.left,
                  textRect.bottom - textRect.top);
  if (box.width() <= 0 || box.height() <= 0) return true;

  const int format = cell->GetFormat();
  int flags = 0;
  // DT_LEFT and DT_TOP are zero and cannot be tested as bits, so left and top are what remains
  // when no other flag is set.
  if (format & DT_CENTER)
    flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  const bool single = (format & DT_SINGLELINE) != 0;
  // Vertical alignment and the ellipsis apply to single-line text only; other text starts at the
  // top and may wrap.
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
  // Cell text is held as UTF-8 bytes, so the length passed is in bytes, not characters.
  QString str = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  if (single && (format & DT_END_ELLIPSIS)) {
    const QFontMetrics fm = p.fontMetrics();
    if (fm.horizontalAdvance(str) > box.width())
      str = fm.elidedText(str, Qt::ElideRight, box.width());
  }
  // drawText clips to the box by itself.
  p.drawText(box, flags, str);
  return true;
}

}  // namespace kestrova
