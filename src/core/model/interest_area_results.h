// The stored results of one interest zone over a track: what one row of table
// InterestAreaAnalyze holds. Distances are in millimetres.
#pragma once

#include <string>

namespace kestrova {

// The eleven results of one interest zone, distances in millimetres.
struct InterestAreaResults {
  float MovingTowordsTime = 0.0f;
  int TouchTimes = 0;
  float Latency = -1.0f;
  float TouchDuration = 0.0f;
  float MaxDistance = 0.0f;
  float MinDistance = 0.0f;
  float AverageDistance = 0.0f;
  float OccupyDuration = 0.0f;
  int HeadTouchTimes = 0;
  float HeadTouchDuration = 0.0f;
  float HeadLatency = -1.0f;
};

// A row as it is written: the zone's name with its results.
struct InterestAreaRecord {
  std::string AreaName;
  InterestAreaResults Results;
};

}  // namespace kestrova
