/*
 * Combines two ellipses and four divider angles into one zone: a point is inside when the outer
 * ellipse has it and the inner one does not. Edits go to the ellipses or the angles and then
 * through UpdateDividers, which recomputes the cached divider end points and marks the geometry as
 * changed. Mask then rebuilds the rows on the next request. Handle numbers given out by HitTest
 * are the ones DragHandle takes back.
 */
#include "core/model/ring_shape.h"

#include <algorithm>
#include <cmath>

#include "core/model/geometry_math.h"
#include "core/model/shape_exception.h"
#include "core/platform/invariant_guard.h"

namespace kestrova {

namespace {

constexpr float kDefaultAngles[4] = {0.0f, static_cast<float>(kPi / 2), static_cast<float>(kPi),
                                     static_cast<float>(3 * kPi / 2)};

// Quarter bounds of the divider drags.
constexpr double kQ1 = 0.7853981633974483;
constexpr double kQ3 = 2.356194490192345;
constexpr double kQ5 = 3.9269908169872414;
constexpr double kQ7 = 5.497787143782138;

POINT EllipsePointAt(const CEllipseShape& e, float t) {
  // The sine is subtracted because y grows downwards on screen: with centre y 100 and semi-axis B
  // 30, a quarter turn gives y 70, above the centre.
  return POINT{TruncToInt(e.GetCentreX() + e.GetSemiAxisA() * std::cos(static_cast<double>(t))),
               TruncToInt(e.GetCentreY() - e.GetSemiAxisB() * std::sin(static_cast<double>(t)))};
}

bool InHandleBox(POINT h, int x, int y) {
  // Half-open, so the box is 6 pixels each way: a handle at x 50 takes 47 to 52.
  return x >= h.x - 3 && x < h.x + 3 && y >= h.y - 3 && y < h.y + 3;
}

}  // namespace

CRingShape::CRingShape() : CRingShape(ZONE_DEFAULT_COLOR) {}

CRingShape::CRingShape(COLORREF colour) : CRingShape(SHAPE_RING, colour) {}

CRingShape::CRingShape(int kind, COLORREF colour)
    : CShape(kind, colour),
      m_pInner(std::make_unique<CEllipseShape>(colour)),
      m_pOuter(std::make_unique<CEllipseShape>(colour)) {
  std::copy(std::begin(kDefaultAngles), std::end(kDefaultAngles), m_angles.begin());
  // Must follow the copy, as it reads the angles to place the end points.
  UpdateDividers();
}

CRingShape::CRingShape(COLORREF colour, int ix1, int iy1, int ix2, int iy2, int ox1, int oy1,
                       int ox2, int oy2, const float angles[4])
    : CShape(SHAPE_RING, colour),
      m_pInner(std::make_unique<CEllipseShape>(colour, ix1, iy1, ix2, iy2)),
      m_pOuter(std::make_unique<CEllipseShape>(colour, ox1, oy1, ox2, oy2)) {
  std::copy(angles, angles + 4, m_angles.begin());
  UpdateDividers();
}

CRingShape::~CRingShape() = default;

// Has to run after every change to an ellipse or an angle. Without it Draw and HitTest would use
// old divider lines, and Mask would go on returning the old rows.
void CRingShape::UpdateDividers() {
  for (size_t i = 0; i < 4; ++i) {
    m_innerDividers[i] = EllipsePointAt(*m_pInner, m_angles[i]);
    m_outerDividers[i] = EllipsePointAt(*m_pOuter, m_angles[i]);
  }
  InvalidateGeometry();
}

float CRingShape::GetAngle(int i) const {
  if (i < 0 || i >= 4) throw CShapeException("divider index out of range");
  return m_angles[static_cast<size_t>(i)];
}

void CRingShape::SetAngles(const float angles[4]) {
  std::copy(angles, angles + 4, m_angles.begin());
  UpdateDividers();
}

POINT CRingShape::GetInnerDividerPoint(int i) const {
  if (i < 0 || i >= 4) throw CShapeException("divider index out of range");
  return m_innerDividers[static_cast<size_t>(i)];
}

POINT CRingShape::GetOuterDividerPoint(int i) const {
  if (i < 0 || i >= 4) throw CShapeException("divider index out of range");
  return m_outerDividers[static_cast<size_t>(i)];
}

bool CRingShape::GetPolarAngle(int x, int y, float* angle) const {
  // The outer ellipse's centre is the reference even when a drag has left the inner ellipse off
  // centre.
  return PolarAngle(x, y, m_pOuter->GetCentreX(), m_pOuter->GetCentreY(), angle);
}

static POINT DividerMiddle(POINT a, POINT b) {
  // Added as doubles, so two large coordinates cannot overflow an int before the halving.
  return POINT{TruncToInt((static_cast<double>(a.x) + b.x) * 0.5),
               TruncToInt((static_cast<double>(a.y) + b.y) * 0.5)};
}

void CRingShape::Draw(IZonePainter& painter, int) const {
  m_pInner->DrawEllipse(painter, GetColor());
  m_pOuter->DrawEllipse(painter, GetColor());
  painter.SetPen(GetColor(), ZONE_PEN_WIDTH);
  for (size_t i = 0; i < 4; ++i) {
    painter.DrawLine(m_innerDividers[i].x, m_innerDividers[i].y, m_outerDividers[i].x,
                     m_outerDividers[i].y);
  }
  if (m_bSelected) {
    for (size_t i = 0; i < 4; ++i) {
      const POINT m = DividerMiddle(m_innerDividers[i], m_outerDividers[i]);
      DrawHandleMark(painter, m.x, m.y);
    }
  }
}

bool CRingShape::PtInZone(int x, int y) const {
  return m_pOuter->PtInZone(x, y) && !m_pInner->PtInZone(x, y);
}

void CRingShape::Move(int dx, int dy) {
  KESTROVA_INVARIANTS_ON_RETURN(CRingShape);
  // Both ellipses move or neither.
  m_pInner->SetFrameSize(GetFrameWidth(), GetFrameHeight());
  m_pOuter->SetFrameSize(GetFrameWidth(), GetFrameHeight());
  // Both ellipses have been given the ring's frame size by now, and both are asked before either
  // moves; a refusal by one leaves the whole ring where it was.
  if (!m_pInner->CanMove(dx, dy) || !m_pOuter->CanMove(dx, dy)) return;
  m_pInner->Move(dx, dy);
  m_pOuter->Move(dx, dy);
  UpdateDividers();
}

void CRingShape::SetSelected(bool selected) {
  m_bSelected = selected;
  m_pInner->SetSelected(selected);
  m_pOuter->SetSelected(selected);
  InvalidateGeometry();  // selecting orders the ellipses' corners
}

bool CRingShape::HitTest(int x, int y, int* handle, CursorKind* cursor) const {
  // Dividers are tried first, so their handles win where they overlap an ellipse's handle or body.
  for (size_t i = 0; i < 4; ++i) {
    if (InHandleBox(DividerMiddle(m_innerDividers[i], m_outerDividers[i]), x, y)) {
      if (handle) *handle = 16 + static_cast<int>(i);
      if (cursor) *cursor = CursorKind::SizeNWSE;
      return true;
    }
  }
  int h = 0;
  if (m_pInner->HitTest(x, y, &h, cursor)) {
    if (handle) *handle = h;
    return true;
  }
  if (m_pOuter->HitTest(x, y, &h, cursor)) {
    // Outer handles are shifted by 8 to keep them apart from the inner ones: its handle 3 is
    // reported as 11, and DragHandle turns 11 back into 3 with % 8. A negative result is passed on
    // as -1, since it is no handle number.
    if (handle) *handle = h < 0 ? -1 : h + 8;
    return true;
  }
  return false;
}

bool CRingShape::InnerFitsOuter() const {
  // Every row of the inner ellipse must lie within the outer one's row, or the
  // ring's row would get a segment with start > end.
  const ScanLineMap& inner = m_pInner->Mask();
  const ScanLineMap& outer = m_pOuter->Mask();
  // Only the inner rows are walked, as outer rows without an inner one are allowed. An inner
  // ellipse with no rows at all therefore fits.
  for (const auto& [row, line] : inner) {
    const auto it = outer.find(row);
    if (it == outer.end() || it->second.segments.empty() || line.segments.empty()) return false;
    const ScanSegment& o = it->second.segments.front();
    const ScanSegment& i = line.segments.front();
    if (i.start < o.start || i.end > o.end) return false;
  }
  return true;
}

void CRingShape::DragHandle(int x, int y, int handle) {
  KESTROVA_INVARIANTS_ON_RETURN(CRingShape);
  if (handle >= 0 && handle < 16) {
    CEllipseShape& e = handle < 8 ? *m_pInner : *m_pOuter;
    // The drag is tried first and judged by the resulting masks; the saved state takes the ellipse
    // back when the inner one no longer fits.
    const CBoxShape::State before = e.SaveState();
    e.DragHandle(x, y, handle % 8);
    if (!InnerFitsOuter()) e.RestoreState(before);
  } else if (handle >= 16 && handle < 20) {
    float t = 0.0f;
    // The centre has no angle, so a drag onto it leaves the divider as it was.
    if (GetPolarAngle(x, y, &t)) {
      const double td = t;
      const size_t i = static_cast<size_t>(handle - 16);
      bool inQuarter = false;
      switch (handle) {
        case 16:
          // This quarter runs through angle 0, so it needs an or where the other three use a
          // range. Each divider stays strictly inside its own quarter and dragging can't make two
          // of them cross: handle 17 accepts 1.2 but ignores 2.5.
          inQuarter = td > kQ7 || td < kQ1;
          break;
        case 17:
          inQuarter = td > kQ1 && td < kQ3;
          break;
        case 18:
          inQuarter = td > kQ3 && td < kQ5;
          break;
        case 19:
          inQuarter = td > kQ5 && td < kQ7;
          break;
      }
      if (inQuarter) m_angles[i] = t;
    }
  } else {
    // The -1 that HitTest reports also ends up here, so such a hit has to go to Move instead.
    throw CShapeException("ring handle out of range");
  }
  UpdateDividers();
}

void CRingShape::SetFirstPoint(int x, int y) {
  KESTROVA_INVARIANTS_ON_RETURN(CRingShape);
  m_pInner->SetFirstPoint(x, y);
  m_pOuter->SetFirstPoint(std::max(x - 20, 1), std::max(y - 20, 1));
  UpdateDividers();
}

void CRingShape::SetSecondPoint(int x, int y) {
  KESTROVA_INVARIANTS_ON_RETURN(CRingShape);
  // The outer ellipse is the inner one's box grown by 20 pixels on every side
  // (kept inside the frame). Taken from the ordered box, so a ring drawn up or
  // to the left still has its outer ellipse outside the inner one.
  const POINT first = m_pInner->GetPoint(0);
  m_pInner->SetSecondPoint(x, y);
  m_pOuter->SetFirstPoint(std::max(std::min(first.x, x) - 20, 1),
                          std::max(std::min(first.y, y) - 20, 1));
  m_pOuter->SetSecondPoint(std::min(std::max(first.x, x) + 20, GetFrameWidth() - 1),
                           std::min(std::max(first.y, y) + 20, GetFrameHeight() - 1));
  UpdateDividers();
}

POINT CRingShape::GetPoint(int i) const {
  switch (i) {
    case 0:
      return m_pInner->GetPoint(0);
    case 1:
      return m_pInner->GetPoint(1);
    case 2:
      return m_pOuter->GetPoint(0);
    case 3:
      return m_pOuter->GetPoint(1);
    default:
      throw CShapeException("defining point index out of range");
  }
}

void CRingShape::SetPoint(int i, int x, int y) {
  switch (i) {
    case 0:
      m_pInner->SetFirstPoint(x, y);
      break;
    case 1:
      m_pInner->SetSecondPoint(x, y);
      break;
    case 2:
      m_pOuter->SetFirstPoint(x, y);
      break;
    case 3:
      m_pOuter->SetSecondPoint(x, y);
      break;
    default:
      throw CShapeException("defining point index out of range");
  }
  UpdateDividers();
}

// The points are taken as given, without the InnerFitsOuter test that drags go through.
void CRingShape::SetPoints(const POINT points[4]) {
  m_pInner->SetCorners(points[0].x, points[0].y, points[1].x, points[1].y);
  m_pOuter->SetCorners(points[2].x, points[2].y, points[3].x, points[3].y);
  UpdateDividers();
}

void CRingShape::AddPoint(int, int) { throw CShapeException("zone kind has no vertices"); }

const ScanLineMap& CRingShape::Mask() const {
  if (MaskIsCurrent()) return m_mask;
  m_mask.clear();
  const ScanLineMap& inner = m_pInner->Mask();
  const ScanLineMap& outer = m_pOuter->Mask();
  for (const auto& [row, line] : outer) {
    const auto it = inner.find(row);
    // Above and below the inner ellipse the outer row is kept whole.
    if (it == inner.end() || line.segments.empty() || it->second.segments.empty()) {
      m_mask.emplace(row, line);
      continue;
    }
    // The inner span splits the row in two: outer 10 to 90 with inner 30 to 60 gives 10 to 30 and
    // 60 to 90. Where both start at the same x, the left part has no length but is still stored.
    const ScanSegment& o = line.segments.front();
    const ScanSegment& i = it->second.segments.front();
    ScanLine ringRow{row, {}};
    // A stored ring whose inner ellipse pokes out of the outer one would give
    // inverted segments here; those parts are left out.
    if (o.start <= i.start) ringRow.segments.push_back(ScanSegment{o.start, i.start});
    if (i.end <= o.end) ringRow.segments.push_back(ScanSegment{i.end, o.end});
    m_mask.emplace(row, std::move(ringRow));
  }
  MarkMaskCurrent();
  return m_mask;
}

const ScanLineMap& CRingShape::GetScanLines() {
  m_pInner->GetScanLines();
  m_pOuter->GetScanLines();
  return Mask();
}

bool CRingShape::IsNearBorder(int, int, int, int) const { return false; }

// Taken from the two ellipses' areas, not counted from the ring's own mask rows.
int CRingShape::GetArea() const { return m_pOuter->EllipseArea() - m_pInner->EllipseArea(); }

}  // namespace kestrova
