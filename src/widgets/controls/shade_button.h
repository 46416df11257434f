// A CHoverButton whose background is a generated shaded picture: every text
// button of the program's dialogs and pages. Only the vertical shade is made.
#pragma once

#include "widgets/controls/hover_button.h"
#include "widgets/controls/palette_dib.h"
#include "widgets/controls/shade_picture.h"

namespace kestrova {

class CShadeButton : public CHoverButton {
  Q_OBJECT

 public:
  enum : int { SHS_VSHADE = 3 };
  // The shade every text button uses.
  static constexpr int kStandardType = SHS_VSHADE;
  static constexpr int kStandardGranularity = 8;
  static constexpr int kStandardHighlight = 20;
  static constexpr int kStandardColouring = 5;
  static constexpr COLORREF kStandardColour = 0xFF3737;  // red 55, green 55, blue 255

  explicit CShadeButton(QWidget* parent = nullptr);
  explicit CShadeButton(const QString& text, QWidget* parent = nullptr);

  // Makes the pictures for the button's present size; they are made again when
  // the button is resized (layouts size buttons after the dialog sets them up).
  void SetShade(int type, int granularity, int highlight, int colouring, COLORREF colour);
  void SetStandardShade();

  const CPaletteDib& NormalPicture() const { return m_normal; }
  const CPaletteDib& HoverPicture() const { return m_hover; }

 protected:
  void DrawTheBackground(QPainter& p, QRect& rect) override;
  void OnSystemColoursChanged() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Rebuild(bool repaint = true);

  bool m_shaded = false;
  int m_granularity = 0;
  int m_highlight = 0;
  int m_colouring = 0;
  COLORREF m_colour = 0;
  CGrainSource m_grain;
  CPaletteDib m_normal;
  CPaletteDib m_hover;
};

}  // namespace kestrova
