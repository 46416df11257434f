/*
 * Walks a platform's zones by index and asks each one's PtInZone about the point, stopping at the
 * first that accepts it.
 */
#include "core/model/platform_point_tests.h"

#include "core/model/platform_setting.h"

namespace kestrova {

bool IsInInterestZone(const CPlatformSetting* platform, int x, int y) {
  if (platform == nullptr) return false;
  CShapeRef zone;
  // The getter's false marks the end of the list; an empty handle inside it still returns true and
  // is skipped below.
  for (int i = 0; platform->GetInterestZone(i, zone); ++i) {
    if (zone && zone->PtInZone(x, y)) return true;
  }
  return false;
}

bool IsInHiddenZone(const CPlatformSetting* platform, int x, int y) {
  if (platform == nullptr) return false;
  CShapeRef zone;
  for (int i = 0; platform->GetHiddenZone(i, zone); ++i) {
    if (zone && zone->PtInZone(x, y)) return true;
  }
  return false;
}

bool IsOutsideOutline(const CPlatformSetting* platform, int x, int y) {
  if (platform == nullptr) return false;
  const CShapeRef outline = platform->GetOutline();
  return outline && !outline->PtInZone(x, y);
}

}  // namespace kestrova
