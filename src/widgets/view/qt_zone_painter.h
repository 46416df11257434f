// CQtZonePainter: the zones' and the ruler's drawing over a QPainter, as the
// arena view paints them onto its frame.
#pragma once

#include <QPainter>

#include "core/model/zone_painter.h"

namespace kestrova {

class CQtZonePainter : public IZonePainter {
 public:
  explicit CQtZonePainter(QPainter& painter);

  void SetPen(COLORREF colour, int width) override;
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void DrawEllipse(int left, int top, int right, int bottom) override;
  void DrawRectangle(int left, int top, int right, int bottom) override;
  void InvertRect(int left, int top, int right, int bottom) override;
  void DrawTextInBox(const RECT& box, const std::string& text) override;

  static QColor ToQColor(COLORREF colour);

 private:
  QPainter& m_painter;
};

}  // namespace kestrova
