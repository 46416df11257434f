/*
 * Carries out a track's operations on the sample buffer and event log that the caller passes in,
 * forwarding the work to them and to the painter.
 */
#include "core/model/track_record.h"

#include <utility>

#include "core/model/event_log.h"
#include "core/model/track_painter.h"
#include "core/model/track_point_buffer.h"

namespace kestrova {

CTrackRecord::CTrackRecord(std::string mouseName) : m_strMouseName(std::move(mouseName)) {}

CTrackRecord::~CTrackRecord() = default;

void CTrackRecord::ResetData(CTrackPointBuffer& samples, CEventLog& events) {
  samples.Clear();
  events.Clear();
  // Of the record itself only the id and the flag go back to untested; duration, frame rate and
  // the video settings keep their values.
  TrackRecordID = -1;
  HasData = false;
}

int CTrackRecord::AddPoint(CTrackPointBuffer& samples, float time, float activity, int centreX,
                           int centreY, int value1, int headX, int headY, int tailX, int tailY,
                           int value2, int left, int top, int right, int bottom, int area,
                           int value3) {
  return samples.Add(TrackPoint::Make(time, activity, centreX, centreY, value1, headX, headY, tailX,
                                      tailY, value2, left, top, right, bottom, area, value3));
}

// The words are already packed, so no value is cut to 16 bits here as it is in AddPoint.
int CTrackRecord::AddRawPoint(CTrackPointBuffer& samples, const TrackPoint::Words& words) {
  return samples.Add(words);
}

// Unlike ResetData, this leaves the events, the id and HasData alone.
void CTrackRecord::ClearPoints(CTrackPointBuffer& samples) { samples.Clear(); }

void CTrackRecord::ClearEvents(CEventLog& events) { events.Clear(); }

bool CTrackRecord::DrawTrack(cv::Mat& image, const CTrackPointBuffer& samples,
                             const CPlatformSetting* platform) {
  return CTrackPainter::Draw(image, samples, platform);
}

}  // namespace kestrova
