/*
 * Builds the records that open the workbook stream and writes them in order. Build makes the fixed
 * records and the BOUNDSHEETs with offset 0; the sheets' texts then go into the shared strings
 * through Sst. Once those are laid out, Size is known, the caller derives the sheet offsets from
 * it and SetSheetOffset patches them in, and only then is Write of use.
 */
#include "core/excel/workbook_globals.h"

#include "core/excel/biff_string.h"
#include "core/excel/little_endian.h"
#include "core/platform/number_text.h"

namespace kestrova {

namespace {

constexpr std::uint16_t kWindow1Id = 0x003D;
constexpr std::uint16_t kFontId = 0x0031;
constexpr std::uint16_t kXfId = 0x00E0;
constexpr std::uint16_t kStyleId = 0x0293;
constexpr std::uint16_t kBoundSheetId = 0x0085;
constexpr int kFontCount = 4;
constexpr int kXfCount = 21;
constexpr int kStyleCount = 6;

std::vector<std::uint8_t> Window1() {
  std::vector<std::uint8_t> d;
  for (std::uint16_t v : {120, 120, 15135, 9300, 0x0038, 0, 0, 1, 600}) AppendU16(d, v);
  return d;
}

std::vector<std::uint8_t> Font() {
  std::vector<std::uint8_t> d;
  AppendU16(d, 200);  // twips
  AppendU16(d, 0);    // options
  AppendU16(d, 0x7FFF);
  AppendU16(d, 400);  // weight
  AppendU16(d, 0);    // escapement
  AppendU8(d, 0);     // underline
  AppendU8(d, 0);     // family
  AppendU8(d, 0);     // character set
  AppendU8(d, 0);
  CBiffString(u"Arial", false, true).AppendTo(d);
  return d;
}

std::vector<std::uint8_t> Xf() {
  std::vector<std::uint8_t> d;
  AppendU16(d, 0);       // font
  AppendU16(d, 0);       // format
  // The parent 0xFFF sits in the upper twelve bits, 4 marks a style XF and 1 is locked: 0xFFF0 + 4
  // + 1.
  AppendU16(d, 0xFFF5);  // locked, style XF, parent 0xFFF
  AppendU8(d, 0x20);     // alignment
  AppendU8(d, 0);        // rotation
  AppendU8(d, 0);        // indent
  AppendU8(d, 0);        // used attributes
  AppendU32(d, 0);       // border lines
  AppendU32(d, 0);       // border colours
  AppendU16(d, 0x20C0);  // fill colours
  return d;
}

std::vector<std::uint8_t> Style() {
  std::vector<std::uint8_t> d;
  AppendU16(d, 0x8000);  // built-in style on XF 0
  AppendU8(d, 0);
  AppendU8(d, 0xFF);
  return d;
}

std::vector<std::uint8_t> BoundSheet(int sheet, std::uint32_t offset) {
  std::vector<std::uint8_t> d;
  // Must stay the first field, as SetSheetOffset overwrites the first four data bytes.
  AppendU32(d, offset);
  AppendU8(d, 0);  // visible
  AppendU8(d, 0);  // worksheet
  const std::string name = "Sheet" + FormatInt(sheet + 1);
  // The name is plain ASCII, so each char widens to one UTF-16 unit; sheet 0 becomes "Sheet1".
  CBiffString(std::u16string(name.begin(), name.end()), true, true).AppendTo(d);
  return d;
}

}  // namespace

CWorkbookGlobals::CWorkbookGlobals() : m_eof(kBiffEofId) {}

void CWorkbookGlobals::Build(int sheetCount) {
  m_head.clear();
  m_head.push_back(MakeBofRecord(kBofWorkbookGlobals));
  m_head.emplace_back(kWindow1Id, Window1());
  for (int i = 0; i < kFontCount; ++i) m_head.emplace_back(kFontId, Font());
  for (int i = 0; i < kXfCount; ++i) m_head.emplace_back(kXfId, Xf());
  for (int i = 0; i < kStyleCount; ++i) m_head.emplace_back(kStyleId, Style());
  m_boundSheets.clear();
  for (int i = 0; i < sheetCount; ++i) m_boundSheets.emplace_back(kBoundSheetId, BoundSheet(i, 0));
  m_sst.Clear();
  // Makes Size valid for the empty table; after any Add another Layout is needed.
  m_sst.Layout();
}

void CWorkbookGlobals::SetSheetOffset(int sheet, std::uint32_t offset) {
  // A sheet number without a BOUNDSHEET is ignored.
  if (sheet < 0 || static_cast<std::size_t>(sheet) >= m_boundSheets.size()) return;
  PutU32(m_boundSheets[sheet].Data().data(), offset);
}

// The strings' share is the size stored by the last Layout. A buffer made from a stale size would
// not fit what Write puts out.
std::size_t CWorkbookGlobals::Size() const {
  std::size_t size = 0;
  for (const CBiffRecord& r : m_head) size += r.RecordSize();
  for (const CBiffRecord& r : m_boundSheets) size += r.RecordSize();
  return size + m_sst.RecordSize() + m_eof.RecordSize();
}

// Writes Size() bytes without a bounds check, in the order the records have in the stream.
std::size_t CWorkbookGlobals::Write(std::uint8_t* out) const {
  std::uint8_t* p = out;
  for (const CBiffRecord& r : m_head) p += r.Write(p);
  for (const CBiffRecord& r : m_boundSheets) p += r.Write(p);
  p += m_sst.Write(p);
  p += m_eof.Write(p);
  return static_cast<std::size_t>(p - out);
}

}  // namespace kestrova
