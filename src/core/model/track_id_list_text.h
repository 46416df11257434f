// The stored list of an experiment's track ids (the bytes of the
// TrackRecordResult column): section "TrackRecord", "Number" and then
// "Key0", "Key1", ... in the order the tracks were stored.
#pragma once

#include <vector>

#include "core/model/ini_file.h"

namespace kestrova {

// An empty list writes nothing (an empty text). False when a key could not be
// written.
bool WriteTrackIdList(const std::vector<int>& ids, CIniFile& ini);

// The listed ids; an empty text or "Number" below 1 gives none. A "Number"
// larger than the text could hold is damage: false, ids empty. A missing key
// reads as 0, which names no track.
bool ReadTrackIdList(const CIniFile& ini, std::vector<int>& ids);

}  // namespace kestrova
