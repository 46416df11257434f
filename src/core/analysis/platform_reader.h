// What the metric engines read from a platform, in one place.
#pragma once

#include <string>
#include <vector>

#include "core/model/shape.h"

namespace kestrova {

class CPlatformSetting;

struct TriggerSetting {
  CShapeRef zone;  // the related zone, or the outline when none has its name
  int stayTime = 0;
  int trackPosition = 0;
  float overlapRate = 0.8f;
};

struct SegmentWindow {
  std::string name;
  int start = 0;
  int end = 0;
};

bool HasTrigger(const CPlatformSetting& platform);
// False when the platform has no trigger.
bool ReadTrigger(const CPlatformSetting& platform, TriggerSetting& out);

CShapeRef OutlineOf(const CPlatformSetting& platform);
std::string OutlineNameOf(const CPlatformSetting& platform);
std::vector<CShapeRef> PriorityZonesOf(const CPlatformSetting& platform);
std::vector<CShapeRef> GeneralZonesOf(const CPlatformSetting& platform);
std::vector<CShapeRef> InterestZonesOf(const CPlatformSetting& platform);
int HiddenZoneCountOf(const CPlatformSetting& platform);
std::vector<SegmentWindow> SegmentsOf(const CPlatformSetting& platform);

}  // namespace kestrova
