/*
 * Turns the in-memory sheets into one byte stream and stores it in a compound file. New gives each
 * grid in m_sheets a record set in m_worksheets at the same index, and the later steps walk the
 * two together. A save goes from cells to records, then to sizes, then to bytes, because the
 * globals come first in the stream yet hold the offsets of the sheets behind them.
 */
#include "core/excel/excel_workbook.h"

#include <algorithm>

namespace kestrova {

namespace {
constexpr const char* kStreamName = "Workbook";
}  // namespace

CExcelWorkbook::CExcelWorkbook() = default;

CExcelWorkbook::~CExcelWorkbook() = default;

void CExcelWorkbook::New(int sheetCount) {
  sheetCount = std::max(sheetCount, 1);
  m_store.Discard();
  // Destroys the grids, so pointers from an earlier GetSheet dangle after this.
  m_sheets.clear();
  m_worksheets.clear();
  m_globals.Build(sheetCount);
  for (int i = 0; i < sheetCount; ++i) {
    m_worksheets.emplace_back();
    m_sheets.push_back(std::make_unique<CExcelSheet>(this, i));
  }
}

CExcelSheet* CExcelWorkbook::GetSheet(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_sheets.size()) return nullptr;
  return m_sheets[index].get();
}

void CExcelWorkbook::BuildRecords() {
  // Without this, the count of text cells would grow with every save.
  m_globals.Sst().Clear();
  for (std::size_t i = 0; i < m_worksheets.size(); ++i)
    m_worksheets[i].Build(*m_sheets[i], m_globals.Sst(), i == 0);
  m_globals.Sst().Layout();
}

std::vector<std::uint8_t> CExcelWorkbook::BuildStream() {
  BuildRecords();
  // Each sheet's BOF follows the globals and the sheets before it.
  std::size_t length = m_globals.Size();
  // Filling in offsets changes no record's size, so one pass is enough: globals of 1000 bytes and
  // a first sheet of 300 put the second sheet at 1300.
  for (std::size_t i = 0; i < m_worksheets.size(); ++i) {
    m_globals.SetSheetOffset(static_cast<int>(i), static_cast<std::uint32_t>(length));
    m_worksheets[i].SetPosition(static_cast<std::uint32_t>(length));
    length += m_worksheets[i].Size();
  }
  std::vector<std::uint8_t> stream(length);
  std::uint8_t* p = stream.data();
  p += m_globals.Write(p);
  for (const CWorksheet& sheet : m_worksheets) p += sheet.Write(p);
  return stream;
}

bool CExcelWorkbook::Save() {
  if (!m_store.IsOpen() || m_sheets.empty()) return false;
  const std::vector<std::uint8_t> stream = BuildStream();
  return m_store.WriteFile(kStreamName, stream.data(), stream.size()) == CCompoundFile::kOk;
}

bool CExcelWorkbook::SaveAs(const std::string& path) {
  m_store.Close();
  if (!m_store.Create(path)) return false;
  // Whatever stops the save, even an exception, drops the half-made file.
  struct Guard {
    CCompoundFile& store;
    bool done = false;
    ~Guard() {
      if (!done) store.Discard();
    }
  } guard{m_store};
  if (m_store.MakeStream(kStreamName) != CCompoundFile::kOk || !Save()) return false;
  // Set before Close, so the guard does not discard a store that Close has dealt with.
  guard.done = true;
  return m_store.Close();
}

}  // namespace kestrova
