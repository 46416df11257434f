/*
 * Sets a cell's text, keeping only as much as FitLength allows. False means the text was cut; null
 * or empty text makes the cell undefined.
 */
#include "results/excel_cell.h"

#include "results/biff_string.h"

namespace kestrova {

bool CExcelCell::SetWString(const char16_t* text) {
  return SetWString(text ? std::u16string_view(text) : std::u16string_view());
}

bool CExcelCell::SetWString(std::u16string_view text) {
  if (text.empty()) {
    kind_ = kUndefined;
    text_.clear();
    return true;
  }
  const std::size_t keep = CBiffString::FitLength(text);
  text_.assign(text.substr(0, keep));
  kind_ = kWideText;
  return keep == text.size();
}

}  // namespace kestrova
