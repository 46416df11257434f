// An Excel 97-2003 workbook held in memory as grids of cells and written as
// BIFF8 into the stream "Workbook" of a compound file. Every defined cell is a
// UTF-16 text written as a reference into the shared-string table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/excel/compound_file.h"
#include "core/excel/excel_sheet.h"
#include "core/excel/workbook_globals.h"
#include "core/excel/worksheet.h"

namespace kestrova {

class CExcelWorkbook {
 public:
  CExcelWorkbook();
  ~CExcelWorkbook();
  CExcelWorkbook(const CExcelWorkbook&) = delete;
  CExcelWorkbook& operator=(const CExcelWorkbook&) = delete;

  // Discards everything and makes sheetCount empty worksheets (at least one).
  void New(int sheetCount);
  CExcelSheet* GetSheet(int index);
  int SheetCount() const { return static_cast<int>(m_sheets.size()); }

  // Writes the workbook to path. True only when the file was created, the
  // whole stream written and the file put in place; on any failure a file
  // already at path is left as it was.
  bool SaveAs(const std::string& path);
  // Writes the stream into the open store; false when none is open.
  bool Save();

  // Makes every record from the cells and lays the stream out in memory.
  void BuildRecords();
  std::vector<std::uint8_t> BuildStream();

 private:
  CCompoundFile m_store;
  CWorkbookGlobals m_globals;
  std::vector<CWorksheet> m_worksheets;
  std::vector<std::unique_ptr<CExcelSheet>> m_sheets;
};

}  // namespace kestrova
