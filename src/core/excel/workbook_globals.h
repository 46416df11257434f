// The records of the workbook globals substream: BOF, WINDOW1, FONT, XF,
// STYLE, one BOUNDSHEET per sheet, the shared strings (SST) and EOF.
#pragma once

#include <cstdint>
#include <vector>

#include "core/excel/biff_record.h"
#include "core/excel/sst_record.h"

namespace kestrova {

class CWorkbookGlobals {
 public:
  CWorkbookGlobals();

  // Makes the fixed records and one BOUNDSHEET per sheet, named "Sheet1",
  // "Sheet2", ...; the shared strings start empty.
  void Build(int sheetCount);
  CSstRecord& Sst() { return m_sst; }
  const CSstRecord& Sst() const { return m_sst; }
  // The stream offset of a sheet's BOF record.
  void SetSheetOffset(int sheet, std::uint32_t offset);

  // Valid once the shared strings are laid out.
  std::size_t Size() const;
  std::size_t Write(std::uint8_t* out) const;

 private:
  std::vector<CBiffRecord> m_head;  // BOF, WINDOW1, FONT x4, XF x21, STYLE x6
  std::vector<CBiffRecord> m_boundSheets;
  CSstRecord m_sst;
  CBiffRecord m_eof;
};

}  // namespace kestrova
