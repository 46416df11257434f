/*
 * Draws a button background from two prepared shade images, one plain and one for when the mouse
 * is over it. SetShade stores the parameters, and Rebuild renders the images for the current size
 * and palette, so a change of either has to run it again. Until a shade is set, the base class
 * draws the background.
 */
#include "controls/shade_button.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

namespace kestrova {

CShadeButton::CShadeButton(QWidget* parent) : CHoverButton(parent) {}

CShadeButton::CShadeButton(const QString& text, QWidget* parent) : CHoverButton(text, parent) {}

void CShadeButton::SetShade(int type, int granularity, int highlight, int colouring,
                            COLORREF colour) {
  // Another type leaves the current shade, if there is one, as it was.
  if (type != SHS_VSHADE) return;
  shaded_ = true;
  granularity_ = granularity;
  highlight_ = highlight;
  colouring_ = colouring;
  colour_ = colour;
  Rebuild();
}

void CShadeButton::SetStandardShade() {
  SetShade(kStandardType, kStandardGranularity, kStandardHighlight, kStandardColouring,
           kStandardColour);
}

// Painting passes false for repaint, since it draws the fresh images itself right afterwards.
void CShadeButton::Rebuild(bool repaint) {
  if (!shaded_) return;
  const QPalette pal = palette();
  ShadeSystemColours sys;
  sys.shadow = ToColorRef(pal.color(QPalette::Dark));
  sys.face = ToColorRef(pal.color(QPalette::Button));
  sys.highlight = ToColorRef(pal.color(QPalette::Light));
  MakeVerticalShade(width(), height(), granularity_, highlight_, colouring_, colour_, sys, grain_,
                    normal_, hover_);
  if (repaint) RequestRepaint();
}

void CShadeButton::DrawTheBackground(QPainter& p, QRect& rect) {
  // A hidden button gets no resize events; catch up before drawing.
  if (shaded_ &&
      (normal_.GetWidth() != std::max(width(), 1) || normal_.GetHeight() != std::max(height(), 1)))
    Rebuild(false);
  if (normal_.IsEmpty()) {
    CHoverButton::DrawTheBackground(p, rect);
    return;
  }
  // The pressed look, the hover image moved by one pixel, needs the mouse over the button; a
  // pressed button without it looks plain.
  if (!IsMouseOver())
    p.drawImage(0, 0, normal_.ToImage());
  else if (IsPressedState())
    p.drawImage(1, 1, hover_.ToImage());
  else
    p.drawImage(0, 0, hover_.ToImage());
}

void CShadeButton::OnSystemColoursChanged() {
  CHoverButton::OnSystemColoursChanged();
  Rebuild();
}

void CShadeButton::resizeEvent(QResizeEvent* event) {
  CHoverButton::resizeEvent(event);
  if (shaded_ && event->size() != event->oldSize()) Rebuild();
}

}  // namespace kestrova
