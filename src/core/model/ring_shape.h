// CRingShape (kind 7): the area between an inner and an outer ellipse, divided
// into four sectors by four rays from the outer ellipse's centre. Defining
// points: 0 and 1 the inner ellipse's corners, 2 and 3 the outer's. Handles:
// 0..7 the inner ellipse's, 8..15 the outer's, 16..19 the dividers.
//
// A drag that would put part of the inner ellipse outside the outer one is
// refused: the ring's rows would get segments with start > end.
#pragma once

#include <array>
#include <memory>

#include "core/model/ellipse_shape.h"

namespace kestrova {

class CRingShape : public CShape {
 public:
  CRingShape();
  explicit CRingShape(COLORREF colour);
  CRingShape(COLORREF colour, int ix1, int iy1, int ix2, int iy2, int ox1, int oy1, int ox2,
             int oy2, const float angles[4]);
  ~CRingShape() override;

  void Draw(IZonePainter& painter, int) const override;
  bool PtInZone(int x, int y) const override;
  void Move(int dx, int dy) override;
  void SetSelected(bool selected) override;
  bool HitTest(int x, int y, int* handle, CursorKind* cursor) const override;
  void DragHandle(int x, int y, int handle) override;
  void SetFirstPoint(int x, int y) override;
  int GetPointCount() const override { return 4; }
  POINT GetPoint(int i) const override;
  void SetSecondPoint(int x, int y) override;
  void AddPoint(int x, int y) override;
  const ScanLineMap& GetScanLines() override;
  bool IsNearBorder(int x1, int y1, int x2, int y2) const override;
  int GetArea() const override;

  // Sets defining point i (0 inner first corner, 1 inner second, 2 outer first,
  // 3 outer second); other i throw CShapeException.
  void SetPoint(int i, int x, int y);
  // All four defining points; each ellipse takes its two corners at once.
  void SetPoints(const POINT points[4]);

  // Divider angles in radians, counter-clockwise on screen from the ray
  // pointing right; defaults 0, pi/2, pi, 3 pi/2.
  float GetAngle(int i) const;
  void SetAngles(const float angles[4]);
  const std::array<float, 4>& GetAngles() const { return m_angles; }

  // Polar angle of (x, y) about the outer ellipse's centre; false for the centre.
  bool GetPolarAngle(int x, int y, float* angle) const;

  POINT GetInnerDividerPoint(int i) const;
  POINT GetOuterDividerPoint(int i) const;

  const CEllipseShape& GetInner() const { return *m_pInner; }
  const CEllipseShape& GetOuter() const { return *m_pOuter; }

  // The ring's mask, built when the geometry changed since it was last built.
  const ScanLineMap& Mask() const;

 protected:
  CRingShape(int kind, COLORREF colour);

 private:
  void UpdateDividers();
  bool InnerFitsOuter() const;

  std::unique_ptr<CEllipseShape> m_pInner;
  std::unique_ptr<CEllipseShape> m_pOuter;
  std::array<float, 4> m_angles;
  std::array<POINT, 4> m_innerDividers{};
  std::array<POINT, 4> m_outerDividers{};
};

}  // namespace kestrova
