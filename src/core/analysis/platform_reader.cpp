/*
 * Translates a platform's settings into the plain values and zone lists that the analyzers work
 * with. FromPlatform accepts a null platform and then returns the defaults; the other functions
 * take a reference, so their callers test for null first. Zone lists keep the platform's order and
 * may contain empty references, which callers have to skip.
 */
#include "core/analysis/platform_reader.h"

#include <cmath>

#include "core/analysis/analysis_parameters.h"
#include "core/model/platform_setting.h"

namespace kestrova {

AnalysisParameters AnalysisParameters::FromPlatform(const CPlatformSetting* platform) {
  AnalysisParameters p;
  if (platform == nullptr) return p;
  const float mmPerPixel = platform->GetMmPerPixel();
  // A scale that is zero, negative, infinite or NaN is ignored and the default stays, because the
  // next conversion divides by it.
  if (std::isfinite(mmPerPixel) && mmPerPixel > 0.0f) p.mmPerPixel = mmPerPixel;
  p.overlapRate = platform->OverlappingAreaRate;
  // Turns a speed in mm/s into pixels per quarter second: 20 mm/s is 5 mm, which at 0.5 mm per
  // pixel is 10 px.
  p.immobilityThreshold = platform->MobilityThreshold * 0.25f / p.mmPerPixel;
  p.struggleUsage = platform->StruggleUsage == 1;
  if (p.struggleUsage) p.struggleThreshold = platform->StruggleThresh;
  p.trackPosition = platform->TrackPosition;
  return p;
}

bool HasTrigger(const CPlatformSetting& platform) { return platform.GetTrigger() != nullptr; }

// Leaves out untouched when it returns false.
bool ReadTrigger(const CPlatformSetting& platform, TriggerSetting& out) {
  const CEventOption* trigger = platform.GetTrigger();
  if (trigger == nullptr) return false;
  const std::string& name = trigger->GetRelativeZone();
  CShapeRef zone;
  // The search stops at the first match, so an interest zone wins over a priority or general zone
  // of the same name.
  if (!platform.FindInterestZone(name, zone) && !platform.FindPriorityZone(name, zone) &&
      !platform.FindGeneralZone(name, zone)) {
    zone = platform.GetOutline();
  }
  out.zone = zone;
  out.stayTime = trigger->GetContinuesTimeThresh();
  out.trackPosition = platform.TrackPosition;
  out.overlapRate = platform.OverlappingAreaRate;
  return true;
}

CShapeRef OutlineOf(const CPlatformSetting& platform) { return platform.GetOutline(); }

std::string OutlineNameOf(const CPlatformSetting& platform) {
  const CShapeRef outline = platform.GetOutline();
  return outline ? outline->GetName() : std::string();
}

std::vector<CShapeRef> PriorityZonesOf(const CPlatformSetting& platform) {
  std::vector<CShapeRef> zones;
  CShapeRef zone;
  std::string name;
  // The getter's false result ends the loop, so no separate count is needed.
  for (int i = 0; platform.GetPriorityZone(i, zone, name); ++i) zones.push_back(zone);
  return zones;
}

std::vector<CShapeRef> GeneralZonesOf(const CPlatformSetting& platform) {
  std::vector<CShapeRef> zones;
  CShapeRef zone;
  std::string name;
  for (int i = 0; platform.GetGeneralZone(i, zone, name); ++i) zones.push_back(zone);
  return zones;
}

std::vector<CShapeRef> InterestZonesOf(const CPlatformSetting& platform) {
  std::vector<CShapeRef> zones;
  CShapeRef zone;
  for (int i = 0; platform.GetInterestZone(i, zone); ++i) zones.push_back(zone);
  return zones;
}

int HiddenZoneCountOf(const CPlatformSetting& platform) { return platform.GetHiddenZoneCount(); }

std::vector<SegmentWindow> SegmentsOf(const CPlatformSetting& platform) {
  std::vector<SegmentWindow> segments;
  for (const TimeSegment& s : platform.GetTimeSegments())
    segments.push_back({s.name, s.start, s.end});
  return segments;
}

}  // namespace kestrova
