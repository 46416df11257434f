/*
 * Drives CHoverButton and CShadeButton with hand-made mouse events and checks their state,
 * counters and grabbed pixels, and tests the shade pictures and palette arithmetic directly.
 * Events go straight to the widget through sendEvent and grab() renders it on demand, so no button
 * has to be shown. Hover state comes from the position and held buttons of the moves sent, which
 * makes the order of events in a test matter.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>

#include "widgets/controls/hover_button.h"
#include "widgets/controls/palette_dib.h"
#include "widgets/controls/shade_button.h"
#include "widgets/controls/shade_picture.h"

namespace kestrova {
namespace {

// The event's own button is NoButton because a move is not caused by a button; those held down go
// in the separate buttons argument.
void Move(QWidget* w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton) {
  QMouseEvent e(QEvent::MouseMove, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::NoButton,
                buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void Leave(QWidget* w) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(w, &e);
}

// Qt's buttons() gives the state after the event, so a release no longer lists the left button,
// while a press or double click does.
void Mouse(QWidget* w, QEvent::Type type, QPoint pos) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton, held,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The largest channel limits a positive shift and the smallest a negative one, and all three
// channels move by the same cut amount, which keeps their differences. For 236, 233, 216 and +30,
// 236 leaves room for 19, giving 255, 252, 235. For 10, 200, 40 and -30, the 10 cuts the shift to
// -10.
TEST(HoverButton, OffsetColorCutsTheShiftSoNoChannelOverflows) {
  struct Case {
    COLORREF in;
    int offset;
    COLORREF out;
  } cases[] = {
      {RGB(236, 233, 216), 30, RGB(255, 252, 235)},
      {RGB(236, 233, 216), -30, RGB(206, 203, 186)},
      {RGB(10, 200, 40), -30, RGB(0, 190, 30)},
      {RGB(255, 0, 0), 10, RGB(255, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(CHoverButton::OffsetColorValue(c.in, c.offset), c.out);

  CHoverButton b;
  b.SetColor(0, RGB(236, 233, 216), false);
  EXPECT_EQ(b.OffsetColor(0, 30, false), CHoverButton::BTNST_OK);
  EXPECT_EQ(b.GetColor(0), RGB(255, 252, 235));
  EXPECT_EQ(b.OffsetColor(6, 30, false), CHoverButton::BTNST_INVALIDINDEX);
  EXPECT_EQ(b.OffsetColor(1, 256, false), CHoverButton::BTNST_BADPARAM);
  EXPECT_EQ(b.OffsetColor(1, -256, false), CHoverButton::BTNST_BADPARAM);
  // Slot 5 is the neighbour of the refused index 6, so its unchanged value shows that the refused
  // call did not write there.
  const COLORREF before = b.GetColor(5);
  EXPECT_EQ(b.SetColor(6, 0x123456, false), CHoverButton::BTNST_INVALIDINDEX);
  EXPECT_EQ(b.GetColor(5), before);
}

TEST(HoverButton, LightsOnceWhenTheMouseEntersAndGoesIdleOnLeave) {
  CHoverButton b(QStringLiteral("OK"));
  b.resize(80, 30);
  // Setup may already have asked for repaints, so the counts below are taken relative to this
  // value.
  const int start = b.RepaintRequests();
  Move(&b, {10, 10});
  EXPECT_TRUE(b.IsMouseOver());
  EXPECT_EQ(b.RepaintRequests(), start + 1);
  Move(&b, {20, 12});
  EXPECT_EQ(b.RepaintRequests(), start + 1);
  Leave(&b);
  EXPECT_FALSE(b.IsMouseOver());
  EXPECT_EQ(b.RepaintRequests(), start + 2);

  // Leaving by moving out while the button holds the mouse.
  Move(&b, {10, 10});
  // x = 200 is outside the 80 pixel width, so here the position of a move ends the hover, without
  // a Leave event.
  Move(&b, {200, 10});
  EXPECT_FALSE(b.IsMouseOver());
}

TEST(HoverButton, APressThatStartedElsewhereDoesNotLightIt) {
  CHoverButton b(QStringLiteral("OK"));
  b.resize(80, 30);
  // The left button is held but this widget never got a press, which is how a drag coming in from
  // elsewhere looks to it.
  Move(&b, {10, 10}, Qt::LeftButton);
  EXPECT_FALSE(b.IsMouseOver());
  // A non-flat button never tracks the mouse.
  b.SetFlatLook(false);
  Move(&b, {10, 10});
  EXPECT_FALSE(b.IsMouseOver());
}

TEST(HoverButton, GreyOutIconUntilTheMouseIsOver) {
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(qRgb(200, 40, 40));
  CHoverButton b;
  b.resize(40, 40);
  EXPECT_EQ(b.SetIcon(icon, CHoverButton::kOutGrey), CHoverButton::BTNST_OK);
  // 59.8 + 23.48 + 4.56 = 87.84, and the cast truncates it to 87; rounding to 88 would fail the
  // exact comparison.
  const int grey = static_cast<int>(0.299 * 200 + 0.587 * 40 + 0.114 * 40);
  EXPECT_EQ(b.OutIcon().pixel(0, 0), qRgb(grey, grey, grey));

  const QImage idle = b.grab().toImage();
  EXPECT_EQ(idle.pixel(20, 20), qRgb(grey, grey, grey));
  Move(&b, {5, 5});
  const QImage over = b.grab().toImage();
  EXPECT_EQ(over.pixel(20, 20), qRgb(200, 40, 40));

  // A null image is refused, yet it still clears both icons set before, so a failed call does not
  // keep the old picture.
  EXPECT_EQ(b.SetIcon(QImage()), CHoverButton::BTNST_INVALIDRESOURCE);
  EXPECT_TRUE(b.InIcon().isNull());
  EXPECT_TRUE(b.OutIcon().isNull());

  // Each channel drops to three quarters: 200 becomes 150 and 40 becomes 30.
  QImage dark = CHoverButton::DarkerCopy(icon);
  EXPECT_EQ(dark.pixel(3, 3), qRgb(150, 30, 30));
}

TEST(HoverButton, ADisabledIconButtonPaintsItsIconGreyed) {
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(qRgb(200, 40, 40));
  CHoverButton b;
  b.resize(40, 40);
  b.SetIcon(icon);
  b.setEnabled(false);
  const QImage shot = b.grab().toImage();  // crashed in the style without an option
  EXPECT_NE(shot.pixel(20, 20), qRgb(200, 40, 40));
}

// Qt reports the second press of a quick pair as MouseButtonDblClick, so the button must treat
// that event as a press for the second release to click.
TEST(HoverButton, ADoubleClickCountsAsTwoClicks) {
  CHoverButton b(QStringLiteral("OK"));
  b.resize(80, 30);
  QSignalSpy clicked(&b, &QAbstractButton::clicked);
  Mouse(&b, QEvent::MouseButtonPress, {10, 10});
  Mouse(&b, QEvent::MouseButtonRelease, {10, 10});
  Mouse(&b, QEvent::MouseButtonDblClick, {10, 10});
  Mouse(&b, QEvent::MouseButtonRelease, {10, 10});
  EXPECT_EQ(clicked.count(), 2);
}

TEST(ShadePicture, OneColumnIsBaseValuePlusGrain) {
  ShadeSystemColours sys;
  CGrainSource grain;
  CPaletteDib normal, hover;
  MakeVerticalShade(1, 20, 8, 20, 5, CShadeButton::kStandardColour, sys, grain, normal, hover);
  ASSERT_EQ(normal.GetWidth(), 1);
  // One byte per pixel, with rows padded to a multiple of four bytes, makes a one pixel wide row
  // take 4.
  EXPECT_EQ(normal.GetLineWidth(), 4);
  // A flat fill of 239 would pass both range checks, so at least one row has to differ from it.
  bool grained = false;
  for (int y = 0; y < 20; ++y) {
    const int v = normal.GetPixelIndex(0, y);
    EXPECT_GE(v, 239);
    EXPECT_LE(v, 255);
    grained |= v != 239;
  }
  EXPECT_TRUE(grained);

  // Sizes below 1 are taken as 1; no grain never leaves the byte.
  MakeVerticalShade(0, -3, 0, 0, 0, 0, sys, grain, normal, hover);
  EXPECT_EQ(normal.GetWidth(), 1);
  EXPECT_EQ(normal.GetHeight(), 1);
  EXPECT_EQ(normal.GetPixelIndex(0, 0), 255);
}

TEST(ShadePicture, PaletteRunsFromShadowOverFaceToHighlightThenTakesTheColour) {
  ShadeSystemColours sys{RGB(128, 128, 128), RGB(200, 200, 200), RGB(255, 255, 255)};
  EXPECT_EQ(ShadePaletteEntry(0, sys), RGB(128, 128, 128));
  // Entry 64 lies halfway between the shadow at 0 and the face at 128: 128 + (200 - 128) / 2 =
  // 164.
  EXPECT_EQ(ShadePaletteEntry(64, sys), RGB(164, 164, 164));
  EXPECT_EQ(ShadePaletteEntry(255, sys), RGB(255, 255, 255));
  EXPECT_EQ(ShadePaletteEntry(128, sys), RGB(200, 200, 200));

  CGrainSource grain;
  CPaletteDib normal, hover;
  MakeVerticalShade(10, 4, 8, 20, 5, RGB(55, 55, 255), sys, grain, normal, hover);
  // (55 * 5 + 128 * 95) / 100 = 124, (255 * 5 + 128 * 95) / 100 = 134.
  EXPECT_EQ(normal.GetPaletteEntry(0), RGB(124, 124, 134));
  // Hover: 20 percent towards the highlight.
  EXPECT_EQ(hover.GetPaletteEntry(0), RGB((255 * 20 + 124 * 80) / 100, (255 * 20 + 124 * 80) / 100,
                                          (255 * 20 + 134 * 80) / 100));
  // Both pictures hold the same indices in this column and differ by palette, so the grain does
  // not jump when the hover picture replaces the normal one.
  for (int y = 0; y < 4; ++y) EXPECT_EQ(hover.GetPixelIndex(3, y), normal.GetPixelIndex(3, y));
}

TEST(ShadeButton, DrawsLightLeftEdgeDarkRightEdgeTintedBlue) {
  CShadeButton b(QStringLiteral("确定"));
  b.resize(100, 30);
  b.SetStandardShade();
  ASSERT_EQ(b.NormalPicture().GetWidth(), 100);
  const QImage shot = b.grab().toImage();
  // Both samples are on row 2, near the top edge, to stay clear of the centred caption.
  const QColor left = shot.pixelColor(1, 2), right = shot.pixelColor(98, 2);
  EXPECT_GT(left.lightness(), right.lightness());
  EXPECT_GT(right.blue(), right.red());

  // Resizing makes the pictures again for the new size.
  b.resize(60, 24);
  // The button is hidden, so Qt holds back the resize event until grab() renders it; the new sizes
  // can be checked only after this call.
  b.grab();
  EXPECT_EQ(b.NormalPicture().GetWidth(), 60);
  EXPECT_EQ(b.NormalPicture().GetHeight(), 24);

  // Hovering swaps in the lighter picture.
  Move(&b, {5, 5});
  const QImage lit = b.grab().toImage();
  // The lit shot is 60 pixels wide, so it is compared with the current normal picture and not with
  // the earlier 100 pixel shot.
  EXPECT_GT(lit.pixelColor(50, 2).lightness(),
            b.NormalPicture().ToImage().pixelColor(50, 2).lightness());
}

}  // namespace
}  // namespace kestrova
