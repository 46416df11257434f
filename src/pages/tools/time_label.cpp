/*
 * Draws the stored text centred in a framed box, using the same font for measuring and painting.
 */
#include "pages/tools/time_label.h"

#include <QFontMetrics>
#include <QPainter>

namespace kestrova {

CTimeLabel::CTimeLabel(QWidget* parent) : QWidget(parent), m_font(QStringLiteral("黑体")) {
  m_font.SetHeight(20);
  m_font.SetWidth(10);
  // The whole box is painted every time; nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize CTimeLabel::sizeHint() const {
  const QFontMetrics fm(m_font.GetFont());
  // Measured with three hour digits, so the box still fits from 100 hours on.
  return {fm.horizontalAdvance(QStringLiteral("000:00:00.000")) + 24, fm.height() + 16};
}

void CTimeLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect box = rect();
  p.fillRect(box, m_background);
  p.setPen(Qt::black);
  // A one-pixel outline reaches one pixel beyond the rectangle's width and height, hence the -1.
  p.drawRect(box.adjusted(0, 0, -1, -1));
  p.setFont(m_font.GetFont());
  p.setPen(m_textColour);
  const QFontMetrics fm(m_font.GetFont());
  const int x = (box.width() - fm.horizontalAdvance(m_strText)) / 2;
  // drawText takes the baseline, so the ascent is added to the top of the centred line.
  const int y = (box.height() - fm.height()) / 2 + fm.ascent();
  p.drawText(x, y, m_strText);
}

}  // namespace kestrova
