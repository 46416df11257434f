/*
 * Turns a stream of position samples into contact, distance and time figures for one zone. Update
 * compares each sample with the state left by the one before, so samples must come in time order.
 * Lengths are kept in pixels and scaled to millimetres only in GetResults, and RestoreResults
 * reverses that for stored rows. FinishLatencies belongs after the last sample.
 */
#include "core/analysis/interest_area_analyzer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrova {

namespace {

constexpr double kTowardsAngle = 1.0471975333333334;  // 60 degrees
constexpr float kAwayTime = 2.0f;

// Subtracting as doubles keeps far-apart coordinates from overflowing an int.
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
  // The move empties zone, so its name and centroid are read before this.
  m_zone = CZonePointCache(std::move(zone));
  Reset();
}

void CInterestAreaAnalyzer::Reset() {
  m_nCount = 0;
  m_fMovingTowordsTime = 0.0f;
  m_fMinDistance = kNoDistance;
  m_fMaxDistance = 0.0f;
  m_fSumDistance = 0.0f;
  m_fTouchThreshold = 0.1f;
  m_fPrevTime = 0.0f;
  m_fPrevRatio = 0.0f;
  m_fOccupyDuration = 0.0f;
  m_bHeadInside = false;
  m_head = ContactState();
  m_fLastContactStart = m_fLastContactDuration = 0.0f;
  m_body = ContactState();
}

// Entering at 3.0 and leaving at 5.0 with a sample every 0.5 s, TimeOut is exactly 2.0 at 7.0,
// which is not enough; at 7.5 the contact closes with duration 2.0 and start 3.0. Re-entering
// sooner finds Away still false and keeps the old Start, so both visits and the gap between them
// form one contact.
bool CInterestAreaAnalyzer::ContactState::Step(bool inside, bool wasInside, float t,
                                               float prevTime) {
  if (inside && !wasInside) {
    if (Away) Start = t;
  } else if (!inside && wasInside) {
    Away = false;
    LeaveTime = t;
    TimeOut = 0.0f;
  } else if (!inside && !Away) {
    TimeOut += t - prevTime;
    if (TimeOut > kAwayTime) {
      Away = true;
      if (Times == 0 && Latency == -1.0f) Latency = Start;
      ++Times;
      Duration += LeaveTime - Start;
      return true;
    }
  }
  return false;
}

void CInterestAreaAnalyzer::CloseContact(const ContactState& c) {
  m_fLastContactStart = c.Start;
  m_fLastContactDuration = c.LeaveTime - c.Start;
}

int CInterestAreaAnalyzer::Update(int centreX, int centreY, int headX, int headY, int left, int top,
                                  int right, int bottom, int area, float t) {
  const float r = m_zone.Coverage(left, top, right, bottom, area);
  const bool threePoint = m_nTrackPosition == 1;
  const int px = threePoint ? headX : centreX;
  const int py = threePoint ? headY : centreY;
  int result = kNothing;

  if (m_nCount == 0) {
    m_nRefX = px;
    m_nRefY = py;
    m_fRefTime = t;
  }

  // The interval is credited when the sample that began it was over 99 percent covered and the
  // present one still touches the zone.
  if (r != 0.0f && m_fPrevRatio > 0.99f) m_fOccupyDuration += t - m_fPrevTime;

  // Direction is judged over windows of more than a second, since single steps are mostly jitter.
  // A window counts whole if the point moved over 10 pixels and its heading lies within 60 degrees
  // of the line from the window's start to the centroid.
  if (t - m_fRefTime > 1.0f) {
    if (m_bHasCentroid && Distance(m_nRefX, m_nRefY, px, py) > 10.0f) {
      const double ux = static_cast<double>(m_nCentroidX) - m_nRefX;
      const double uy = static_cast<double>(m_nCentroidY) - m_nRefY;
      const double vx = static_cast<double>(px) - m_nRefX;
      const double vy = static_cast<double>(py) - m_nRefY;
      const double norm = std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy);
      // The norm is zero when the window began exactly on the centroid, where no direction exists.
      // The clamp stops rounding from pushing the cosine past 1, for which acos gives NaN.
      if (norm > 0.0) {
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
    // Distances use the body centre in both tracking modes, unlike the direction test above.
    d = Distance(centreX, centreY, m_nCentroidX, m_nCentroidY);
    m_fMaxDistance = std::max(m_fMaxDistance, d);
    m_fMinDistance = std::min(m_fMinDistance, d);
  }

  if (threePoint) {
    const bool h = m_zone.Contains(headX, headY);
    if (m_head.Step(h, m_bHeadInside, t, m_fPrevTime)) {
      CloseContact(m_head);
      result = kHeadContact;
    }
    // Stored only after Step, which needs the previous sample's value to recognise an entry or
    // exit.
    m_bHeadInside = h;
  } else if (m_body.Step(r > m_fTouchThreshold, m_fPrevRatio > m_fTouchThreshold, t, m_fPrevTime)) {
    CloseContact(m_body);
    result = kBodyContact;
  }

  // The previous ratio and time are replaced last, because the steps above still work with the old
  // ones.
  ++m_nCount;
  m_fSumDistance += d;
  m_fPrevRatio = r;
  m_fPrevTime = t;
  return result;
}

InterestAreaResults CInterestAreaAnalyzer::GetResults() const {
  InterestAreaResults out;
  out.MovingTowordsTime = m_fMovingTowordsTime;
  out.TouchTimes = m_body.Times;
  out.Latency = m_body.Latency;
  out.TouchDuration = m_body.Duration;
  out.MaxDistance = m_fMaxDistance * m_fMmPerPixel;
  // A zone that never saw a sample has no smallest distance: 0, not the
  // start value scaled to millimetres.
  out.MinDistance = m_fMinDistance >= kNoDistance ? 0.0f : m_fMinDistance * m_fMmPerPixel;
  out.AverageDistance = m_nCount != 0
                            ? m_fSumDistance * m_fMmPerPixel / static_cast<float>(m_nCount)
                            : m_fSumDistance;
  out.OccupyDuration = m_fOccupyDuration;
  out.HeadTouchTimes = m_head.Times;
  out.HeadTouchDuration = m_head.Duration;
  out.HeadLatency = m_head.Latency;
  return out;
}

// At 2 mm per pixel a stored maximum of 300 becomes 150 pixels, and GetResults answers 300 again.
// The mean stays in millimetres, as a count of 0 makes GetResults return it unscaled. Call Reset
// before feeding new samples, because Update adds pixels to that sum.
void CInterestAreaAnalyzer::RestoreResults(const InterestAreaResults& stored) {
  const float scale = m_fMmPerPixel != 0.0f ? m_fMmPerPixel : 1.0f;
  m_fMovingTowordsTime = stored.MovingTowordsTime;
  m_body.Times = stored.TouchTimes;
  m_body.Latency = stored.Latency;
  m_body.Duration = stored.TouchDuration;
  m_fMaxDistance = stored.MaxDistance / scale;
  m_fMinDistance = stored.MinDistance / scale;
  m_fSumDistance = stored.AverageDistance;
  m_nCount = 0;
  m_fOccupyDuration = stored.OccupyDuration;
  m_head.Times = stored.HeadTouchTimes;
  m_head.Duration = stored.HeadTouchDuration;
  m_head.Latency = stored.HeadLatency;
}

void CInterestAreaAnalyzer::FinishLatencies(float testDuration) {
  // No contact was counted, so the latency becomes the whole test. This includes a contact still
  // open at the end.
  if (m_body.Latency == -1.0f) m_body.Latency = testDuration;
  if (m_head.Latency == -1.0f) m_head.Latency = testDuration;
}

}  // namespace kestrova
