// A cell whose in-place edit takes a decimal number (the design page's
// numeric attribute values, such as a weight of 25.3 g).
#pragma once

#include "widgets/controls/grid_cell.h"

namespace kestrova {

class CGridCellDecimal : public CGridCell {
 public:
  std::unique_ptr<CGridCellBase> CreateSameKind() const override {
    return std::make_unique<CGridCellDecimal>();
  }
  bool Edit(int row, int col, const RECT& rect, POINT point, int id, GridKey key,
            CGridCellEditHost& host) override;
};

}  // namespace kestrova
