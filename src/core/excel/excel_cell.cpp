/*
 * Sets a cell's kind and text together, so an undefined cell holds no old text, and leaves the
 * cutting point to CBiffString::FitLength.
 */
#include "core/excel/excel_cell.h"

#include "core/excel/biff_string.h"

namespace kestrova {

bool CExcelCell::SetWString(const char16_t* text) {
  return SetWString(text ? std::u16string_view(text) : std::u16string_view());
}

bool CExcelCell::SetWString(std::u16string_view text) {
  if (text.empty()) {
    m_kind = kUndefined;
    m_text.clear();
    return true;
  }
  const std::size_t keep = CBiffString::FitLength(text);
  m_text.assign(text.substr(0, keep));
  m_kind = kWideText;
  return keep == text.size();
}

}  // namespace kestrova
