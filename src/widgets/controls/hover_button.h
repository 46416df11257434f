// A flat owner-drawn push button that lights up while the mouse is over it,
// with an optional icon (a second one for the idle state), six state colours
// and a 3-D border shown only on hover and press. CShadeButton derives from it.
#pragma once

#include <QImage>
#include <QPushButton>

#include "core/platform/win_types.h"
#include "widgets/controls/qt_colour.h"

namespace kestrova {

class CHoverButton : public QPushButton {
  Q_OBJECT

 public:
  // Colour indices.
  enum : int {
    BTNST_COLOR_BK_IN = 0,   // background while over or pressed
    BTNST_COLOR_FG_IN = 1,   // text while over or pressed
    BTNST_COLOR_BK_OUT = 2,  // background idle
    BTNST_COLOR_FG_OUT = 3,  // text idle
    BTNST_COLOR_BK_FOCUS = 4,
    BTNST_COLOR_FG_FOCUS = 5,
    BTNST_MAX_COLORS = 6,
  };
  // The out icon of SetIcon: none, a grey copy or a darker copy of the in icon.
  enum : int { kOutNone = 0, kOutGrey = -2, kOutDarker = -3 };
  // Return codes.
  enum : int {
    BTNST_OK = 0,
    BTNST_INVALIDRESOURCE = 1,
    BTNST_INVALIDINDEX = 3,
    BTNST_BADPARAM = 5
  };

  explicit CHoverButton(QWidget* parent = nullptr);
  explicit CHoverButton(const QString& text, QWidget* parent = nullptr);

  // A null in icon clears both icons and answers BTNST_INVALIDRESOURCE.
  int SetIcon(const QImage& in, int out = kOutNone);
  int SetIcon(const QImage& in, const QImage& out);
  int SetColor(int index, COLORREF colour, bool repaint = true);
  COLORREF GetColor(int index) const;
  int OffsetColor(int index, int offset, bool repaint = true);
  void DrawBorder(bool on, bool repaint = true);
  // Only flat buttons track the mouse; a non-flat one has a 3-D frame.
  void SetFlatLook(bool flat);

  bool IsMouseOver() const { return m_mouseOver; }
  const QImage& InIcon() const { return m_iconIn; }
  const QImage& OutIcon() const { return m_iconOut; }
  // How often the button asked to be repainted (each hover change asks once).
  int RepaintRequests() const { return m_repaintRequests; }

  // The colour shifted by one common offset, cut so that no channel leaves 0..255.
  static COLORREF OffsetColorValue(COLORREF colour, int offset);
  static QImage GreyCopy(const QImage& icon);
  static QImage DarkerCopy(const QImage& icon);

 protected:
  // The drawing steps in their order; rect may shrink in the background step.
  virtual void DrawTheBackground(QPainter& p, QRect& rect);
  virtual void DrawTheBorder(QPainter& p, const QRect& rect);
  virtual void DrawTheIcon(QPainter& p, const QRect& rect, QRect& caption);
  virtual void DrawTheBitmap(QPainter& p, const QRect& rect);
  virtual void DrawTheText(QPainter& p, QRect caption);
  // The system colours changed: colours back to face and text, caches dropped.
  virtual void OnSystemColoursChanged();

  void RequestRepaint();
  bool IsFlatLook() const { return m_flat; }
  bool IsPressedState() const { return m_pressed; }
  bool HasFocusState() const { return m_focus; }

  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ResetColours();
  void ClearMouseOver();
  void Hover(bool inside, bool leftDown);

  bool m_flat = true;
  bool m_drawBorder = true;
  bool m_mouseOver = false;
  bool m_pressed = false;
  bool m_focus = false;
  bool m_disabled = false;
  COLORREF m_colours[BTNST_MAX_COLORS] = {};
  QImage m_iconIn;
  QImage m_iconOut;
  int m_repaintRequests = 0;
};

}  // namespace kestrova
