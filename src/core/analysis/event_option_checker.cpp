/*
 * Measures how long the animal has stayed in the trigger's zone and reports when that reaches the
 * stay time. Bind sets the zone and limits and clears the running state; Evaluate then needs
 * samples in time order, because held time is summed from the gaps between them.
 */
#include "core/analysis/event_option_checker.h"

#include <utility>

#include "core/analysis/platform_reader.h"

namespace kestrova {

void CEventOptionChecker::Bind(const CPlatformSetting* platform) {
  TriggerSetting trigger;
  if (platform == nullptr || !ReadTrigger(*platform, trigger)) {
    Bind(CShapeRef(), 0.0f, 0, 0.8f);
    return;
  }
  Bind(trigger.zone, static_cast<float>(trigger.stayTime), trigger.trackPosition,
       trigger.overlapRate);
}

void CEventOptionChecker::Bind(CShapeRef zone, float stayTime, int trackPosition,
                               float overlapRate) {
  m_zone = CZonePointCache(std::move(zone));
  m_fStayTime = stayTime;
  m_nTrackPosition = trackPosition;
  m_fOverlapRate = overlapRate;
  m_fFirstTime = -1.0f;
  m_bInCondition = false;
  m_fPrevTime = m_fHeldTime = m_fStayStart = 0.0f;
}

bool CEventOptionChecker::Evaluate(int, int, int headX, int headY, int left, int top, int right,
                                   int bottom, int area, float t) {
  if (!m_zone.GetZone()) return false;
  const bool holds = (m_nTrackPosition != 1 || m_zone.Contains(headX, headY)) &&
                     m_zone.Coverage(left, top, right, bottom, area) > m_fOverlapRate;
  bool fired = false;
  // The entering sample adds no held time. With a stay time of 1.0 and samples at 5.0, 5.5 and
  // 6.0, the held time is 0, 0.5 and 1.0, so the third fires.
  if (holds && !m_bInCondition) {
    m_fStayStart = t;
    m_bInCondition = true;
  } else if (holds) {
    m_fHeldTime += t - m_fPrevTime;
    if (m_fHeldTime >= m_fStayTime) {
      m_fFirstTime = m_fStayStart;
      fired = true;
    }
  } else {
    // One failing sample discards the whole held time.
    m_fHeldTime = 0.0f;
    m_bInCondition = false;
  }
  m_fPrevTime = t;
  return fired;
}

}  // namespace kestrova
