/*
 * Measures how an animal behaves towards one zone, from samples fed to Update in time order. Every
 * sample updates the distances, the occupation time, the time spent moving towards the zone and
 * one of two contact counters: the head's when the track position is 1, otherwise the body's.
 * Pixel inside tests and area coverage come from the zone cache. GetResults scales distances to
 * millimetres, RestoreResults reverses that for stored values, and FinishLatencies fills in
 * latencies that no contact has set.
 */
#include "analysis/interest_area_analyzer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrova {

namespace {

constexpr double kTowardsAngle = 1.0471975333333334;  // 60 degrees
constexpr float kAwayTime = 2.0f;

float Distance(int x1, int y1, int x2, int y2) {
  const double dx = static_cast<double>(x1) - x2;
  const double dy = static_cast<double>(y1) - y2;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

CInterestAreaAnalyzer::CInterestAreaAnalyzer(CShapeRef zone, float mmPerPixel, int trackPosition)
    : m_fMmPerPixel(mmPerPixel), m_nTrackPosition(trackPosition) {
  if (zone) {
    m_strName = zone->GetName();
    // A zone without pixels has no centroid: its distances and the moving-
    // towards time are then not measured, rather than measured to (0, 0).
    m_bHasCentroid = zone->GetCentroid(m_nCentroidX, m_nCentroidY);
  }
  // The name and centroid are read first, because the zone reference is moved away here.
  m_zone = CZonePointCache(std::move(zone));
  Reset();
}

void CInterestAreaAnalyzer::Reset() {
  m_nCount = 0;
  m_fMovingTowordsTime = 0.0f;
  // Starts at kNoDistance so that the first measured distance can replace it through min.
  m_fMinDistance = kNoDistance;
  m_fMaxDistance = 0.0f;
  m_fSumDistance = 0.0f;
  m_fTouchThreshold = 0.1f;
  m_fPrevTime = 0.0f;
  m_fPrevRatio = 0.0f;
  m_fOccupyDuration = 0.0f;
  m_bHeadInside = false;
  m_fHeadLeaveTime = m_fHeadTimeOut = m_fHeadStart = m_fHeadTouchDuration = 0.0f;
  m_bHeadAway = true;
  m_nHeadTouchTimes = 0;
  // -1 marks a latency not yet known; the contact code and FinishLatencies both test for exactly
  // this value.
  m_fHeadLatency = -1.0f;
  m_fLastContactStart = m_fLastContactDuration = 0.0f;
  m_fLeaveTime = m_fTimeOut = m_fStart = m_fTouchDuration = 0.0f;
  m_bAway = true;
  m_nTouchTimes = 0;
  m_fLatency = -1.0f;
}

// Takes one sample and returns kHeadContact or kBodyContact on the call that completes a contact,
// otherwise kNothing. The time t must not run backwards, since durations are sums of differences
// between samples.
int CInterestAreaAnalyzer::Update(int centreX, int centreY, int headX, int headY, int left, int top,
                                  int right, int bottom, int area, float t) {
  const float r = m_zone.Coverage(left, top, right, bottom, area);
  const bool threePoint = m_nTrackPosition == 1;
  const int px = threePoint ? headX : centreX;
  const int py = threePoint ? headY : centreY;
  int result = kNothing;

  // Reset does not touch the reference point; the first sample sets it, also after RestoreResults,
  // which puts the count back to 0.
  if (m_nCount == 0) {
    m_nRefX = px;
    m_nRefY = py;
    m_fRefTime = t;
  }

  // The interval since the last sample counts as occupied when the zone was almost fully covered
  // at its start and is still touched at its end.
  if (r != 0.0f && m_fPrevRatio > 0.99f) m_fOccupyDuration += t - m_fPrevTime;

  if (t - m_fRefTime > 1.0f) {
    // Movement is judged over steps longer than 1.0 in time, and shifts of up to 10 pixels are
    // ignored as standing still. From (0, 0) to (20, 20) with the centroid at (100, 0) the angle
    // is 45 degrees, below the limit, so the whole step is added.
    if (m_bHasCentroid && Distance(m_nRefX, m_nRefY, px, py) > 10.0f) {
      const double ux = static_cast<double>(m_nCentroidX) - m_nRefX;
      const double uy = static_cast<double>(m_nCentroidY) - m_nRefY;
      const double vx = static_cast<double>(px) - m_nRefX;
      const double vy = static_cast<double>(py) - m_nRefY;
      const double norm = std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy);
      // The product is 0 when the reference point lies on the centroid, where no direction exists.
      if (norm > 0.0) {
        // Rounding can push the cosine just past 1, for which acos would give NaN.
        const double angle = std::acos(std::clamp((ux * vx + uy * vy) / norm, -1.0, 1.0));
        if (angle < kTowardsAngle) m_fMovingTowordsTime += t - m_fRefTime;
      }
    }
    m_nRefX = px;
    m_nRefY = py;
    m_fRefTime = t;
  }

  float d = 0.0f;
  if (m_bHasCentroid) {
    // The distance is taken from the body centre even when the head drives the contacts.
    d = Distance(centreX, centreY, m_nCentroidX, m_nCentroidY);
    m_fMaxDistance = std::max(m_fMaxDistance, d);
    m_fMinDistance = std::min(m_fMinDistance, d);
  }

  // A contact ends only after more than kAwayTime outside. Enter at 5, leave at 8, with samples
  // every 0.5: the time-out reaches 2.0 at 10 and 2.5 at 10.5, where the contact is counted with
  // start 5 and duration 3. Coming back earlier keeps the old start, so both stays form one
  // contact.
  if (threePoint) {
    const bool h = m_zone.Contains(headX, headY);
    if (h && !m_bHeadInside) {
      if (m_bHeadAway) m_fHeadStart = t;
    } else if (!h && m_bHeadInside) {
      m_bHeadAway = false;
      m_fHeadLeaveTime = t;
      m_fHeadTimeOut = 0.0f;
    } else if (!h && !m_bHeadAway) {
      m_fHeadTimeOut += t - m_fPrevTime;
      if (m_fHeadTimeOut > kAwayTime) {
        m_bHeadAway = true;
        if (m_nHeadTouchTimes == 0 && m_fHeadLatency == -1.0f) m_fHeadLatency = m_fHeadStart;
        ++m_nHeadTouchTimes;
        m_fLastContactStart = m_fHeadStart;
        m_fLastContactDuration = m_fHeadLeaveTime - m_fHeadStart;
        m_fHeadTouchDuration += m_fLastContactDuration;
        result = kHeadContact;
      }
    }
    m_bHeadInside = h;
  } else {
    // The body has no single point to test, so it is inside when its coverage exceeds the
    // threshold of 0.1.
    const bool inside = r > m_fTouchThreshold;
    const bool wasInside = m_fPrevRatio > m_fTouchThreshold;
    if (inside && !wasInside) {
      if (m_bAway) m_fStart = t;
    } else if (!inside && wasInside) {
      m_bAway = false;
      m_fLeaveTime = t;
      m_fTimeOut = 0.0f;
    } else if (!inside && !m_bAway) {
      m_fTimeOut += t - m_fPrevTime;
      if (m_fTimeOut > kAwayTime) {
        m_bAway = true;
        if (m_nTouchTimes == 0 && m_fLatency == -1.0f) m_fLatency = m_fStart;
        ++m_nTouchTimes;
        m_fLastContactStart = m_fStart;
        m_fLastContactDuration = m_fLeaveTime - m_fStart;
        m_fTouchDuration += m_fLastContactDuration;
        result = kBodyContact;
      }
    }
  }

  ++m_nCount;
  m_fSumDistance += d;
  m_fPrevRatio = r;
  m_fPrevTime = t;
  return result;
}

InterestAreaResults CInterestAreaAnalyzer::GetResults() const {
  InterestAreaResults out;
  out.MovingTowordsTime = m_fMovingTowordsTime;
  out.TouchTimes = m_nTouchTimes;
  out.Latency = m_fLatency;
  out.TouchDuration = m_fTouchDuration;
  out.MaxDistance = m_fMaxDistance * m_fMmPerPixel;
  // A zone that never saw a sample has no smallest distance: 0, not the
  // start value scaled to millimetres.
  out.MinDistance = m_fMinDistance >= kNoDistance ? 0.0f : m_fMinDistance * m_fMmPerPixel;
  // With no samples the sum is returned unscaled, which is how RestoreResults hands back a stored
  // average.
  out.AverageDistance = m_nCount != 0
                            ? m_fSumDistance * m_fMmPerPixel / static_cast<float>(m_nCount)
                            : m_fSumDistance;
  out.OccupyDuration = m_fOccupyDuration;
  out.HeadTouchTimes = m_nHeadTouchTimes;
  out.HeadTouchDuration = m_fHeadTouchDuration;
  out.HeadLatency = m_fHeadLatency;
  return out;
}

void CInterestAreaAnalyzer::RestoreResults(const InterestAreaResults& stored) {
  // Avoids a division by zero when no scale is set.
  const float scale = m_fMmPerPixel != 0.0f ? m_fMmPerPixel : 1.0f;
  m_fMovingTowordsTime = stored.MovingTowordsTime;
  m_nTouchTimes = stored.TouchTimes;
  m_fLatency = stored.Latency;
  m_fTouchDuration = stored.TouchDuration;
  m_fMaxDistance = stored.MaxDistance / scale;
  m_fMinDistance = stored.MinDistance / scale;
  // The stored average is already in millimetres; together with a count of 0 it passes through
  // GetResults unchanged.
  m_fSumDistance = stored.AverageDistance;
  m_nCount = 0;
  m_fOccupyDuration = stored.OccupyDuration;
  m_nHeadTouchTimes = stored.HeadTouchTimes;
  m_fHeadTouchDuration = stored.HeadTouchDuration;
  m_fHeadLatency = stored.HeadLatency;
}

// An animal that never completed a contact gets the full test duration as its latency. Values
// already set are kept, so a second call changes nothing.
void CInterestAreaAnalyzer::FinishLatencies(float testDuration) {
  if (m_fLatency == -1.0f) m_fLatency = testDuration;
  if (m_fHeadLatency == -1.0f) m_fHeadLatency = testDuration;
}

}  // namespace kestrova
