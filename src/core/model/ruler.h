// CRuler: the calibration ruler, a horizontal segment from x1 to x2 on row y,
// in image or window pixels. Millimetres per pixel is the platform's ruler
// length over |x2 - x1|.
#pragma once

#include "core/model/cursor_kind.h"
#include "core/model/shared_ref.h"
#include "core/model/zone_painter.h"
#include "core/platform/win_types.h"

namespace kestrova {

class CRuler {
 public:
  static constexpr int MIN_COORD = 5;  // neither x1 nor y goes below this

  CRuler(int x1, int x2, int y);

  // Each value times factor, truncated.
  void SetScaled(int x1, int x2, int y, float factor);
  void UpdateBoxes();

  // Label box: handle -1 (move), cursor SizeAll; else first handle box: 0,
  // SizeWE; else second: 1, SizeWE; else false with *handle and *cursor untouched.
  bool HitTest(int x, int y, int* handle, CursorKind* cursor) const;
  // Both ends move together; a move that would take the left end or the row
  // below 5 stops there, so the length never changes.
  void Move(int dx, int dy);
  // handle 1: x2 += dx; handle 0: x1 += dx, raised to 5; others nothing.
  void DragHandle(int handle, int dx);

  void Select() { m_bSelected = true; }
  void Deselect() { m_bSelected = false; }
  bool IsSelected() const { return m_bSelected; }

  void Draw(IZonePainter& painter) const;

  int GetLength() const { return x2 >= x1 ? x2 - x1 : x1 - x2; }
  const RECT& GetFirstHandleBox() const { return m_firstBox; }
  const RECT& GetSecondHandleBox() const { return m_secondBox; }
  const RECT& GetLabelBox() const { return m_labelBox; }

  // Read and written directly (stored as the columns sx, ex and y).
  int x1;
  int x2;
  int y;

 private:
  RECT m_firstBox{};
  RECT m_secondBox{};
  RECT m_labelBox{};
  bool m_bSelected = false;
};

using CRulerRef = CSharedRef<CRuler>;

}  // namespace kestrova
