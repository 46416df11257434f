// CInterestAreaAnalyzer: the animal's relation to one interest zone over a
// track: time spent moving towards it, body or head contacts (a contact ends
// only once the animal has stayed away for more than 2 s, so touches with
// shorter breaks merge), first-contact latencies, distances to the zone's
// centroid, and the time spent fully inside it.
//
// Three-point tracking counts head contacts only, centre-of-gravity tracking
// body contacts only. A contact still going on when the test ends is not
// counted.
#pragma once

#include <string>

#include "core/analysis/zone_point_cache.h"
#include "core/model/interest_area_results.h"
#include "core/model/shape.h"

namespace kestrova {

class CInterestAreaAnalyzer {
 public:
  enum : int { kNothing = 0, kBodyContact = 1, kHeadContact = 2 };
  static constexpr float kNoDistance = 10000000.0f;  // smallest distance before any sample

  CInterestAreaAnalyzer(CShapeRef zone, float mmPerPixel, int trackPosition);

  void Reset();
  // One sample; which contact was counted on it, if any.
  int Update(int centreX, int centreY, int headX, int headY, int left, int top, int right,
             int bottom, int area, float time);

  InterestAreaResults GetResults() const;
  // A stored row read back: distances in mm are turned back into pixels, and
  // the sample count stays 0 so the stored mean is answered as it is.
  void RestoreResults(const InterestAreaResults& stored);

  const std::string& GetName() const { return m_strName; }
  bool HasCentroid() const { return m_bHasCentroid; }
  int GetSampleCount() const { return m_nCount; }
  float GetLatency() const { return m_body.Latency; }
  void SetLatency(float latency) { m_body.Latency = latency; }
  float GetHeadLatency() const { return m_head.Latency; }
  void SetHeadLatency(float latency) { m_head.Latency = latency; }
  // Start and duration of the contact counted last (the values of its event).
  float GetLastContactStart() const { return m_fLastContactStart; }
  float GetLastContactDuration() const { return m_fLastContactDuration; }
  // Latencies still -1 at the end of a test become its duration.
  void FinishLatencies(float testDuration);

 private:
  // One kind of contact (body or head): it starts on entering while away and
  // closes once the animal has stayed out for more than the away time.
  struct ContactState {
    float LeaveTime = 0.0f;
    float TimeOut = 0.0f;
    bool Away = true;
    float Start = 0.0f;
    float Duration = 0.0f;
    int Times = 0;
    float Latency = -1.0f;

    // The sample at time t, inside now or not, after one at prevTime inside
    // or not; true when it closes a contact (then counted).
    bool Step(bool inside, bool wasInside, float t, float prevTime);
  };

  // Counts the contact c closed on this sample as the last one.
  void CloseContact(const ContactState& c);

  int m_nCentroidX = 0;
  int m_nCentroidY = 0;
  bool m_bHasCentroid = false;
  float m_fMmPerPixel = 1.0f;
  std::string m_strName;
  int m_nCount = 0;
  float m_fMovingTowordsTime = 0.0f;
  float m_fMinDistance = kNoDistance;
  float m_fMaxDistance = 0.0f;
  float m_fSumDistance = 0.0f;
  int m_nRefX = 0;
  int m_nRefY = 0;
  float m_fRefTime = 0.0f;
  CZonePointCache m_zone;
  float m_fTouchThreshold = 0.1f;
  float m_fPrevTime = 0.0f;
  float m_fPrevRatio = 0.0f;
  int m_nTrackPosition = 0;
  float m_fOccupyDuration = 0.0f;

  bool m_bHeadInside = false;
  ContactState m_head;
  ContactState m_body;

  float m_fLastContactStart = 0.0f;
  float m_fLastContactDuration = 0.0f;
};

}  // namespace kestrova
