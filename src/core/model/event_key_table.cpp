/*
 * Keeps one slot per letter and carries the slots to and from INI text. SetKey and GetKey go
 * through SlotOf, so both cases of a letter share a slot. ReadIni stores through SetKey, so loaded
 * texts are cut to the same limits as those set directly. ToIniText and FromIniText wrap WriteIni
 * and ReadIni in a CIniFile of their own.
 */
#include "core/model/event_key_table.h"

#include "core/platform/number_text.h"
#include "core/platform/text_codec.h"

namespace kestrova {

namespace {

std::string SectionName(int i) { return "Event" + FormatInt(i); }

}  // namespace

CEventKeyTable::CEventKeyTable() {
  for (int i = 0; i < kSlotCount; ++i)
    m_slots[static_cast<std::size_t>(i)].key = static_cast<char>('A' + i);
}

int CEventKeyTable::SlotOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a';
  return -1;
}

bool CEventKeyTable::IsKeyEnabled(char c) const {
  int slot = SlotOf(c);
  // Only the value 1 enables a key: a stored 2 is kept and written back, but counts as off.
  return slot >= 0 && m_slots[static_cast<std::size_t>(slot)].enabled == 1;
}

bool CEventKeyTable::SetKey(int enabled, char c, std::string_view name,
                            std::string_view description) {
  int slot = SlotOf(c);
  if (slot < 0) return false;
  Slot& s = m_slots[static_cast<std::size_t>(slot)];
  s.enabled = enabled;
  s.key = c;
  s.name = CutToGbkBytes(name, kNameSize - 1);
  s.description = CutToGbkBytes(description, kDescriptionSize - 1);
  return true;
}

bool CEventKeyTable::GetKey(char c, int& enabled, std::string& name,
                            std::string& description) const {
  int slot = SlotOf(c);
  if (slot < 0) return false;
  const Slot& s = m_slots[static_cast<std::size_t>(slot)];
  enabled = s.enabled;
  name = s.name;
  description = s.description;
  return true;
}

std::vector<std::string> CEventKeyTable::GetEnabledNames() const {
  std::vector<std::string> names;
  for (const Slot& s : m_slots) {
    if (s.enabled == 1) names.push_back(s.name);
  }
  return names;
}

bool CEventKeyTable::WriteIni(CIniFile& ini) const {
  bool ok = true;
  for (int i = 0; i < kSlotCount; ++i) {
    const Slot& s = m_slots[static_cast<std::size_t>(i)];
    std::string section = SectionName(i);
    // The write stands before && so that one failure does not skip the rest. The code comes from
    // the slot, not from the stored character, so a key set with 'a' is written as 65, the code of
    // 'A'.
    ok = ini.WriteInt(section, "Key", 'A' + i) && ok;
    ok = ini.WriteInt(section, "Check", s.enabled) && ok;
    ok = ini.WriteString(section, "Name", s.name) && ok;
    ok = ini.WriteString(section, "Discription", s.description) && ok;
  }
  return ok;
}

void CEventKeyTable::ReadIni(const CIniFile& ini) {
  for (int i = 0; i < kSlotCount; ++i) {
    std::string section = SectionName(i);
    // A section without Key, or with a code that is no letter, belongs to its
    // own letter: anything else would overwrite another slot or none at all.
    int own = 'A' + i;
    int code = ini.GetInt(section, "Key", own);
    // The range is tested before the cast, since 321 narrowed to 8 bits would become 65 and pass
    // as 'A'.
    if (code < 0 || code > 127 || SlotOf(static_cast<char>(code)) < 0) code = own;
    SetKey(ini.GetInt(section, "Check", 0), static_cast<char>(code),
           ini.GetString(section, "Name", ""), ini.GetString(section, "Discription", ""));
  }
}

std::optional<std::string> CEventKeyTable::ToIniText() const {
  CIniFile ini;
  if (!WriteIni(ini)) return std::nullopt;
  return ini.GetText();
}

void CEventKeyTable::FromIniText(std::string_view text) {
  // Reading an empty INI would go through the defaults and reset all 26 slots to off with empty
  // texts.
  if (text.empty()) return;
  ReadIni(CIniFile::FromText(text));
}

}  // namespace kestrova
