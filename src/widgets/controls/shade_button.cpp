/*
 * Keeps the shade parameters and two pictures made from them, one for the resting button and one
 * for the mouse over it. Setting a shade, resizing and a change of system colours each lead to
 * Rebuild, and drawing then picks a picture by the button's state. Until a shade is set, the base
 * class draws the background.
 */
#include "widgets/controls/shade_button.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

namespace kestrova {

CShadeButton::CShadeButton(QWidget* parent) : CHoverButton(parent) {}

CShadeButton::CShadeButton(const QString& text, QWidget* parent) : CHoverButton(text, parent) {}

void CShadeButton::SetShade(int type, int granularity, int highlight, int colouring,
                            COLORREF colour) {
  // Another type leaves the present shade as it was.
  if (type != SHS_VSHADE) return;
  m_shaded = true;
  m_granularity = granularity;
  m_highlight = highlight;
  m_colouring = colouring;
  m_colour = colour;
  Rebuild();
}

void CShadeButton::SetStandardShade() {
  SetShade(kStandardType, kStandardGranularity, kStandardHighlight, kStandardColouring,
           kStandardColour);
}

void CShadeButton::Rebuild(bool repaint) {
  if (!m_shaded) return;
  const QPalette pal = palette();
  ShadeSystemColours sys;
  sys.shadow = ToColorRef(pal.color(QPalette::Dark));
  sys.face = ToColorRef(pal.color(QPalette::Button));
  sys.highlight = ToColorRef(pal.color(QPalette::Light));
  MakeVerticalShade(width(), height(), m_granularity, m_highlight, m_colouring, m_colour, sys,
                    m_grain, m_normal, m_hover);
  // Drawing passes false, since it is already painting and needs no further request.
  if (repaint) RequestRepaint();
}

// The sizes are compared with at least 1 because MakeVerticalShade makes no smaller picture; a
// zero width would otherwise rebuild at every paint.
void CShadeButton::DrawTheBackground(QPainter& p, QRect& rect) {
  // A hidden button gets no resize events; catch up before drawing.
  if (m_shaded && (m_normal.GetWidth() != std::max(width(), 1) ||
                   m_normal.GetHeight() != std::max(height(), 1)))
    Rebuild(false);
  if (m_normal.IsEmpty()) {
    CHoverButton::DrawTheBackground(p, rect);
    return;
  }
  if (!IsMouseOver())
    p.drawImage(0, 0, m_normal.ToImage());
  else if (IsPressedState())
    p.drawImage(1, 1, m_hover.ToImage());
  else
    p.drawImage(0, 0, m_hover.ToImage());
}

void CShadeButton::OnSystemColoursChanged() {
  CHoverButton::OnSystemColoursChanged();
  Rebuild();
}

void CShadeButton::resizeEvent(QResizeEvent* event) {
  CHoverButton::resizeEvent(event);
  if (m_shaded && event->size() != event->oldSize()) Rebuild();
}

}  // namespace kestrova
