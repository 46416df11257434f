// The records of one worksheet substream: BOF, INDEX, DIMENSIONS, the row
// blocks, WINDOW2, EOF. Built again from the sheet's cells at every save.
#pragma once

#include <cstdint>
#include <vector>

#include "results/biff_record.h"
#include "results/row_block.h"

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

  const std::vector<CRowBlock>& Blocks() const { return blocks_; }

 private:
  std::size_t IndexSize() const;

  CBiffRecord bof_;
  CBiffRecord index_;
  CBiffRecord dimensions_;
  std::vector<CRowBlock> blocks_;
  CBiffRecord window2_;
  CBiffRecord eof_;
  std::uint32_t firstRow_ = 0;
  std::uint32_t rowsInUse_ = 0;
};

}  // namespace kestrova
