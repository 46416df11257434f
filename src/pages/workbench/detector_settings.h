// Pushes a platform's detection settings and zone masks into the detector, in
// the order the detector expects them: size first (a size change drops its
// background), then the method and what the method depends on, thresholds,
// position, size limits, clean-up and the masks.
#pragma once

namespace kestrova {

class CPlatformSetting;
class IDetector;

class CDetectorSettings {
 public:
  // Every setting, then the interest and hidden masks (not the outline, which
  // goes with the zones).
  static void PushAll(const CPlatformSetting& platform, IDetector& detector);
  // The method and the settings that depend on it: the background and contrast
  // for methods 1 and 2, the image weight for 2. Nothing for another value.
  static void PushMethod(const CPlatformSetting& platform, IDetector& detector);
  // The stored background, when it fits the platform's frame size.
  static bool PushBackground(const CPlatformSetting& platform, IDetector& detector);
  static void PushOutline(const CPlatformSetting& platform, IDetector& detector);
  static void PushInterestZones(const CPlatformSetting& platform, IDetector& detector);
  static void PushHiddenZones(const CPlatformSetting& platform, IDetector& detector);
};

}  // namespace kestrova
