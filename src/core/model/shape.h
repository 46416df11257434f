// CShape: a zone, a region of the video frame in image pixels. The analysis asks
// whether samples lie in it, the detector takes its row mask, the views draw and
// edit it. Every coordinate is an int in pixels, x to the right, y downwards.
//
// Invariants kept here:
// - every change of geometry bumps the zone's geometry version, so the masks and
//   the coverage table cached by a zone never outlive the geometry they were
//   built from;
// - GetCoverage answers exactly what counting PtInZone pixel by pixel answers,
//   but from an integral image built once per geometry.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/model/cursor_kind.h"
#include "core/model/scan_line.h"
#include "core/model/shared_ref.h"
#include "core/model/zone_painter.h"
#include "core/platform/win_types.h"

namespace kestrova {

// Zone roles: the zone's purpose, and the platform list that holds it.
constexpr int ZONE_ROLE_OUTLINE = 0;   // the arena
constexpr int ZONE_ROLE_GENERAL = 1;   // general tracking zone, default of a new zone
constexpr int ZONE_ROLE_START = 2;     // track-start zone
constexpr int ZONE_ROLE_END = 3;       // track-end zone
constexpr int ZONE_ROLE_PRIORITY = 4;  // priority zone
constexpr int ZONE_ROLE_INTEREST = 5;  // interest zone
constexpr int ZONE_ROLE_HIDDEN = 6;    // hidden zone
constexpr int ZONE_ROLE_COUNT = 7;

// The label of a role in the naming dialog, "" for an unknown role.
const char* ZoneRoleLabel(int role);

// Kind codes, as stored. Kinds 5 and 6 do not occur.
constexpr int SHAPE_RECT = 0;
constexpr int SHAPE_ELLIPSE = 1;
constexpr int SHAPE_POLYGON = 2;
constexpr int SHAPE_GRID_CELL = 3;
constexpr int SHAPE_ELLIPSE_QUARTER = 4;
constexpr int SHAPE_RING = 7;
constexpr int SHAPE_RING_SECTOR = 8;

// The kinds a user draws; the others (cells, quarters, ring sectors) are made
// from the outline and live in it.
constexpr bool IsDrawnKind(int kind) {
  return kind == SHAPE_RECT || kind == SHAPE_ELLIPSE || kind == SHAPE_POLYGON || kind == SHAPE_RING;
}

constexpr int MAX_POLYGON_VERTICES = 100;
constexpr int MAX_GRID_CELLS = 25;  // at most 5 x 5 named cells

constexpr COLORREF ZONE_DEFAULT_COLOR = RGB(255, 255, 0);
constexpr COLORREF ZONE_HANDLE_COLOR = RGB(0, 255, 0);
constexpr int ZONE_PEN_WIDTH = 2;

class CCoverageTable;

class CShape {
 public:
  CShape(const CShape&) = delete;
  CShape& operator=(const CShape&) = delete;

  // The fifteen operations every kind answers, in this order.
  virtual ~CShape();
  // The int is ignored. Kinds 4 and 8 draw nothing.
  virtual void Draw(IZonePainter& painter, int) const = 0;
  virtual bool PtInZone(int x, int y) const = 0;
  // Moves every defining point, or nothing when the zone would leave the frame.
  virtual void Move(int dx, int dy) = 0;
  // Selecting recomputes the handle points.
  virtual void SetSelected(bool selected) = 0;
  // On a hit: *handle is the handle number or -1 for the body, *cursor the
  // cursor that fits; on a miss both are left alone. Either pointer may be null.
  virtual bool HitTest(int x, int y, int* handle, CursorKind* cursor) const = 0;
  virtual void DragHandle(int x, int y, int handle) = 0;
  virtual void SetFirstPoint(int x, int y) = 0;
  virtual int GetPointCount() const = 0;
  // Defining point i; throws CShapeException for an i the kind does not have.
  virtual POINT GetPoint(int i) const = 0;
  virtual void SetSecondPoint(int x, int y) = 0;
  // Appends a vertex; only the polygon has vertices, the others throw.
  virtual void AddPoint(int x, int y) = 0;
  // The zone's row mask, owned by the zone and valid until its next change.
  virtual const ScanLineMap& GetScanLines() = 0;
  // Whether point 1 lies close to the border and point 2 clearly farther away.
  virtual bool IsNearBorder(int x1, int y1, int x2, int y2) const;
  // Area in pixels.
  virtual int GetArea() const;

  const std::string& GetName() const { return m_strName; }
  void SetName(const std::string& name) { m_strName = name; }

  int GetKind() const { return m_nKind; }
  int GetRole() const { return m_nRole; }
  void SetRole(int role) { m_nRole = role; }
  COLORREF GetColor() const { return m_crColor; }
  void SetColor(COLORREF colour) { m_crColor = colour; }
  bool IsSelected() const { return m_bSelected; }
  bool IsClosed() const { return m_bClosed; }
  void SetClosed(bool closed) { m_bClosed = closed; }

  // The picture the zone lives in; Move keeps the zone inside it.
  int GetFrameWidth() const { return m_nFrameWidth; }
  int GetFrameHeight() const { return m_nFrameHeight; }
  void SetFrameSize(int width, int height);

  // Grid of named cells of an outline. SetGrid refuses (false, nothing
  // changed) rows or cols below 1 or more than MAX_GRID_CELLS cells; names
  // missing from the list become "".
  int GetRows() const { return m_nRows; }
  int GetCols() const { return m_nCols; }
  bool SetGrid(int rows, int cols, const std::vector<std::string>& names);
  // Name stored at row x cols + col; throws CShapeException when that lies
  // outside the 25 names (or row or col is negative).
  const std::string& GetCellName(int row, int col) const;

  // Share of the box (left <= x < right, top <= y < bottom) in the zone,
  // relative to area: 1 when all four corners are in, 0 when no corner and not
  // the centre is, else the count of inside pixels / area. 0 when area <= 0.
  float GetCoverage(int left, int top, int right, int bottom, int area) const;
  // Counts the inside pixels of the box (left <= x < right, top <= y < bottom)
  // from the zone's integral image.
  long long CountInside(int left, int top, int right, int bottom) const;

  // Mean pixel of the mask (integer division); false when it covers no pixel.
  bool GetCentroid(int& x, int& y);

  // This zone's geometry becomes source's, every coordinate multiplied by sx or
  // sy. The kinds must match; kinds 3, 4 and 8 take nothing.
  void CopyGeometryScaled(const CShape& source, float sx, float sy);
  // A new zone of source's kind (0, 1, 2 or 7) with source's defining points
  // divided by sx or sy, its colour, name, role and (for an outline) its grid.
  static CSharedRef<CShape> Clone(const CSharedRef<CShape>& source, float sx, float sy);

  // Bumped by every change of geometry; caches compare against it.
  std::uint64_t GetGeometryVersion() const;

#ifndef NDEBUG
  // Debug and test builds: whether the cached mask and coverage table agree
  // with the geometry they are keyed by (a current table answers PtInZone on
  // a grid of its pixels); reason, when given, says what does not.
  bool CheckInvariants(std::string* reason = nullptr) const;
#endif

 protected:
  CShape(int kind, COLORREF colour);

  // Every change of geometry calls this: the cached mask and coverage go.
  void InvalidateGeometry() { ++m_nVersion; }
  // A zone whose inside depends on another's geometry (a ring sector on its
  // ring) names it here, so the coverage cache follows that zone too.
  void SetGeometrySource(const CShape* source) { m_pGeometrySource = source; }

  // Handle mark: a small cross and the inverted 6 x 6 square around it.
  static void DrawHandleMark(IZonePainter& painter, int hx, int hy);
  // Horizontal and vertical grid lines of an outline over the box.
  void DrawGridLines(IZonePainter& painter, int left, int top, int width, int height) const;

  // The mask a kind builds, cached until the geometry changes.
  bool MaskIsCurrent() const { return m_nMaskVersion == m_nVersion; }
  void MarkMaskCurrent() const { m_nMaskVersion = m_nVersion; }
  mutable ScanLineMap m_mask;

  bool m_bSelected = false;

 private:
  void EnsureCoverageTable() const;
  long long CountDirect(int left, int top, int right, int bottom) const;
  // PtInZone answered from the coverage table where it covers the point.
  bool InsideCached(int x, int y) const;

  COLORREF m_crColor;
  const int m_nKind;
  bool m_bClosed = false;
  std::string m_strName;
  int m_nRole = ZONE_ROLE_GENERAL;
  int m_nRows = 1;
  int m_nCols = 1;
  std::array<std::string, MAX_GRID_CELLS> m_cellNames;
  int m_nFrameWidth = 640;
  int m_nFrameHeight = 480;

  std::uint64_t m_nVersion = 1;
  mutable std::uint64_t m_nMaskVersion = 0;
  const CShape* m_pGeometrySource = nullptr;
  mutable std::unique_ptr<CCoverageTable> m_pCoverage;
  mutable std::uint64_t m_nCoverageVersion = 0;
  mutable bool m_bCoverageBounded = false;  // outside m_coverageExtent nothing is inside
  mutable RECT m_coverageExtent{};
};

using CShapeRef = CSharedRef<CShape>;

}  // namespace kestrova
