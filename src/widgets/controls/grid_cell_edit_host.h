// What a cell needs from its grid to edit in place. The grid widget implements
// it; the cells stay free of widgets, and tests can stand in for the grid.
#pragma once

#include <string>

#include "widgets/controls/grid_types.h"

namespace kestrova {

class CGridCellEditHost {
 public:
  virtual ~CGridCellEditHost() = default;
  // Lays an edit over rect (client pixels, corners included); false when none
  // could be made.
  virtual bool CreateInPlaceEdit(int row, int col, const RECT& rect, int style,
                                 const std::string& text, GridKey firstKey) = 0;
  // Hands a key to the edit already open on the cell.
  virtual void SendKeyToEdit(int row, int col, GridKey key) = 0;
  // Ends the edit open on the cell, reporting its text.
  virtual void EndInPlaceEdit(int row, int col) = 0;
};

}  // namespace kestrova
