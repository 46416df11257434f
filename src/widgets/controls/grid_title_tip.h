// The pop-up that shows the whole text of a cell too narrow for it while the
// mouse rests there. It never takes the focus or the mouse: clicks and moves
// fall through to the grid below, which hides the tip when the mouse leaves
// the hover rectangle.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include "widgets/controls/grid_types.h"

namespace kestrova {

class CGridTitleTip : public QWidget {
  Q_OBJECT

 public:
  explicit CGridTitleTip(QWidget* grid);

  // rect and hover in the grid's viewport pixels, corners included.
  void Show(const RECT& titleRect, const QString& text, int xOffset, const RECT* hoverRect,
            const QFont* font, COLORREF textColour, COLORREF backColour);
  void Hide();
  // Whether a point of the grid's viewport lies in the hover rectangle.
  bool InHoverRect(POINT point) const;
  const QString& Text() const { return m_sText; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QWidget* m_pGrid;
  RECT m_rectHover;
  QString m_sText;
  QFont m_Font;
  COLORREF m_crText = CLR_DEFAULT;
  COLORREF m_crBack = CLR_DEFAULT;
};

}  // namespace kestrova
