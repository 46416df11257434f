// The metric records of one track as its TrackAnalyze rows hold them: the
// whole arena first, then one record per zone in zone order. Zones may share
// a name (subdivision cells), so a record is found by its name and its place
// among the records of that name.
#pragma once

#include <vector>

#include "core/model/zone_metrics.h"

namespace kestrova {

struct TrackMetrics {
  ZoneMetrics Arena;
  std::vector<ZoneMetrics> Zones;
};

}  // namespace kestrova
