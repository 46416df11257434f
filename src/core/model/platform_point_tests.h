// Point tests on a platform, used by the track picture and the test loop.
// Each answers false when there is no platform.
#pragma once

namespace kestrova {

class CPlatformSetting;

// Any interest zone accepts the point (zones in list order, first hit wins).
bool IsInInterestZone(const CPlatformSetting* platform, int x, int y);
// Any hidden zone accepts the point.
bool IsInHiddenZone(const CPlatformSetting* platform, int x, int y);
// The platform has an outline and the point is not in it.
bool IsOutsideOutline(const CPlatformSetting* platform, int x, int y);

}  // namespace kestrova
