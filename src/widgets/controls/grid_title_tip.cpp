/*
 * Pops up a cell's whole text over the cell when it does not fit. Show stores the hover rectangle,
 * text, font and colours that InHoverRect and paintEvent later read. While the tip is visible Show
 * changes nothing, so Hide must come before a tip for another cell.
 */
#include "widgets/controls/grid_title_tip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include "widgets/controls/qt_colour.h"

namespace kestrova {

CGridTitleTip::CGridTitleTip(QWidget* grid)
    : QWidget(grid, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                        Qt::WindowDoesNotAcceptFocus),
      m_pGrid(grid) {
  setObjectName(QStringLiteral("ZTitleTip"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void CGridTitleTip::Show(const RECT& titleRect, const QString& text, int xOffset,
                         const RECT* hoverRect, const QFont* font, COLORREF textColour,
                         COLORREF backColour) {
  if (titleRect.right <= titleRect.left || titleRect.bottom <= titleRect.top) return;
  if (isVisible()) return;
  m_rectHover = hoverRect ? *hoverRect : titleRect;
  // The corners are included, so one more pixel makes the half-open test in InHoverRect accept the
  // last column and row: right 50 becomes 51, and x = 50 still hits.
  m_rectHover.right += 1;
  m_rectHover.bottom += 1;
  if (!QApplication::focusWidget()) return;

  m_sText = QLatin1Char(' ') + text + QLatin1Char(' ');
  m_Font = font ? *font : m_pGrid->font();
  // The width includes both padding spaces. With left 0, right 50 and xOffset 3, a width of 41
  // fits (47 > 47 fails) and 42 shows the tip.
  const int w = QFontMetrics(m_Font).horizontalAdvance(m_sText);
  // Only a text that does not fit its cell is shown.
  if (!(titleRect.left + 2 * xOffset + w > titleRect.right - xOffset)) return;
  m_crText = textColour;
  m_crBack = backColour;
  const QPoint topLeft = m_pGrid->mapToGlobal(QPoint(titleRect.left + xOffset, titleRect.top));
  setGeometry(topLeft.x(), topLeft.y(), xOffset + w, titleRect.bottom - titleRect.top);
  show();
}

void CGridTitleTip::Hide() {
  if (isVisible()) hide();
}

bool CGridTitleTip::InHoverRect(POINT p) const {
  return p.x >= m_rectHover.left && p.x < m_rectHover.right && p.y >= m_rectHover.top &&
         p.y < m_rectHover.bottom;
}

void CGridTitleTip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette pal = palette();
  const QColor back =
      m_crBack != CLR_DEFAULT ? ToQColor(m_crBack) : pal.color(QPalette::ToolTipBase);
  const QColor fore =
      m_crText != CLR_DEFAULT ? ToQColor(m_crText) : pal.color(QPalette::ToolTipText);
  p.fillRect(rect(), back);
  p.setPen(fore);
  // A one-pixel outline reaches one pixel past its rectangle's size, so it is shrunk to keep the
  // right and bottom edges inside the window.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setFont(m_Font);
  p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_sText);
}

}  // namespace kestrova
