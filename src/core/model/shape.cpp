/*
 * Shared behaviour of all zone kinds: grid and cell names, pixel counting, centroid, scaled copies
 * and drawing helpers. Counting rests on a coverage table that EnsureCoverageTable builds on
 * demand from the zone's mask rows or, for other kinds, from PtInZone. The table is tied to the
 * geometry version, so a change only has to raise that version for the next query to rebuild it.
 * GetCoverage and CountInside use the table where it reaches and ask the zone directly elsewhere.
 */
#include "core/model/shape.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "core/model/coverage_table.h"
#include "core/model/ellipse_shape.h"
#include "core/model/geometry_math.h"
#include "core/model/polygon_shape.h"
#include "core/model/rect_shape.h"
#include "core/model/ring_shape.h"
#include "core/model/shape_exception.h"
#include "core/platform/invariant_guard.h"

namespace kestrova {

const char* ZoneRoleLabel(int role) {
  // Indexed by role number, so the order of the texts must follow the role constants.
  static const char* const kLabels[ZONE_ROLE_COUNT] = {
      "平台轮廓图",       "一般跟踪记录区域", "跟踪记录开始区域", "跟踪记录结束区域",
      "跟踪记录优先区域", "兴趣区域",         "隐藏区域"};
  // An unknown role gives an empty text, not null, so the result can be used as a string without a
  // test.
  if (role < 0 || role >= ZONE_ROLE_COUNT) return "";
  return kLabels[role];
}

CShape::CShape(int kind, COLORREF colour) : m_crColor(colour), m_nKind(kind) {}

CShape::~CShape() = default;

bool CShape::IsNearBorder(int, int, int, int) const { return false; }

int CShape::GetArea() const { return 0; }

void CShape::SetFrameSize(int width, int height) {
  KESTROVA_INVARIANTS_ON_RETURN(CShape);
  // Setting the same size again must not count as a change: CRingShape::Move passes the size on at
  // every step, and each call would otherwise cost a rebuild of masks and table.
  if (width == m_nFrameWidth && height == m_nFrameHeight) return;
  m_nFrameWidth = width;
  m_nFrameHeight = height;
  InvalidateGeometry();
}

bool CShape::SetGrid(int rows, int cols, const std::vector<std::string>& names) {
  KESTROVA_INVARIANTS_ON_RETURN(CShape);
  // Rows and columns are limited one by one first, so the product is only formed from values
  // already within the limit. A refused grid leaves the old one as it was.
  if (rows < 1 || cols < 1 || rows > MAX_GRID_CELLS || cols > MAX_GRID_CELLS ||
      rows * cols > MAX_GRID_CELLS) {
    return false;
  }
  m_nRows = rows;
  m_nCols = cols;
  const size_t n = static_cast<size_t>(rows * cols);
  // Runs over all slots, not just the new cells, to clear names left by a larger grid. A 2 by 3
  // grid with four names fills slots 0 to 3 and empties the rest.
  for (size_t i = 0; i < m_cellNames.size(); ++i) {
    m_cellNames[i] = (i < n && i < names.size()) ? names[i] : std::string();
  }
  return true;
}

const std::string& CShape::GetCellName(int row, int col) const {
  // Row by row: in a grid 3 wide, cell (1, 2) is slot 5. The limit below is the size of the name
  // table, so the caller has to keep col below the column count; (0, 3) would read the slot of (1,
  // 0).
  const long long index = static_cast<long long>(row) * m_nCols + col;
  if (row < 0 || col < 0 || index >= MAX_GRID_CELLS) {
    throw CShapeException("cell name index out of range");
  }
  return m_cellNames[static_cast<size_t>(index)];
}

std::uint64_t CShape::GetGeometryVersion() const {
  // As long as both counters only grow, the sum differs after a change to either shape. The source
  // is held by plain pointer and must outlive this shape; a ring sector ensures that with its
  // shared handle.
  return m_nVersion + (m_pGeometrySource ? m_pGeometrySource->GetGeometryVersion() : 0);
}

// The region in which PtInZone can answer true: the box of the defining points,
// one pixel wider and taller (an ellipse of odd height mirrors its top row one
// row below its box). Quarters and sectors are unbounded.
static bool ZoneExtent(const CShape& zone, RECT* extent) {
  if (zone.GetKind() == SHAPE_ELLIPSE_QUARTER || zone.GetKind() == SHAPE_RING_SECTOR) {
    return false;
  }
  const int n = zone.GetPointCount();
  // A zone without points counts as bounded and empty, so queries end early without asking
  // PtInZone.
  if (n == 0) {
    *extent = RECT{0, 0, 0, 0};
    return true;
  }
  long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
  for (int i = 0; i < n; ++i) {
    const POINT p = zone.GetPoint(i);
    left = std::min<long long>(left, p.x);
    top = std::min<long long>(top, p.y);
    right = std::max<long long>(right, p.x);
    bottom = std::max<long long>(bottom, p.y);
  }
  if (zone.GetKind() == SHAPE_RECT || zone.GetKind() == SHAPE_GRID_CELL) {
    // A dragged box may differ from its corners until it is normalised.
    const auto& box = static_cast<const CRectShape&>(zone);
    left = std::min<long long>(left, box.GetLeft());
    top = std::min<long long>(top, box.GetTop());
    right = std::max<long long>(right, box.GetRight());
    bottom = std::max<long long>(bottom, box.GetBottom());
  }
  // The + 2 is one for the half-open right side and one for the extra pixel, so corners at 0 and 9
  // give 0 to 11. It is added in 64 bits and clamped, as a corner near INT_MAX would overflow.
  auto clampInt = [](long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
  };
  *extent = RECT{clampInt(left), clampInt(top), clampInt(right + 2), clampInt(bottom + 2)};
  return true;
}

static RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Boxes that don't meet give a size of 0 instead of a negative one: 0 to 10 with 20 to 30
  // becomes 20 to 20.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

static bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Fills [from, to] (both included) of a table row, clipped to the domain.
static void FillSpan(std::uint8_t* row, const RECT& domain, long long from, long long to,
                     std::uint8_t value) {
  // The row pointer stands for x = domain.left, so clipping has to come before the subtraction to
  // stay within the row. A span wholly outside ends up with from above to and writes nothing.
  from = std::max<long long>(from, domain.left);
  to = std::min<long long>(to, static_cast<long long>(domain.right) - 1);
  for (long long x = from; x <= to; ++x) row[x - domain.left] = value;
}

// Row fillers for the kinds whose PtInZone reads their mask, so the table is
// built from the rows instead of one look-up per pixel. Each states the same
// rule as the kind's PtInZone; the tests hold the two against each other.
static std::function<void(int, std::uint8_t*)> MaskRowFill(const CShape& zone, const RECT& domain) {
  // The returned functions keep references to the zone's masks. They are valid only while the zone
  // lives and its masks are not rebuilt, which is why EnsureCoverageTable uses them at once and
  // does not store them.
  auto firstSegment = [](const ScanLineMap& mask, int y) -> const ScanSegment* {
    const auto it = mask.find(y);
    if (it == mask.end() || it->second.segments.empty()) return nullptr;
    return &it->second.segments.front();
  };
  switch (zone.GetKind()) {
    case SHAPE_ELLIPSE: {
      const ScanLineMap& mask = static_cast<const CEllipseShape&>(zone).Mask();
      return [&mask, domain, firstSegment](int y, std::uint8_t* row) {
        if (const ScanSegment* s = firstSegment(mask, y))
          FillSpan(row, domain, s->start, s->end, 1);
      };
    }
    case SHAPE_POLYGON: {
      const ScanLineMap& mask = static_cast<const CPolygonShape&>(zone).Mask();
      return [&mask, domain](int y, std::uint8_t* row) {
        const auto it = mask.find(y);
        if (it == mask.end()) return;
        // Both ends of a polygon segment are left out: 10 to 20 fills 11 to 19, and 10 to 11 fills
        // nothing.
        for (const ScanSegment& s : it->second.segments) {
          FillSpan(row, domain, static_cast<long long>(s.start) + 1,
                   static_cast<long long>(s.end) - 1, 1);
        }
      };
    }
    case SHAPE_RING: {
      const auto& ring = static_cast<const CRingShape&>(zone);
      const ScanLineMap& outer = ring.GetOuter().Mask();
      const ScanLineMap& inner = ring.GetInner().Mask();
      return [&outer, &inner, domain, firstSegment](int y, std::uint8_t* row) {
        const ScanSegment* o = firstSegment(outer, y);
        if (!o) return;
        // The outer span is set first and the inner one then cleared out of it, ends included.
        // Outer 10 to 90 with inner 30 to 60 leaves 10 to 29 and 61 to 90; in the other order the
        // hole would be filled again.
        FillSpan(row, domain, o->start, o->end, 1);
        if (const ScanSegment* i = firstSegment(inner, y))
          FillSpan(row, domain, i->start, i->end, 0);
      };
    }
    default:
      // The empty function tells the caller to ask PtInZone for each pixel, as it does for
      // rectangles and sectors.
      return {};
  }
}

void CShape::EnsureCoverageTable() const {
  const std::uint64_t version = GetGeometryVersion();
  if (m_pCoverage && m_nCoverageVersion == version) return;
  KESTROVA_INVARIANTS_ON_RETURN(CShape);  // checked after a rebuild only: counting is hot
  if (!m_pCoverage) m_pCoverage = std::make_unique<CCoverageTable>();
  // The table covers the zone's extent inside the frame (one pixel more, as a
  // rectangle's right and bottom edges belong to it); pixels outside it are
  // counted one by one, which boxes from the detector never need.
  const RECT frame{0, 0, m_nFrameWidth + 1, m_nFrameHeight + 1};
  // The extent is kept as a member because InsideCached and CountInside use it later to dismiss
  // pixels beyond the table.
  m_bCoverageBounded = ZoneExtent(*this, &m_coverageExtent);
  const RECT domain = m_bCoverageBounded ? Intersect(m_coverageExtent, frame) : frame;
  const auto rowFill = MaskRowFill(*this, domain);
  if (rowFill) {
    m_pCoverage->BuildRows(domain, rowFill);
  } else {
    m_pCoverage->Build(domain, [this](int x, int y) { return PtInZone(x, y); });
  }
  // Stored only once the build has finished, so an exception on the way does not mark a half-built
  // table as current.
  m_nCoverageVersion = version;
}

#ifndef NDEBUG
// Reads the table and PtInZone directly. InsideCached or CountInside would call
// EnsureCoverageTable and could rebuild the very state being checked.
bool CShape::CheckInvariants(std::string* reason) const {
  auto fail = [reason](const char* why) {
    if (reason != nullptr) *reason = why;
    return false;
  };
  if (m_nMaskVersion > m_nVersion) return fail("the mask is newer than the geometry");
  const std::uint64_t version = GetGeometryVersion();
  if (m_nCoverageVersion > version) return fail("the coverage table is newer than the geometry");
  if (!m_pCoverage || m_nCoverageVersion != version) return true;  // rebuilt before its next use
  RECT extent{};
  const bool bounded = ZoneExtent(*this, &extent);
  if (bounded != m_bCoverageBounded || (bounded && !(extent == m_coverageExtent))) {
    return fail("the coverage extent is not the zone's");
  }
  const RECT frame{0, 0, m_nFrameWidth + 1, m_nFrameHeight + 1};
  const RECT domain = bounded ? Intersect(extent, frame) : frame;
  if (m_pCoverage->IsEmpty()) return true;  // an empty or too large domain: counted directly
  if (!(m_pCoverage->GetDomain() == domain)) return fail("the coverage domain is not the zone's");
  // A grid of at most 32 x 32 pixels of the table against the zone itself.
  const int stepX = std::max(1, (domain.right - domain.left) / 32);
  const int stepY = std::max(1, (domain.bottom - domain.top) / 32);
  for (int y = domain.top; y < domain.bottom; y += stepY) {
    for (int x = domain.left; x < domain.right; x += stepX) {
      if ((m_pCoverage->Count(x, y, x + 1, y + 1) != 0) != PtInZone(x, y)) {
        return fail("the coverage table disagrees with the zone");
      }
    }
  }
  return true;
}
#endif

bool CShape::InsideCached(int x, int y) const {
  EnsureCoverageTable();
  if (m_pCoverage->Covers(x, y)) return m_pCoverage->Count(x, y, x + 1, y + 1) != 0;
  // Outside the table a bounded zone can still rule the pixel out by its extent; only what remains
  // needs the slower PtInZone.
  if (m_bCoverageBounded && !(x >= m_coverageExtent.left && x < m_coverageExtent.right &&
                              y >= m_coverageExtent.top && y < m_coverageExtent.bottom)) {
    return false;
  }
  return PtInZone(x, y);
}

long long CShape::CountDirect(int left, int top, int right, int bottom) const {
  long long count = 0;
  // Empty or reversed ranges count 0, which CountInside relies on for bands that don't exist.
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (PtInZone(x, y)) ++count;
    }
  }
  return count;
}

long long CShape::CountInside(int left, int top, int right, int bottom) const {
  RECT box{left, top, right, bottom};
  if (IsEmptyRect(box)) return 0;
  EnsureCoverageTable();
  if (m_bCoverageBounded) {
    // Clipping to the extent drops only pixels that can't be inside, and keeps the direct counting
    // below short for large boxes.
    box = Intersect(box, m_coverageExtent);
    if (IsEmptyRect(box)) return 0;
  }
  // An empty table gets an empty domain here, so the whole box is counted directly.
  const RECT domain = m_pCoverage->IsEmpty() ? RECT{0, 0, 0, 0} : m_pCoverage->GetDomain();
  const RECT inner = Intersect(box, domain);
  if (IsEmptyRect(inner)) return CountDirect(box.left, box.top, box.right, box.bottom);
  long long count = m_pCoverage->Count(inner.left, inner.top, inner.right, inner.bottom);
  // The four pieces don't overlap, so no pixel counts twice. A box 0 to 10 each way with the table
  // at x 2 to 8 and y 3 to 10 splits into 42 in the table, 30 above, 0 below, 14 left and 14
  // right, 100 in all.
  if (inner == box) return count;
  // The parts of the box outside the table: bands above and below, then the
  // pieces left and right of it.
  count += CountDirect(box.left, box.top, box.right, inner.top);
  count += CountDirect(box.left, inner.bottom, box.right, box.bottom);
  count += CountDirect(box.left, inner.top, inner.left, inner.bottom);
  count += CountDirect(inner.right, inner.top, box.right, inner.bottom);
  return count;
}

float CShape::GetCoverage(int left, int top, int right, int bottom, int area) const {
  // The analysis divides by the animal's area; a detector record without one
  // must not give an infinite or NaN share.
  if (area <= 0) return 0.0f;
  const bool lt = InsideCached(left, top);
  const bool rt = InsideCached(right, top);
  const bool lb = InsideCached(left, bottom);
  const bool rb = InsideCached(right, bottom);
  // Decided by the corners alone, without counting, so the area plays no part in this case.
  if (lt && rt && lb && rb) return 1.0f;
  if (!lt && !rt && !lb && !rb) {
    // A box with all corners outside may still surround a small zone, so its centre is tried
    // before giving up. For left 10 and right 21 the centre is 5.5 + 10, cut to 15.
    const int cx = TruncToInt((static_cast<double>(right) - left) * 0.5 + left);
    const int cy = TruncToInt((static_cast<double>(bottom) - top) * 0.5 + top);
    if (!InsideCached(cx, cy)) return 0.0f;
  }
  const long long count = CountInside(left, top, right, bottom);
  // The share is of the area passed in, not of the box, and is not capped: 60 pixels over 120 give
  // 0.5, 180 over 150 give 1.2.
  return static_cast<float>(count) / static_cast<float>(area);
}

// Averages the mask's pixels, each segment taken without its end. When the mask has no pixels it
// returns false and leaves x and y untouched.
bool CShape::GetCentroid(int& x, int& y) {
  const ScanLineMap& mask = GetScanLines();
  long long n = 0, sumX = 0, sumY = 0;
  for (const auto& [row, line] : mask) {
    for (const ScanSegment& s : line.segments) {
      if (s.end <= s.start) continue;
      // For 4 to 7 the length is 3 and the sum below is (4 + 7 - 1) * 3 / 2 = 15, which is 4 + 5 +
      // 6. The product is even for any start and length, so the halving loses nothing.
      const long long len = static_cast<long long>(s.end) - s.start;
      n += len;
      // start + ... + (end - 1)
      sumX += (static_cast<long long>(s.start) + s.end - 1) * len / 2;
      sumY += len * row;
    }
  }
  if (n == 0) return false;
  x = static_cast<int>(sumX / n);
  y = static_cast<int>(sumY / n);
  return true;
}

static POINT ScalePoint(POINT p, float sx, float sy) {
  // Cutting off the fraction means scaling there and back may not return the same point: 101 by
  // 0.5 gives 50, and 50 by 2 gives 100.
  return POINT{TruncToInt(static_cast<float>(p.x) * sx), TruncToInt(static_cast<float>(p.y) * sy)};
}

void CShape::CopyGeometryScaled(const CShape& source, float sx, float sy) {
  KESTROVA_INVARIANTS_ON_RETURN(CShape);
  // Guards the casts below, which rely on both zones being of the same kind.
  if (source.GetKind() != m_nKind) throw CShapeException("zone kinds differ");
  switch (m_nKind) {
    case SHAPE_RECT:
    case SHAPE_ELLIPSE: {
      // Both corners together: a selected zone would order them in between.
      const POINT a = ScalePoint(source.GetPoint(0), sx, sy);
      const POINT b = ScalePoint(source.GetPoint(1), sx, sy);
      static_cast<CBoxShape&>(*this).SetCorners(a.x, a.y, b.x, b.y);
      break;
    }
    case SHAPE_POLYGON: {
      // Only vertices present in both polygons are moved; none are added or removed, so surplus
      // ones keep their place.
      const int n = std::min(GetPointCount(), source.GetPointCount());
      for (int i = 0; i < n; ++i) {
        const POINT p = ScalePoint(source.GetPoint(i), sx, sy);
        DragHandle(p.x, p.y, i);
      }
      break;
    }
    case SHAPE_RING: {
      auto& ring = static_cast<CRingShape&>(*this);
      POINT p[4];
      for (int i = 0; i < 4; ++i) p[i] = ScalePoint(source.GetPoint(i), sx, sy);
      ring.SetPoints(p);
      // Angles are copied unscaled, even when sx and sy differ.
      ring.SetAngles(static_cast<const CRingShape&>(source).GetAngles().data());
      break;
    }
    default:
      // Other kinds keep their geometry and raise no error, whereas Clone throws for them.
      break;
  }
}

static POINT DividePoint(POINT p, float sx, float sy) {
  return POINT{TruncToInt(static_cast<float>(p.x) / sx), TruncToInt(static_cast<float>(p.y) / sy)};
}

// Makes a new zone with the points divided by the scale, where CopyGeometryScaled multiplies.
// Colour, name and role come along; frame size and selection do not. A null source gives a null
// result.
CSharedRef<CShape> CShape::Clone(const CSharedRef<CShape>& source, float sx, float sy) {
  if (!source) return CSharedRef<CShape>();
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(sx > 0.0f) || !(sy > 0.0f)) throw CShapeException("clone scale must be positive");
  const CShape& src = *source;
  CSharedRef<CShape> clone;
  switch (src.GetKind()) {
    case SHAPE_RECT: {
      const POINT a = DividePoint(src.GetPoint(0), sx, sy);
      const POINT b = DividePoint(src.GetPoint(1), sx, sy);
      clone = CSharedRef<CShape>(new CRectShape(src.GetColor(), a.x, a.y, b.x, b.y));
      break;
    }
    case SHAPE_ELLIPSE: {
      const POINT a = DividePoint(src.GetPoint(0), sx, sy);
      const POINT b = DividePoint(src.GetPoint(1), sx, sy);
      clone = CSharedRef<CShape>(new CEllipseShape(src.GetColor(), a.x, a.y, b.x, b.y));
      break;
    }
    case SHAPE_POLYGON: {
      std::vector<POINT> vertices;
      for (int i = 0; i < src.GetPointCount(); ++i) {
        vertices.push_back(DividePoint(src.GetPoint(i), sx, sy));
      }
      clone = CSharedRef<CShape>(new CPolygonShape(src.GetColor(), vertices));
      break;
    }
    case SHAPE_RING: {
      POINT p[4];
      for (int i = 0; i < 4; ++i) p[i] = DividePoint(src.GetPoint(i), sx, sy);
      const auto& ring = static_cast<const CRingShape&>(src);
      clone =
          CSharedRef<CShape>(new CRingShape(src.GetColor(), p[0].x, p[0].y, p[1].x, p[1].y, p[2].x,
                                            p[2].y, p[3].x, p[3].y, ring.GetAngles().data()));
      break;
    }
    default:
      throw CShapeException("zone kind cannot be cloned");
  }
  clone->SetName(src.GetName());
  clone->SetRole(src.GetRole());
  // Only an outline with more than one cell passes its grid on. The fields are copied directly
  // because the source's grid has already been through SetGrid's limits.
  if (src.GetRole() == ZONE_ROLE_OUTLINE && (src.GetRows() > 1 || src.GetCols() > 1)) {
    clone->m_nRows = src.m_nRows;
    clone->m_nCols = src.m_nCols;
    clone->m_cellNames = src.m_cellNames;
  }
  return clone;
}

void CShape::DrawHandleMark(IZonePainter& painter, int hx, int hy) {
  painter.SetPen(ZONE_HANDLE_COLOR, ZONE_PEN_WIDTH);
  painter.DrawLine(hx, hy - 3, hx, hy + 3);
  painter.DrawLine(hx - 3, hy, hx + 3, hy);
  // Comes last so that the inversion also covers the cross just drawn.
  painter.InvertRect(hx - 3, hy - 3, hx + 3, hy + 3);
}

void CShape::DrawGridLines(IZonePainter& painter, int left, int top, int width, int height) const {
  // Draws inner lines only, in the caller's current pen; the border is the caller's. A top of 10,
  // height 100 and 4 rows give lines at 35, 60 and 85, and a single cell gives none.
  if (m_nRows <= 1 && m_nCols <= 1) return;
  const int right = left + width;
  const int bottom = top + height;
  for (int i = 1; i < m_nRows; ++i) {
    const int y =
        TruncToInt(static_cast<float>(top) + static_cast<float>(height) * static_cast<float>(i) *
                                                 (1.0f / static_cast<float>(m_nRows)));
    painter.DrawLine(left, y, right, y);
  }
  for (int j = 1; j < m_nCols; ++j) {
    const int x =
        TruncToInt(static_cast<float>(left) + static_cast<float>(width) * static_cast<float>(j) *
                                                  (1.0f / static_cast<float>(m_nCols)));
    painter.DrawLine(x, top, x, bottom);
  }
}

}  // namespace kestrova
