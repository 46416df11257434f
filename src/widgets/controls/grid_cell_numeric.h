// A cell whose in-place edit takes digits only (the design page's animal counts).
#pragma once

#include "widgets/controls/grid_cell.h"

namespace kestrova {

class CGridCellNumeric : public CGridCell {
 public:
  std::unique_ptr<CGridCellBase> CreateSameKind() const override {
    return std::make_unique<CGridCellNumeric>();
  }
  bool Edit(int row, int col, const RECT& rect, POINT point, int id, GridKey key,
            CGridCellEditHost& host) override;
};

}  // namespace kestrova
