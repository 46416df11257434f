// The platform settings the metric engines work with, read once per build.
#pragma once

namespace kestrova {

class CPlatformSetting;

struct AnalysisParameters {
  float mmPerPixel = 1.0f;
  float overlapRate = 0.8f;
  // Pixels the immobility speed covers in a quarter second.
  float immobilityThreshold = 0.0f;
  bool struggleUsage = false;
  float struggleThreshold = 0.0f;
  int trackPosition = 0;  // 1 three-point tracking

  // A ruler of zero length (or any unusable scale) keeps 1 mm per pixel, so
  // no metric becomes infinite.
  static AnalysisParameters FromPlatform(const CPlatformSetting* platform);
};

}  // namespace kestrova
