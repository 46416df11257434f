// What zones and the ruler need to draw themselves. The model stays free of any
// window system; the views implement this over their own painter.
#pragma once

#include <string>

#include "core/platform/win_types.h"

namespace kestrova {

class IZonePainter {
 public:
  virtual ~IZonePainter() = default;

  // Solid pen used by every later line, outline and text.
  virtual void SetPen(COLORREF colour, int width) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
  // Outline of the ellipse inscribed in the box; the inside is left alone.
  virtual void DrawEllipse(int left, int top, int right, int bottom) = 0;
  // Outline of the box; the inside is left alone.
  virtual void DrawRectangle(int left, int top, int right, int bottom) = 0;
  // Inverts the pixels of the box, right and bottom excluded.
  virtual void InvertRect(int left, int top, int right, int bottom) = 0;
  // One line of text in the box, cut with an ellipsis when it does not fit.
  virtual void DrawTextInBox(const RECT& box, const std::string& text) = 0;
};

}  // namespace kestrova
