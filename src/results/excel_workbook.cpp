/*
 * Turns the sheets in memory into one stream inside a compound file. SaveAs creates the store and
 * the stream, then Save has BuildStream produce the bytes and writes them. sheets_ and worksheets_
 * run in parallel, index by index, so New rebuilds both along with the globals.
 */
#include "results/excel_workbook.h"

#include <algorithm>

namespace kestrova {

namespace {
constexpr const char* kStreamName = "Workbook";
}  // namespace

CExcelWorkbook::CExcelWorkbook() = default;

CExcelWorkbook::~CExcelWorkbook() = default;

void CExcelWorkbook::New(int sheetCount) {
  sheetCount = std::max(sheetCount, 1);
  store_.Discard();
  // Pointers handed out by GetSheet end here.
  sheets_.clear();
  worksheets_.clear();
  globals_.Build(sheetCount);
  for (int i = 0; i < sheetCount; ++i) {
    worksheets_.emplace_back();
    sheets_.push_back(std::make_unique<CExcelSheet>(this, i));
  }
}

CExcelSheet* CExcelWorkbook::GetSheet(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= sheets_.size()) return nullptr;
  return sheets_[index].get();
}

void CExcelWorkbook::BuildRecords() {
  // Clearing first keeps a repeated save from counting the same text cells twice.
  globals_.Sst().Clear();
  for (std::size_t i = 0; i < worksheets_.size(); ++i)
    worksheets_[i].Build(*sheets_[i], globals_.Sst(), i == 0);
  globals_.Sst().Layout();
}

std::vector<std::uint8_t> CExcelWorkbook::BuildStream() {
  BuildRecords();
  // Each sheet's BOF follows the globals and the sheets before it.
  std::size_t length = globals_.Size();
  // The shared strings are laid out by now, so the sizes are final. Globals of 1000 bytes and
  // sheets of 300 and 200 give offsets 1000 and 1300 and a stream of 1500.
  for (std::size_t i = 0; i < worksheets_.size(); ++i) {
    globals_.SetSheetOffset(static_cast<int>(i), static_cast<std::uint32_t>(length));
    worksheets_[i].SetPosition(static_cast<std::uint32_t>(length));
    length += worksheets_[i].Size();
  }
  std::vector<std::uint8_t> stream(length);
  std::uint8_t* p = stream.data();
  p += globals_.Write(p);
  for (const CWorksheet& sheet : worksheets_) p += sheet.Write(p);
  return stream;
}

bool CExcelWorkbook::Save() {
  if (!store_.IsOpen() || sheets_.empty()) return false;
  const std::vector<std::uint8_t> stream = BuildStream();
  return store_.WriteFile(kStreamName, stream.data(), stream.size()) == CCompoundFile::kOk;
}

bool CExcelWorkbook::SaveAs(const std::string& path) {
  store_.Close();
  if (!store_.Create(path)) return false;
  // Whatever stops the save, even an exception, drops the half-made file.
  struct Guard {
    CCompoundFile& store;
    bool done = false;
    ~Guard() {
      if (!done) store.Discard();
    }
  } guard{store_};
  if (store_.MakeStream(kStreamName) != CCompoundFile::kOk || !Save()) return false;
  guard.done = true;
  // Only this Close renames the file into place, so its result decides the save.
  return store_.Close();
}

}  // namespace kestrova
