// CEventOptionChecker: the platform's trigger. It fires once the animal has
// stayed validly in the related zone (head inside with three-point tracking,
// and the box covered more than the overlap rate) for the stay time; the
// first firing time is the trigger latency stored with the track.
#pragma once

#include "core/analysis/zone_point_cache.h"
#include "core/model/shape.h"

namespace kestrova {

class CPlatformSetting;

class CEventOptionChecker {
 public:
  CEventOptionChecker() = default;

  // Takes the platform's trigger: the zone named by it among the interest,
  // then priority, then general zones, else the outline. Without a platform
  // or trigger the checker watches nothing and never fires.
  void Bind(const CPlatformSetting* platform);
  // Binds a zone directly (what Bind does once the zone is found).
  void Bind(CShapeRef zone, float stayTime, int trackPosition, float overlapRate);

  // True when the trigger fires on this sample. The centre is not used.
  bool Evaluate(int centreX, int centreY, int headX, int headY, int left, int top, int right,
                int bottom, int area, float time);

  float GetFirstFiringTime() const { return m_fFirstTime; }
  void SetFirstFiringTime(float time) { m_fFirstTime = time; }
  float GetHeldTime() const { return m_fHeldTime; }
  const CShapeRef& GetZone() const { return m_zone.GetZone(); }

 private:
  CZonePointCache m_zone;
  float m_fFirstTime = -1.0f;
  float m_fStayTime = 0.0f;
  int m_nTrackPosition = 0;
  float m_fOverlapRate = 0.8f;
  bool m_bInCondition = false;
  float m_fPrevTime = 0.0f;
  float m_fHeldTime = 0.0f;
  float m_fStayStart = 0.0f;
};

}  // namespace kestrova
