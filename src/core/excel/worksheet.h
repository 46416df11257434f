// The records of one worksheet substream: BOF, INDEX, DIMENSIONS, the row
// blocks, WINDOW2, EOF. Built again from the sheet's cells at every save.
#pragma once

#include <cstdint>
#include <vector>

#include "core/excel/biff_record.h"
#include "core/excel/row_block.h"

namespace kestrova {

class CExcelSheet;
class CSstRecord;

class CWorksheet {
 public:
  CWorksheet();

  // Makes the records from the sheet's defined cells, adding their texts to
  // the shared strings. Only the first sheet is selected.
  void Build(const CExcelSheet& sheet, CSstRecord& sst, bool firstSheet);
  // Fills INDEX with the stream offsets of the DBCELLs, given the stream
  // offset of this substream's BOF.
  void SetPosition(std::uint32_t offset);

  std::size_t Size() const;
  std::size_t Write(std::uint8_t* out) const;

  const std::vector<CRowBlock>& Blocks() const { return m_blocks; }

 private:
  std::size_t IndexSize() const;

  CBiffRecord m_bof;
  CBiffRecord m_index;
  CBiffRecord m_dimensions;
  std::vector<CRowBlock> m_blocks;
  CBiffRecord m_window2;
  CBiffRecord m_eof;
  std::uint32_t m_firstRow = 0;
  std::uint32_t m_rowsInUse = 0;
};

}  // namespace kestrova
