/*
 * Keeps a horizontal ruler and the three boxes used to grab it: one at each end and one for the
 * label. The boxes are derived from x1, x2 and y, and HitTest and Draw read the boxes, so every
 * change of position ends in UpdateBoxes.
 */
#include "core/model/ruler.h"

#include <algorithm>

#include "core/model/geometry_math.h"
#include "core/model/shape.h"

namespace kestrova {

namespace {

bool InBox(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

CRuler::CRuler(int x1_, int x2_, int y_) : x1(x1_), x2(x2_), y(y_) { UpdateBoxes(); }

void CRuler::SetScaled(int sx1, int sx2, int sy, float factor) {
  x1 = TruncToInt(static_cast<float>(sx1) * factor);
  x2 = TruncToInt(static_cast<float>(sx2) * factor);
  y = TruncToInt(static_cast<float>(sy) * factor);
  UpdateBoxes();
}

// Code that writes x1, x2 or y directly has to call this afterwards, or the hit areas stay at the
// old place.
void CRuler::UpdateBoxes() {
  m_firstBox = RECT{x1 - 5, y - 5, x1 + 5, y + 5};
  m_secondBox = RECT{x2 - 5, y - 5, x2 + 5, y + 5};
  m_labelBox = RECT{x1, y + 2, x1 + 50, y + 32};
}

bool CRuler::HitTest(int x, int y_, int* handle, CursorKind* cursor) const {
  int h = 0;
  CursorKind c = CursorKind::SizeWE;
  // The label box overlaps the first end's box and wins there: with x1 100 and y 50, the point
  // (102, 53) is in both and gives -1.
  if (InBox(m_labelBox, x, y_)) {
    h = -1;
    c = CursorKind::SizeAll;
  } else if (InBox(m_firstBox, x, y_)) {
    h = 0;
  } else if (InBox(m_secondBox, x, y_)) {
    h = 1;
  } else {
    return false;
  }
  if (handle) *handle = h;
  if (cursor) *cursor = c;
  return true;
}

void CRuler::Move(int dx, int dy) {
  // Clamping one end alone would shorten the ruler against the left edge and
  // silently change the calibration; the shift itself is limited instead.
  const int left = std::min(x1, x2);
  // With ends 20 and 120, a dx of -30 is cut to -15 and the ends become 5 and 105. The sum is
  // taken in 64 bits so that it cannot overflow.
  if (static_cast<long long>(left) + dx < MIN_COORD) dx = MIN_COORD - left;
  if (static_cast<long long>(y) + dy < MIN_COORD) dy = MIN_COORD - y;
  x1 += dx;
  x2 += dx;
  y += dy;
  UpdateBoxes();
}

void CRuler::DragHandle(int handle, int dx) {
  if (handle == 1) {
    x2 += dx;
  } else if (handle == 0) {
    x1 = std::max(x1 + dx, MIN_COORD);
  }
  UpdateBoxes();
}

void CRuler::Draw(IZonePainter& painter) const {
  painter.SetPen(ZONE_DEFAULT_COLOR, ZONE_PEN_WIDTH);
  painter.DrawLine(x1, y, x2, y);
  painter.DrawTextInBox(m_labelBox, "Ruler");
  if (!m_bSelected) return;
  painter.SetPen(ZONE_HANDLE_COLOR, ZONE_PEN_WIDTH);
  for (const RECT* box : {&m_firstBox, &m_secondBox}) {
    // Drawn 2 pixels inside the box, so the area that reacts is larger than the mark.
    painter.DrawRectangle(box->left + 2, box->top + 2, box->right - 2, box->bottom - 2);
  }
}

}  // namespace kestrova
