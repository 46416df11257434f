// CBoxShape: what the rectangle, the grid cell, the ellipse and the ellipse
// quarter share: two corners, the box they span, eight handles, and the moves,
// drags and hit tests that go with them.
//
// The corners are as set; the box (left, top, width, height) is normalised from
// them after every change of a corner. A handle drag changes the box directly
// and may leave a negative width or height until the next normalisation.
#pragma once

#include <array>

#include "core/model/shape.h"

namespace kestrova {

class CBoxShape : public CShape {
 public:
  void Move(int dx, int dy) override;
  void SetSelected(bool selected) override;
  bool HitTest(int x, int y, int* handle, CursorKind* cursor) const override;
  void DragHandle(int x, int y, int handle) override;
  void SetFirstPoint(int x, int y) override;
  int GetPointCount() const override { return 2; }
  POINT GetPoint(int i) const override;
  void SetSecondPoint(int x, int y) override;
  void AddPoint(int x, int y) override;

  // Both corners at once. A selected zone orders its corners after each point
  // it is given, so setting them one by one would mix old and new corners.
  void SetCorners(int x1, int y1, int x2, int y2);

  // Whether Move(dx, dy) would keep the zone inside its frame.
  bool CanMove(int dx, int dy) const;

  int GetLeft() const { return m_nLeft; }
  int GetTop() const { return m_nTop; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetRight() const { return m_nLeft + m_nWidth; }
  int GetBottom() const { return m_nTop + m_nHeight; }
  // Semi-axes and centre of the inscribed ellipse, as of the last change.
  int GetSemiAxisA() const { return m_nSemiA; }
  int GetSemiAxisB() const { return m_nSemiB; }
  int GetCentreX() const { return m_nCentreX; }
  int GetCentreY() const { return m_nCentreY; }

  // Handle points; they exist once the zone has been selected.
  bool HasHandles() const { return m_bHandlesValid; }
  POINT GetHandle(int i) const;

  // The geometry alone, to undo a refused change.
  struct State {
    int x1, y1, x2, y2;
    int left, top, width, height;
    int a, b, cx, cy;
    std::array<POINT, 8> handles;
    bool handlesValid;
  };
  State SaveState() const;
  void RestoreState(const State& state);

 protected:
  CBoxShape(int kind, COLORREF colour, int x1, int y1, int x2, int y2);

  // Box from the corners, and the ellipse parameters from the box.
  void Normalise();
  // Handles from the box; the corners become (left, top) and (right, bottom).
  void UpdateHandles();
  void DrawHandles(IZonePainter& painter) const;

  // The normalised box of the corners, whatever the box holds now.
  void CornerBox(int* left, int* top, int* width, int* height) const;

 private:
  void UpdateEllipseParams();

  int m_x1, m_y1, m_x2, m_y2;
  int m_nLeft = 0, m_nTop = 0, m_nWidth = 0, m_nHeight = 0;
  int m_nSemiA = 0, m_nSemiB = 0, m_nCentreX = 0, m_nCentreY = 0;
  std::array<POINT, 8> m_handles{};
  bool m_bHandlesValid = false;
};

}  // namespace kestrova
