// CPolygonShape (kind 2): up to 100 vertices, drawn one by one and closed by the
// view, or built closed from stored vertices. Its inside is its mask, both ends
// of every segment excluded; a mask row keeps every inside part it has.
#pragma once

#include <vector>

#include "core/model/shape.h"

namespace kestrova {

class CPolygonShape : public CShape {
 public:
  explicit CPolygonShape(COLORREF colour = ZONE_DEFAULT_COLOR);
  // Copies at most 100 vertices; the polygon is closed.
  CPolygonShape(COLORREF colour, const POINT* vertices, int n);
  CPolygonShape(COLORREF colour, const std::vector<POINT>& vertices);

  void Draw(IZonePainter& painter, int) const override;
  bool PtInZone(int x, int y) const override;
  void Move(int dx, int dy) override;
  void SetSelected(bool selected) override;
  bool HitTest(int x, int y, int* handle, CursorKind* cursor) const override;
  // Vertex i becomes (x, y) when it exists; otherwise nothing.
  void DragHandle(int x, int y, int i) override;
  void SetFirstPoint(int x, int y) override;
  int GetPointCount() const override { return static_cast<int>(m_vertices.size()); }
  POINT GetPoint(int i) const override;
  void SetSecondPoint(int x, int y) override;
  // Refused (nothing changes) once there are 100 vertices.
  void AddPoint(int x, int y) override;
  const ScanLineMap& GetScanLines() override;
  bool IsNearBorder(int x1, int y1, int x2, int y2) const override;
  int GetArea() const override;

  const std::vector<POINT>& GetVertices() const { return m_vertices; }
  POINT GetRubberBandPoint() const { return m_rubberBand; }

  // The mask, built when the geometry changed since it was last built.
  const ScanLineMap& Mask() const;

 private:
  std::vector<POINT> m_vertices;
  POINT m_rubberBand{};
};

}  // namespace kestrova
