/*
 * Writes a list of track ids to ini text and reads it back, with the stored count deciding how
 * many keys are read.
 */
#include "core/model/track_id_list_text.h"

#include <string>

#include "core/platform/number_text.h"

namespace kestrova {

namespace {

constexpr const char* kSection = "TrackRecord";
// "Key<i>=<id>" and a line end: no listed id takes fewer bytes.
constexpr std::size_t kMinKeyBytes = 7;

std::string KeyName(int i) { return "Key" + FormatInt(i); }

}  // namespace

bool WriteTrackIdList(const std::vector<int>& ids, CIniFile& ini) {
  if (ids.empty()) return true;
  bool ok = ini.WriteInt(kSection, "Number", static_cast<int>(ids.size()));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // The write stands before "&& ok" so that one failed key does not keep the later ones from
    // being written.
    ok = ini.WriteInt(kSection, KeyName(static_cast<int>(i)), ids[i]) && ok;
  }
  return ok;
}

bool ReadTrackIdList(const CIniFile& ini, std::vector<int>& ids) {
  ids.clear();
  const int number = ini.GetInt(kSection, "Number", 0);
  if (number < 1) return true;
  // Checked before the reserve, so a damaged count cannot ask for huge memory: 70 bytes of text
  // allow at most 10 ids.
  if (static_cast<std::size_t>(number) > ini.GetText().size() / kMinKeyBytes) return false;
  ids.reserve(static_cast<std::size_t>(number));
  for (int i = 0; i < number; ++i) ids.push_back(ini.GetInt(kSection, KeyName(i), 0));
  return true;
}

}  // namespace kestrova
