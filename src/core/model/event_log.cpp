/*
 * Keeps a track's manual events in one growing array, answers counts and duration sums over a time
 * window, and converts the array to and from INI text. Entries come in through Add both when
 * recorded and when read back, so loaded ones get the same name cut and point-event duration. The
 * two text functions wrap WriteIni and ReadIni around an in-memory CIniFile. Only the first
 * m_count slots are live: clearing resets the count alone and keeps the array and its capacity.
 */
#include "core/model/event_log.h"

#include <algorithm>
#include <cstring>

#include "core/model/event_key_table.h"
#include "core/model/platform_setting.h"
#include "core/platform/number_text.h"
#include "core/platform/text_codec.h"

namespace kestrova {

namespace {

constexpr const char* kCountSection = "EventNum";

// Numbered from 0, so the third entry sits in "Event2"; writer and reader both take the name from
// here and must keep agreeing.
std::string SectionName(int i) { return "Event" + FormatInt(i); }

}  // namespace

CEventLog::CEventLog() : m_entries(std::make_unique<Entry[]>(kInitialCapacity)) {}

CEventLog::~CEventLog() = default;

// Doubles the room, 1000 to 2000 to 4000. The new array is filled before it replaces the old one,
// so an exception from allocating or copying leaves the log as it was.
void CEventLog::Grow() {
  int capacity = m_capacity * 2;
  auto entries = std::make_unique<Entry[]>(static_cast<std::size_t>(capacity));
  std::copy(m_entries.get(), m_entries.get() + m_count, entries.get());
  m_entries = std::move(entries);
  m_capacity = capacity;
}

void CEventLog::Add(int type, std::string_view name, float start, float duration) {
  if (m_count == m_capacity) Grow();
  Entry& e = m_entries[static_cast<std::size_t>(m_count)];
  e = Entry();
  e.type = type;
  e.name = CutToGbkBytes(name, kNameSize - 1);
  e.start = start;
  e.duration = type == kPointEvent ? -1.0f : duration;
  // Raised last: if cutting or storing the name throws, the half-filled slot stays outside the
  // log.
  ++m_count;
}

bool CEventLog::GetEntry(int i, int& type, std::string& name, float& start, float& duration) const {
  if (i < 0 || i >= m_count) return false;
  const Entry& e = m_entries[static_cast<std::size_t>(i)];
  type = e.type;
  name = e.name;
  start = e.start;
  duration = e.type == kPointEvent ? -1.0f : e.duration;
  return true;
}

// Both bounds are exclusive: with 10 to 20, events starting at 10.0 or 20.0 are left out and one
// at 10.5 counts.
int CEventLog::CountByName(std::string_view name, int from, int to) const {
  float lo = static_cast<float>(from);
  float hi = static_cast<float>(to);
  int n = 0;
  for (int i = 0; i < m_count; ++i) {
    const Entry& e = m_entries[static_cast<std::size_t>(i)];
    if (name == e.name && e.start > lo && e.start < hi) ++n;
  }
  return n;
}

std::vector<float> CEventLog::SumDurationsByKey(const CPlatformSetting& platform, int from,
                                                int to) const {
  return SumDurationsByKey(platform.GetEventKeys(), from, to);
}

// Result k belongs to name k of GetEnabledNames, and a key without events keeps 0. Only the start
// decides membership, and the duration is added whole: for 0 to 60, an event starting at 50 and
// lasting 30 adds 30, not 10.
std::vector<float> CEventLog::SumDurationsByKey(const CEventKeyTable& keys, int from,
                                                int to) const {
  float lo = static_cast<float>(from);
  float hi = static_cast<float>(to);
  std::vector<std::string> names = keys.GetEnabledNames();
  std::vector<float> sums(names.size(), 0.0f);
  for (std::size_t k = 0; k < names.size(); ++k) {
    for (int i = 0; i < m_count; ++i) {
      const Entry& e = m_entries[static_cast<std::size_t>(i)];
      if (e.type == kDurationEvent && names[k] == e.name && e.start > lo && e.start < hi) {
        sums[k] += e.duration;
      }
    }
  }
  return sums;
}

bool CEventLog::WriteIni(CIniFile& ini) const {
  if (m_count == 0) return true;
  bool ok = ini.WriteInt(kCountSection, "Title", m_count);
  for (int i = 0; i < m_count; ++i) {
    const Entry& e = m_entries[static_cast<std::size_t>(i)];
    std::string section = SectionName(i);
    // The write stands before "&& ok" so that an earlier failure does not short-circuit it; the
    // remaining fields are still written and the failure is still reported.
    ok = ini.WriteInt(section, "EventType", e.type) && ok;
    ok = ini.WriteString(section, "Name", e.name) && ok;
    ok = ini.WriteFloat(section, "Start", e.start) && ok;
    ok = ini.WriteFloat(section, "Duration", e.type == kPointEvent ? -1.0f : e.duration) && ok;
  }
  return ok;
}

bool CEventLog::ReadIni(const CIniFile& ini) {
  Clear();
  // A text without the count reads as 0 and loads as an empty log. A count of 3 needs at least
  // four sections, the count's own and three entries.
  int count = ini.GetInt(kCountSection, "Title", 0);
  // Every stored entry has a section of its own besides the count's: a larger
  // count is damage, and trusting it would loop and allocate without bound.
  if (count < 0 || (count > 0 && count > ini.GetSectionCount() - 1)) return false;
  for (int i = 0; i < count; ++i) {
    std::string section = SectionName(i);
    // A missing section or key does not stop the load: the defaults give a duration event with an
    // empty name, start 0 and length 0.
    Add(ini.GetInt(section, "EventType", 0), ini.GetString(section, "Name", ""),
        ini.GetFloat(section, "Start", 0.0f), ini.GetFloat(section, "Duration", 0.0f));
  }
  return true;
}

std::optional<std::string> CEventLog::ToIniText() const {
  CIniFile ini;
  // One refused name, such as one holding a line break, discards the whole text instead of
  // returning a partial log.
  if (!WriteIni(ini)) return std::nullopt;
  return ini.GetText();
}

bool CEventLog::FromIniText(std::string_view text) {
  if (text.empty()) {
    Clear();
    return true;
  }
  return ReadIni(CIniFile::FromText(text));
}

}  // namespace kestrova
