/*
 * Paints a push button in fixed steps: background, border, icon, a bitmap hook, text and focus
 * rectangle. Colours and icon depend on one hover flag, m_mouseOver, and on the pressed and focus
 * states. Mouse moves and enter events feed Hover, which changes the flag only on a flat button;
 * leaving, losing focus, being disabled and window deactivation clear it. Changes of the flag go
 * through RequestRepaint, which counts the request and schedules a paint. paintEvent reads the
 * button's state once, then calls virtual steps that a derived class can replace.
 */
#include "widgets/controls/hover_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace kestrova {
namespace {

// The second colour is drawn last and so owns the two corners both colours touch, top right and
// bottom left.
void Draw3dRect(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p.setPen(topLeft);
  p.drawLine(r.left(), r.top(), r.right(), r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom());
  p.setPen(bottomRight);
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

}  // namespace

CHoverButton::CHoverButton(QWidget* parent) : CHoverButton(QString(), parent) {}

CHoverButton::CHoverButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  // Without tracking, Qt sends move events only while a button is held, and a plain move over the
  // button would not reach Hover.
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover, false);
  ResetColours();
}

void CHoverButton::ResetColours() {
  const QPalette pal = palette();
  const COLORREF face = ToColorRef(pal.color(QPalette::Button));
  const COLORREF text = ToColorRef(pal.color(QPalette::ButtonText));
  // Relies on the order of the colour indices: even ones are backgrounds, odd ones are texts. A
  // new index has to keep that pattern.
  for (int i = 0; i < BTNST_MAX_COLORS; ++i) m_colours[i] = (i % 2 == 0) ? face : text;
}

void CHoverButton::RequestRepaint() {
  ++m_repaintRequests;
  update();
}

int CHoverButton::SetIcon(const QImage& in, int out) {
  if (in.isNull()) {
    m_iconIn = QImage();
    m_iconOut = QImage();
    RequestRepaint();
    return BTNST_INVALIDRESOURCE;
  }
  // Stored before the out icon is made, because the grey and darker copies are taken from it. An
  // out value other than those two leaves no out icon, and the in icon then serves for both
  // states.
  m_iconIn = in.convertToFormat(QImage::Format_ARGB32);
  if (out == kOutGrey)
    m_iconOut = GreyCopy(m_iconIn);
  else if (out == kOutDarker)
    m_iconOut = DarkerCopy(m_iconIn);
  else
    m_iconOut = QImage();
  RequestRepaint();
  return BTNST_OK;
}

int CHoverButton::SetIcon(const QImage& in, const QImage& out) {
  // Hands the null case to the other overload, which clears both icons, even if a valid out icon
  // was given.
  if (in.isNull()) return SetIcon(in, kOutNone);
  m_iconIn = in.convertToFormat(QImage::Format_ARGB32);
  m_iconOut = out.isNull() ? QImage() : out.convertToFormat(QImage::Format_ARGB32);
  RequestRepaint();
  return BTNST_OK;
}

int CHoverButton::SetColor(int index, COLORREF colour, bool repaint) {
  if (index < 0 || index >= BTNST_MAX_COLORS) return BTNST_INVALIDINDEX;
  m_colours[index] = colour;
  if (repaint) RequestRepaint();
  return BTNST_OK;
}

COLORREF CHoverButton::GetColor(int index) const {
  if (index < 0 || index >= BTNST_MAX_COLORS) return 0;
  return m_colours[index];
}

// All channels move by the same amount, so their differences stay. RGB(200, 100, 50) with +80 can
// rise only 55 before red is full and becomes (255, 155, 105). With -80 it can fall only 50 and
// becomes (150, 50, 0).
COLORREF CHoverButton::OffsetColorValue(COLORREF c, int offset) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  int shift = offset;
  if (offset > 0)
    shift = std::min({offset, 255 - r, 255 - g, 255 - b});
  else
    shift = std::max({offset, -r, -g, -b});
  return RGB(r + shift, g + shift, b + shift);
}

int CHoverButton::OffsetColor(int index, int offset, bool repaint) {
  if (index < 0 || index >= BTNST_MAX_COLORS) return BTNST_INVALIDINDEX;
  // A wider offset is refused, not cut, and the colour stays as it was.
  if (offset < -255 || offset > 255) return BTNST_BADPARAM;
  m_colours[index] = OffsetColorValue(m_colours[index], offset);
  if (repaint) RequestRepaint();
  return BTNST_OK;
}

void CHoverButton::DrawBorder(bool on, bool repaint) {
  m_drawBorder = on;
  if (repaint) RequestRepaint();
}

void CHoverButton::SetFlatLook(bool flat) {
  m_flat = flat;
  RequestRepaint();
}

QImage CHoverButton::GreyCopy(const QImage& icon) {
  QImage out = icon.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = line[x];
      // Weighted brightness with the fraction dropped: pure red, 255, gives 76. Alpha is kept, so
      // the icon's outline does not change.
      const int g = static_cast<int>(0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c));
      line[x] = qRgba(g, g, g, qAlpha(c));
    }
  }
  return out;
}

QImage CHoverButton::DarkerCopy(const QImage& icon) {
  QImage out = icon.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = line[x];
      // Black scales to itself, so the pixel can stay as it is, alpha included. Other channels
      // drop to three quarters, 200 to 150.
      if ((c & 0xFFFFFF) == 0) continue;
      line[x] = qRgba(static_cast<int>(qRed(c) * 0.75), static_cast<int>(qGreen(c) * 0.75),
                      static_cast<int>(qBlue(c) * 0.75), qAlpha(c));
    }
  }
  return out;
}

// --- mouse tracking -------------------------------------------------------

void CHoverButton::Hover(bool inside, bool leftDown) {
  // A press that began elsewhere does not light the button when dragged onto it.
  if ((leftDown && !m_mouseOver) || !m_flat) return;
  // Dragging out with the left button held clears the flag, and dragging back in does not set it
  // again, because the check above returns first. The button still looks lit while it is down,
  // since drawing tests the pressed state too.
  if (inside) {
    if (!m_mouseOver) {
      m_mouseOver = true;
      RequestRepaint();
    }
  } else if (m_mouseOver) {
    m_mouseOver = false;
    RequestRepaint();
  }
}

// Does not look at m_flat, so a flag set while the button was flat is still cleared after a switch
// to the 3-D look.
void CHoverButton::ClearMouseOver() {
  if (!m_mouseOver) return;
  m_mouseOver = false;
  RequestRepaint();
}

void CHoverButton::mouseMoveEvent(QMouseEvent* event) {
  QPushButton::mouseMoveEvent(event);
  // The position has to be tested because a held button keeps sending moves to this widget after
  // the pointer has left it.
  Hover(rect().contains(event->position().toPoint()), event->buttons() & Qt::LeftButton);
}

void CHoverButton::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  Hover(true, QApplication::mouseButtons() & Qt::LeftButton);
}

void CHoverButton::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  ClearMouseOver();
}

void CHoverButton::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
  // The pointer may still be over the button; the next move without the left button lights it
  // again.
  ClearMouseOver();
}

void CHoverButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double-click counts as a second click.
  mousePressEvent(event);
}

void CHoverButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  switch (event->type()) {
    case QEvent::EnabledChange:
      // A disabled widget receives no mouse moves, so the flag is dropped here and not left to
      // them.
      if (!isEnabled()) ClearMouseOver();
      break;
    case QEvent::ActivationChange:
      if (!isActiveWindow()) ClearMouseOver();
      break;
    // The system's colours, not a palette a parent hands down.
    case QEvent::ApplicationPaletteChange:
    case QEvent::ThemeChange:
      OnSystemColoursChanged();
      break;
    default:
      break;
  }
}

// Overwrites all six colours, so those set through SetColor or OffsetColor are lost and must be
// set again.
void CHoverButton::OnSystemColoursChanged() {
  ResetColours();
  RequestRepaint();
}

// --- drawing --------------------------------------------------------------

void CHoverButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The steps below and the state getters read these copies, so they are current only as of the
  // last paint.
  m_pressed = isDown();
  m_focus = hasFocus();
  m_disabled = !isEnabled();
  QRect r = rect();
  // Has to come first: it fills the area, and it may shrink r by the black outline, which moves
  // the border, icon and text inwards with it.
  DrawTheBackground(p, r);
  DrawTheBorder(p, r);
  // Starts as the whole area; DrawTheIcon moves its left edge when there is a text beside the
  // icon.
  QRect caption = r;
  if (!m_iconIn.isNull()) DrawTheIcon(p, r, caption);
  DrawTheBitmap(p, r);
  if (!text().isEmpty()) DrawTheText(p, caption);
  if (m_focus && !m_flat) {
    QStyleOptionFocusRect opt;
    opt.initFrom(this);
    opt.rect = r.adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
  }
}

void CHoverButton::DrawTheBackground(QPainter& p, QRect& rect) {
  int index = BTNST_COLOR_BK_OUT;
  // Hover or press wins over focus, and focus over idle. DrawTheText uses the same order, so
  // background and text colours stay paired.
  if (m_mouseOver || m_pressed)
    index = BTNST_COLOR_BK_IN;
  else if (m_focus)
    index = BTNST_COLOR_BK_FOCUS;
  if (!m_flat && (m_focus || isDefault())) {
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect reaches one pixel past the rectangle's size, hence the smaller
    // rectangle.
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    rect.adjust(1, 1, -1, -1);
  }
  p.fillRect(rect, ToQColor(m_colours[index]));
}

void CHoverButton::DrawTheBorder(QPainter& p, const QRect& rect) {
  const QPalette pal = palette();
  const QRect r = rect.adjusted(0, 0, -1, -1);
  if (m_pressed) {
    if (m_flat) {
      if (m_drawBorder) Draw3dRect(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
    } else {
      p.setPen(pal.color(QPalette::Dark));
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
    }
    // A pressed button gets just the sunken border; the raised ones below would draw over it.
    return;
  }
  if (!m_flat) {
    Draw3dRect(p, r, pal.color(QPalette::Light), pal.color(QPalette::Shadow));
    Draw3dRect(p, r.adjusted(1, 1, -1, -1), pal.color(QPalette::Midlight),
               pal.color(QPalette::Dark));
  } else if (m_drawBorder && m_mouseOver) {
    Draw3dRect(p, r, pal.color(QPalette::Light), pal.color(QPalette::Dark));
  }
}

void CHoverButton::DrawTheIcon(QPainter& p, const QRect& rect, QRect& caption) {
  // The out icon shows only when idle and only if there is one.
  const QImage& icon = (m_pressed || m_mouseOver || m_iconOut.isNull()) ? m_iconIn : m_iconOut;
  const int w = icon.width(), h = icon.height();
  int x = 0;
  if (!text().isEmpty()) {
    x = rect.left() + 3;
    // With a text the icon sits 3 pixels from the left and the text is centred in what remains: an
    // icon 16 wide in an area starting at 0 puts the caption's left edge at 19. Without a text the
    // icon is centred.
    caption.setLeft(rect.left() + w + 3);
  } else {
    x = rect.left() + (rect.width() - w) / 2;
  }
  int y = rect.top() + (rect.height() - h) / 2;
  if (m_pressed) {
    x += 1;
    y += 1;
  }
  if (m_disabled) {
    // The style reads the palette from the option: it may not be null.
    QStyleOption option;
    option.initFrom(this);
    const QPixmap pix = QPixmap::fromImage(icon);
    p.drawPixmap(x, y, style()->generatedIconPixmap(QIcon::Disabled, pix, &option));
  } else {
    p.drawImage(x, y, icon);
  }
}

// Empty hook for derived classes, called after the icon and before the text, so what it draws lies
// between them.
void CHoverButton::DrawTheBitmap(QPainter&, const QRect&) {}

void CHoverButton::DrawTheText(QPainter& p, QRect caption) {
  // The caption is a copy, so this shift, which matches the icon's, does not reach the caller.
  if (m_pressed) caption.translate(1, 1);
  const int flags = Qt::AlignCenter | Qt::TextWordWrap;
  p.setFont(font());
  if (m_disabled) {
    const QPalette pal = palette();
    p.setPen(pal.color(QPalette::Light));
    p.drawText(caption.translated(1, 1), flags, text());
    p.setPen(pal.color(QPalette::Dark));
    p.drawText(caption, flags, text());
    return;
  }
  int index = BTNST_COLOR_FG_OUT;
  if (m_mouseOver || m_pressed)
    index = BTNST_COLOR_FG_IN;
  else if (m_focus)
    index = BTNST_COLOR_FG_FOCUS;
  p.setPen(ToQColor(m_colours[index]));
  p.drawText(caption, flags, text());
}

}  // namespace kestrova
