// A group box drawn by the program: a frame of one or two lines in chosen
// colours and pen width, broken by the title.
#pragma once

#include <QFont>
#include <QGroupBox>

#include "core/platform/win_types.h"

namespace kestrova {

class CGroupBox : public QGroupBox {
  Q_OBJECT

 public:
  enum : int { kFrameInward = 11, kFrameOutward = 12, kFrameSingle = 0x8000 };
  enum : int { kAlignLeft = 0x100, kAlignRight = 0x200, kAlignCentre = 0x300 };

  explicit CGroupBox(QWidget* parent = nullptr);
  explicit CGroupBox(const QString& title, QWidget* parent = nullptr);

  // A colour of 0 selects that colour's default.
  void SetFrameColors(COLORREF shadow, COLORREF highlight, bool redraw = true);
  void SetTitleColor(COLORREF colour, bool redraw = true);
  // 11, 12 or 0x8000; any other value becomes 11. No repaint.
  void SetFrameStyle(int style);
  int FrameStyle() const { return m_frameStyle; }
  void SetPenWidth(int width) { m_penWidth = width > 0 ? width : 1; }
  int PenWidth() const { return m_penWidth; }
  void SetNoTitle(bool on) { m_noTitle = on; }
  int TitleAlignment() const;
  COLORREF ShadowColour() const { return m_shadow; }
  COLORREF HighlightColour() const { return m_highlight; }
  const QFont& TitleFont() const { return m_titleFont; }

  // The owners' look: title 0xC8, frame 0xC83C3C, pen 5, one line.
  void ApplyOwnerLook();

  // The title gap [x1, x2) on the top line for a frame from left to right.
  struct Gap {
    int x1 = 0;
    int x2 = 0;
  };
  static Gap TitleGap(int left, int right, int textWidth, int alignment, int margin);
  // The text drawn in the gap, " title ", and its width in the title font.
  QString GapText() const;
  int GapTextWidth() const;
  // The top line's y in the frame.
  int TopLineY() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Init();

  COLORREF m_shadow = 0;
  COLORREF m_highlight = 0;
  COLORREF m_shadowDefault = 0;
  COLORREF m_highlightDefault = 0;
  bool m_noTitle = false;
  int m_penWidth = 1;
  COLORREF m_titleColour = 0;
  QFont m_titleFont;
  int m_margin = 8;
  int m_frameStyle = kFrameInward;
};

}  // namespace kestrova
