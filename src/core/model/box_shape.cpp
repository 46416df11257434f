/*
 * Keeps two descriptions of a zone's box in step: the defining corners, and the left, top, width
 * and height derived from them. Setting a corner or moving changes the corners, and Normalise then
 * derives the box, the semi-axes and the centre. Dragging a handle goes the other way: it edits
 * the box, and UpdateHandles writes the result back to the corners. Handles come from the box, so
 * after a change of corners Normalise has to run before UpdateHandles.
 */
#include "core/model/box_shape.h"

#include <algorithm>
#include <cstdlib>

#include "core/model/geometry_math.h"
#include "core/model/shape_exception.h"
#include "core/platform/invariant_guard.h"

namespace kestrova {

namespace {

constexpr CursorKind kHandleCursors[8] = {
    CursorKind::SizeNWSE, CursorKind::SizeNS, CursorKind::SizeNESW, CursorKind::SizeWE,
    CursorKind::SizeNWSE, CursorKind::SizeNS, CursorKind::SizeNESW, CursorKind::SizeWE};

// Handle box: (hx - 3, hy - 3) to (hx + 3, hy + 3), right and bottom excluded.
bool InHandleBox(POINT h, int x, int y) {
  return x >= h.x - 3 && x < h.x + 3 && y >= h.y - 3 && y < h.y + 3;
}

}  // namespace

CBoxShape::CBoxShape(int kind, COLORREF colour, int x1, int y1, int x2, int y2)
    : CShape(kind, colour), m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2) {
  Normalise();
}

void CBoxShape::CornerBox(int* left, int* top, int* width, int* height) const {
  *left = std::min(m_x1, m_x2);
  *top = std::min(m_y1, m_y2);
  *width = std::abs(m_x2 - m_x1);
  *height = std::abs(m_y2 - m_y1);
}

void CBoxShape::Normalise() {
  int left, top, width, height;
  CornerBox(&left, &top, &width, &height);
  // An unchanged box is not invalidated, so a repeated call, as from CEllipseShape::GetScanLines,
  // does not force the mask to be rebuilt.
  if (left == m_nLeft && top == m_nTop && width == m_nWidth && height == m_nHeight) {
    UpdateEllipseParams();
    return;
  }
  m_nLeft = left;
  m_nTop = top;
  m_nWidth = width;
  m_nHeight = height;
  UpdateEllipseParams();
  InvalidateGeometry();
}

void CBoxShape::UpdateEllipseParams() {
  // Half the size, rounded up for odd sizes: widths 9 and 10 both give 5, and width 0 gives 0.
  const int a = TruncToInt((m_nWidth + 1.0) / 2.0);
  const int b = TruncToInt((m_nHeight + 1.0) / 2.0);
  // Analyzers on several threads read the same zone: a zone whose values
  // stand is not written.
  if (a == m_nSemiA && b == m_nSemiB && m_nCentreX == m_nLeft + a && m_nCentreY == m_nTop + b)
    return;
  m_nSemiA = a;
  m_nSemiB = b;
  m_nCentreX = m_nLeft + a;
  m_nCentreY = m_nTop + b;
}

void CBoxShape::UpdateHandles() {
  const int right = GetRight();
  const int bottom = GetBottom();
  const int mx = TruncToInt(m_nLeft + m_nWidth / 2.0);
  const int my = TruncToInt(m_nTop + m_nHeight / 2.0);
  m_handles = {POINT{m_nLeft, m_nTop}, POINT{mx, m_nTop},    POINT{right, m_nTop},
               POINT{right, my},       POINT{right, bottom}, POINT{mx, bottom},
               POINT{m_nLeft, bottom}, POINT{m_nLeft, my}};
  m_bHandlesValid = true;
  // Orders the corners: a zone drawn from (50, 40) to (10, 20) gets (10, 20) as its first point.
  // Corners already in place are left alone, so selecting such a zone keeps its mask.
  if (m_x1 != m_nLeft || m_y1 != m_nTop || m_x2 != right || m_y2 != bottom) {
    m_x1 = m_nLeft;
    m_y1 = m_nTop;
    m_x2 = right;
    m_y2 = bottom;
    InvalidateGeometry();
  }
}

POINT CBoxShape::GetHandle(int i) const {
  if (i < 0 || i >= 8) throw CShapeException("handle index out of range");
  return m_handles[static_cast<size_t>(i)];
}

bool CBoxShape::CanMove(int dx, int dy) const {
  // The normalised corners, so a zone drawn from right to left is kept in the
  // frame as well.
  const long long left = static_cast<long long>(std::min(m_x1, m_x2)) + dx;
  // Summed in 64 bits, since a corner plus a large offset can exceed int.
  const long long top = static_cast<long long>(std::min(m_y1, m_y2)) + dy;
  const long long right = static_cast<long long>(std::max(m_x1, m_x2)) + dx;
  const long long bottom = static_cast<long long>(std::max(m_y1, m_y2)) + dy;
  return left >= 0 && top >= 0 && right <= GetFrameWidth() && bottom <= GetFrameHeight();
}

void CBoxShape::Move(int dx, int dy) {
  KESTROVA_INVARIANTS_ON_RETURN(CBoxShape);
  if (!CanMove(dx, dy)) return;
  if (dx == 0 && dy == 0) return;
  m_x1 += dx;
  m_y1 += dy;
  m_x2 += dx;
  m_y2 += dy;
  InvalidateGeometry();
  Normalise();
  if (m_bSelected) UpdateHandles();
}

void CBoxShape::SetSelected(bool selected) {
  m_bSelected = selected;
  if (selected) UpdateHandles();
}

bool CBoxShape::HitTest(int x, int y, int* handle, CursorKind* cursor) const {
  // Handles exist only once the zone has been selected; before that a click
  // near (0, 0) must not grab a handle that was never placed.
  if (m_bHandlesValid) {
    // Handles are tried before the inside because their boxes reach into it; on a tiny zone where
    // they overlap, the lowest index wins.
    for (int i = 0; i < 8; ++i) {
      if (InHandleBox(m_handles[static_cast<size_t>(i)], x, y)) {
        if (handle) *handle = i;
        if (cursor) *cursor = kHandleCursors[i];
        return true;
      }
    }
  }
  // The edges themselves do not count: with left 10 and right 14, x must be 11 to 13.
  if (x > m_nLeft && x < GetRight() && y > m_nTop && y < GetBottom()) {
    if (handle) *handle = -1;
    if (cursor) *cursor = CursorKind::SizeAll;
    return true;
  }
  return false;
}

void CBoxShape::DragHandle(int x, int y, int handle) {
  KESTROVA_INVARIANTS_ON_RETURN(CBoxShape);
  if (handle < 0 || handle >= 8) throw CShapeException("handle index out of range");
  // Taken before any edit, because both are computed from the fields changed below. Dragging
  // handle 0 of a box from 10 to 50 to x = 20 gives left 20 and width 30, so right stays 50.
  const int right = GetRight();
  const int bottom = GetBottom();
  // Handles run clockwise from the top-left corner; each drags the edges it
  // lies on, and the opposite edges stay where they are.
  if (handle == 0 || handle == 6 || handle == 7) {
    m_nLeft = x;
    m_nWidth = right - x;
  }
  if (handle == 0 || handle == 1 || handle == 2) {
    m_nTop = y;
    m_nHeight = bottom - y;
  }
  // Dragging past the left edge gives a negative width: left 10 and x = 4 make -6, and the next
  // Normalise turns that into left 4, width 6.
  if (handle == 2 || handle == 3 || handle == 4) m_nWidth = x - m_nLeft;
  if (handle == 4 || handle == 5 || handle == 6) m_nHeight = y - m_nTop;
  // Keeps an ellipse's centre (and a ring's dividers) on the box being dragged.
  UpdateEllipseParams();
  InvalidateGeometry();
  // Also carries the drag into the corners; otherwise the next Normalise would rebuild the box
  // from the old ones and undo it.
  UpdateHandles();
}

void CBoxShape::SetFirstPoint(int x, int y) {
  KESTROVA_INVARIANTS_ON_RETURN(CBoxShape);
  m_x1 = x;
  m_y1 = y;
  InvalidateGeometry();
  Normalise();
  if (m_bSelected) UpdateHandles();
}

void CBoxShape::SetSecondPoint(int x, int y) {
  KESTROVA_INVARIANTS_ON_RETURN(CBoxShape);
  m_x2 = x;
  m_y2 = y;
  InvalidateGeometry();
  Normalise();
  if (m_bSelected) UpdateHandles();
}

void CBoxShape::SetCorners(int x1, int y1, int x2, int y2) {
  m_x1 = x1;
  m_y1 = y1;
  m_x2 = x2;
  m_y2 = y2;
  // Invalidated here in any case, because Normalise does so only when the box changes: swapping
  // the two corners alters the defining points but not the box.
  InvalidateGeometry();
  Normalise();
  if (m_bSelected) UpdateHandles();
}

POINT CBoxShape::GetPoint(int i) const {
  if (i == 0) return POINT{m_x1, m_y1};
  if (i == 1) return POINT{m_x2, m_y2};
  throw CShapeException("defining point index out of range");
}

void CBoxShape::AddPoint(int, int) { throw CShapeException("zone kind has no vertices"); }

void CBoxShape::DrawHandles(IZonePainter& painter) const {
  if (!m_bSelected) return;
  for (const POINT& h : m_handles) DrawHandleMark(painter, h.x, h.y);
}

CBoxShape::State CBoxShape::SaveState() const {
  return State{m_x1,      m_y1,     m_x2,     m_y2,       m_nLeft,    m_nTop,    m_nWidth,
               m_nHeight, m_nSemiA, m_nSemiB, m_nCentreX, m_nCentreY, m_handles, m_bHandlesValid};
}

void CBoxShape::RestoreState(const State& s) {
  m_x1 = s.x1;
  m_y1 = s.y1;
  m_x2 = s.x2;
  m_y2 = s.y2;
  m_nLeft = s.left;
  m_nTop = s.top;
  m_nWidth = s.width;
  m_nHeight = s.height;
  m_nSemiA = s.a;
  m_nSemiB = s.b;
  m_nCentreX = s.cx;
  m_nCentreY = s.cy;
  m_handles = s.handles;
  m_bHandlesValid = s.handlesValid;
  // A mask may have been built from the refused geometry, so it must not outlive the restore.
  InvalidateGeometry();
}

}  // namespace kestrova
