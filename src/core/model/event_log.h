// The manual events of one track: point events (one moment) and duration
// events (a start and a length), in the order they were recorded. It travels
// with the track as an INI text ("EventNum"/"Title", then "Event<i>").
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/ini_file.h"

namespace kestrova {

class CEventKeyTable;
class CPlatformSetting;

class CEventLog {
 public:
  static constexpr int kInitialCapacity = 1000;
  static constexpr std::size_t kNameSize = 52;  // a name holds at most 51 bytes
  enum : int { kDurationEvent = 0, kPointEvent = 1 };

  CEventLog();
  ~CEventLog();
  CEventLog(const CEventLog&) = delete;
  CEventLog& operator=(const CEventLog&) = delete;

  // The name is cut between characters to 51 bytes; a point event's duration
  // is -1.
  void Add(int type, std::string_view name, float start, float duration);
  void Clear() { m_count = 0; }
  int GetCount() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  // False, outputs untouched, when i is not in 0..count-1.
  bool GetEntry(int i, int& type, std::string& name, float& start, float& duration) const;

  // Entries of that name whose start lies strictly between from and to.
  int CountByName(std::string_view name, int from, int to) const;
  // Per enabled key (in key order): the summed durations of its duration
  // events starting strictly between from and to.
  std::vector<float> SumDurationsByKey(const CPlatformSetting& platform, int from, int to) const;
  std::vector<float> SumDurationsByKey(const CEventKeyTable& keys, int from, int to) const;

  // An empty log writes nothing. False when a name could not be written.
  bool WriteIni(CIniFile& ini) const;
  // Empties the log, then reads it. An empty text reads as an empty log. A
  // count that is negative or larger than the text's sections can hold is
  // refused (false, log empty).
  bool ReadIni(const CIniFile& ini);
  std::optional<std::string> ToIniText() const;
  bool FromIniText(std::string_view text);

 private:
  // The name is kept as UTF-8 text: its 51-byte limit counts GBK bytes, which
  // a fixed UTF-8 array of that size could not hold for a long Chinese name.
  struct Entry {
    int type = 0;
    std::string name;
    float start = 0.0f;
    float duration = 0.0f;
  };

  void Grow();

  int m_capacity = kInitialCapacity;
  int m_count = 0;
  std::unique_ptr<Entry[]> m_entries;
};

}  // namespace kestrova
