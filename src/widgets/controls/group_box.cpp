/*
 * Draws a group box frame as open polylines that start and end at the title's gap, so that the
 * title breaks the top line. The setters store values, and the colour setters can also ask for a
 * repaint. paintEvent works out the gap and the height of the top line, draws the frame in one of
 * three styles and then puts the title in the gap. The default frame colours are taken from the
 * palette once, at construction.
 */
#include "widgets/controls/group_box.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

#include "widgets/controls/qt_colour.h"

namespace kestrova {

CGroupBox::CGroupBox(QWidget* parent) : QGroupBox(parent) { Init(); }

CGroupBox::CGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) { Init(); }

void CGroupBox::Init() {
  const QPalette pal = palette();
  m_shadowDefault = m_shadow = ToColorRef(pal.color(QPalette::Dark));
  m_highlightDefault = m_highlight = ToColorRef(pal.color(QPalette::Light));
  // 8 points, normal weight, in the program's family (the old face is absent here).
  m_titleFont = font();
  m_titleFont.setPointSize(8);
  m_titleFont.setWeight(QFont::Normal);
  m_titleFont.setItalic(false);
}

void CGroupBox::SetFrameColors(COLORREF shadow, COLORREF highlight, bool redraw) {
  // Since 0 stands for the default, a frame colour of pure black cannot be chosen here. The title
  // colour has no such rule.
  m_shadow = shadow == 0 ? m_shadowDefault : shadow;
  m_highlight = highlight == 0 ? m_highlightDefault : highlight;
  if (redraw) update();
}

void CGroupBox::SetTitleColor(COLORREF colour, bool redraw) {
  m_titleColour = colour;
  if (redraw) update();
}

void CGroupBox::SetFrameStyle(int style) {
  m_frameStyle = (style == kFrameInward || style == kFrameOutward || style == kFrameSingle)
                     ? style
                     : kFrameInward;
}

void CGroupBox::ApplyOwnerLook() {
  // Nothing in this method asks for a repaint, so a visible box shows the new look at its next
  // paint.
  SetTitleColor(0xC8, false);
  SetFrameColors(0xC83C3C, 0, false);
  SetPenWidth(5);
  SetFrameStyle(kFrameSingle);
}

int CGroupBox::TitleAlignment() const {
  const Qt::Alignment a = alignment();
  if (a & Qt::AlignHCenter) return kAlignCentre;
  if (a & Qt::AlignRight) return kAlignRight;
  return kAlignLeft;
}

// For a frame from 0 to 199, a text 40 wide and a margin of 8, the gap is 8 to 48 on the left, 151
// to 191 on the right and 79 to 119 in the centre. A text wider than the frame is not cut: the gap
// then runs past the frame's ends.
CGroupBox::Gap CGroupBox::TitleGap(int left, int right, int textWidth, int alignment, int margin) {
  Gap g;
  if (alignment == kAlignRight) {
    g.x2 = right - margin;
    g.x1 = g.x2 - textWidth;
  } else if (alignment == kAlignCentre) {
    // Centred in the frame; the same as (right - w - left) / 2 for a frame at 0.
    g.x1 = left + (right - left - textWidth) / 2;
    g.x2 = g.x1 + textWidth;
  } else {
    g.x1 = left + margin;
    g.x2 = g.x1 + textWidth;
  }
  return g;
}

// The blanks keep the frame line off the letters. Measuring and drawing both use this text, so the
// gap fits what is drawn.
QString CGroupBox::GapText() const { return QStringLiteral(" %1 ").arg(title()); }

int CGroupBox::GapTextWidth() const {
  return QFontMetrics(m_titleFont).horizontalAdvance(GapText());
}

// Uses the widget's own font, not the title font; a font height of 16 puts the line at 7.
int CGroupBox::TopLineY() const { return QFontMetrics(font()).height() / 2 - 1; }

void CGroupBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect frame = rect();
  const int L = frame.left(), R = frame.right(), B = frame.bottom();
  const int W = m_penWidth;
  const int y = frame.top() + TopLineY();
  const int w = GapTextWidth();
  const Gap gap = TitleGap(L, R, w, TitleAlignment(), m_margin);
  const int x1 = gap.x1, x2 = gap.x2;

  const bool enabled = isEnabled();
  // A disabled box ignores the chosen colours and falls back to the palette's.
  const QColor shadow = ToQColor(enabled ? m_shadow : m_shadowDefault);
  const QColor light = ToQColor(enabled ? m_highlight : m_highlightDefault);
  QPen shadowPen(shadow, W, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  QPen lightPen(light, W, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  auto path = [&p](const QPen& pen, std::initializer_list<QPoint> pts) {
    p.setPen(pen);
    p.drawPolyline(QPolygon(QList<QPoint>(pts)));
  };

  if (m_frameStyle == kFrameSingle) {
    // Runs from the gap's left end down the left side, along the bottom and up the right side to
    // the gap's right end.
    path(shadowPen, {{x1, y}, {L, y}, {L, B}, {R, B}, {R, y}, {x2, y}});
  } else if (m_frameStyle == kFrameOutward) {
    path(shadowPen, {{x1, y}, {L, y}, {L, B}, {R, B}, {R, y}, {x2, y}});
    path(
        lightPen,
        {{x1, y - W}, {L - W, y - W}, {L - W, B + W}, {R + W, B + W}, {R + W, y - W}, {x2, y - W}});
  } else {
    // The shadow frame stops one pen width short of the right and bottom edges, which leaves room
    // there for the light line. On the left and top the light line lies inside the shadow, so it
    // takes three separate pieces.
    path(shadowPen, {{x1, y}, {L, y}, {L, B - W}, {R - W, B - W}, {R - W, y}, {x2, y}});
    path(lightPen, {{x1, y + W}, {L + W, y + W}, {L + W, B - 2 * W}});
    path(lightPen, {{L + W, B}, {R, B}, {R, y + W}});
    path(lightPen, {{R - 2 * W, y + W}, {x2, y + W}});
  }

  if (title().isEmpty() || m_noTitle) return;
  p.setFont(m_titleFont);
  if (enabled) {
    p.setPen(ToQColor(m_titleColour));
    // The rectangle is a single pixel high and lies on the frame line. Centring puts the text
    // across the line, and TextDontClip keeps it from being cut to that one pixel.
    p.drawText(QRect(QPoint(x1, y), QPoint(x2, y)),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, GapText());
  } else {
    // Embossed, as disabled text is drawn.
    const QFontMetrics fm(m_titleFont);
    const QRect box(x1, y - fm.height() / 2, w, fm.height());
    const QPalette pal = palette();
    // The light copy goes first, one pixel down and right, so that the dark text covers all but
    // its edge.
    p.setPen(pal.color(QPalette::Light));
    p.drawText(box.translated(1, 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, GapText());
    p.setPen(pal.color(QPalette::Dark));
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, GapText());
  }
}

}  // namespace kestrova
