// One of the grid's four default cells: the looks cells fall back to, plus the
// width and height new rows and columns take. Always read-only.
#pragma once

#include "widgets/controls/grid_cell.h"

namespace kestrova {

class CGridDefaultCell : public CGridCell {
 public:
  CGridDefaultCell();

  std::unique_ptr<CGridCellBase> CreateSameKind() const override {
    return std::make_unique<CGridDefaultCell>();
  }

  int GetState() const override { return CGridCell::GetState() | GVIS_READONLY; }
  void SetState(int) override {}
  void SetData(std::intptr_t) override {}
  int GetFormat() const override { return RawFormat() < 0 ? 0 : RawFormat(); }
  int GetMargin() const override { return RawMargin() < 0 ? 0 : RawMargin(); }
  const GridFont* GetFont() const override { return &m_Font; }
  const CGridDefaultCell* GetDefaultCell() const override { return this; }
  bool IsDefaultFont() const override { return true; }

  // Keeps the font; the grid widget measures it and sets margin and sizes
  // (without a screen to measure on they stay 3, 40 and 16).
  void SetFont(const GridFont* font) override;

  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  void SetWidth(int width) { m_nWidth = width; }
  void SetHeight(int height) { m_nHeight = height; }

 private:
  int m_nWidth = 40;
  int m_nHeight = 16;
  GridFont m_Font;
};

}  // namespace kestrova
