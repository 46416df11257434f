/*
 * Copies a platform's stored detection settings into the detector, keeping no state of its own.
 * PushAll runs the sequence, and the other functions can be called alone for one part. The outline
 * and mask functions either set or clear, so masks from an earlier call do not stay behind.
 */
#include "pages/workbench/detector_settings.h"

#include <vector>

#include "core/model/platform_setting.h"
#include "pages/workbench/detector.h"

namespace kestrova {

void CDetectorSettings::PushAll(const CPlatformSetting& platform, IDetector& detector) {
  detector.SetVideoSize(platform.VideoWidth, platform.VideoHeight);
  PushMethod(platform, detector);
  detector.SetBinaryMinThresh(platform.LowThreshold);
  detector.SetBinaryMaxThresh(platform.HighThreshold);
  detector.SetDetectPosition(platform.TrackPosition);
  detector.SetMouseSize(platform.MouseWidthMin, platform.MouseWidthMax, platform.MouseHeightMin,
                        platform.MouseHeightMax);
  detector.SetDilateErosionParam(platform.DilateErosionMode, platform.DilatePixel,
                                 platform.ErosionPixel);
  PushInterestZones(platform, detector);
  PushHiddenZones(platform, detector);
}

void CDetectorSettings::PushMethod(const CPlatformSetting& platform, IDetector& detector) {
  const int method = platform.Arithmetic;
  // An unknown method leaves the detector as it was; -1 sends nothing at all.
  if (method < 0 || method > 2) return;
  detector.SetDetectMethod(method);
  if (method == 0) return;
  // The result is not needed here: the contrast and weight go out even when no background is
  // stored.
  PushBackground(platform, detector);
  detector.SetMouseContrast(platform.MouseContrast);
  if (method == 2) detector.SetCurrentImageWeight(platform.CurrentFrameWeight);
}

bool CDetectorSettings::PushBackground(const CPlatformSetting& platform, IDetector& detector) {
  // GetBackground refuses a picture whose length no longer fits the frame size.
  const std::uint8_t* data = nullptr;
  int length = 0;
  if (!platform.GetBackground(data, length)) return false;
  return detector.ResampleBackground(reinterpret_cast<const char*>(data), length);
}

void CDetectorSettings::PushOutline(const CPlatformSetting& platform, IDetector& detector) {
  CShapeRef outline = platform.GetOutline();
  if (outline)
    detector.SetDetectContour(outline->GetScanLines());
  else
    detector.ClearDetectZone();
}

void CDetectorSettings::PushInterestZones(const CPlatformSetting& platform, IDetector& detector) {
  // The pointers outlive the local zone below, so the platform must keep its shapes alive until
  // the detector call has been made.
  std::vector<const ScanLineMap*> masks;
  for (int i = 0; i < platform.GetInterestZoneCount(); ++i) {
    CShapeRef zone;
    // Zones that give no shape are left out, so positions in masks need not match zone numbers:
    // with zone 1 of three empty, zone 2 moves to position 1.
    if (platform.GetInterestZone(i, zone) && zone) masks.push_back(&zone->GetScanLines());
  }
  if (masks.empty())
    detector.ClearInterestZone();
  else
    detector.SetInterestZone(masks.data(), static_cast<int>(masks.size()));
}

void CDetectorSettings::PushHiddenZones(const CPlatformSetting& platform, IDetector& detector) {
  std::vector<const ScanLineMap*> masks;
  for (int i = 0; i < platform.GetHiddenZoneCount(); ++i) {
    CShapeRef zone;
    if (platform.GetHiddenZone(i, zone) && zone) masks.push_back(&zone->GetScanLines());
  }
  if (masks.empty())
    detector.ClearHiddenZone();
  else
    detector.SetHiddenZone(masks.data(), static_cast<int>(masks.size()));
}

}  // namespace kestrova
