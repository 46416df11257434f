// CTrackRecord: the description of one track (one test of one animal). Its
// samples and manual events are not kept here but in the shared sample buffer
// and event log, which always hold those of the one track being worked on;
// the operations below that touch them take them as arguments.
//
// Destroying a record leaves the shared buffers alone: only ResetData (and the
// loading of another track) empties them, so dropping any record can never
// wipe the track currently in the buffers.
#pragma once

#include <string>

#include "core/model/track_point.h"

namespace cv {
class Mat;
}

namespace kestrova {

class CEventLog;
class CPlatformSetting;
class CTrackPointBuffer;

class CTrackRecord {
 public:
  explicit CTrackRecord(std::string mouseName);
  ~CTrackRecord();
  CTrackRecord(const CTrackRecord&) = default;
  CTrackRecord& operator=(const CTrackRecord&) = default;

  const std::string& GetMouseName() const { return m_strMouseName; }
  void SetMouseName(const std::string& name) { m_strMouseName = name; }
  const std::string& GetVideoSourcePath() const { return m_strVideoSourcePath; }
  void SetVideoSourcePath(const std::string& path) { m_strVideoSourcePath = path; }
  const std::string& GetTrackName() const { return m_strTrackName; }
  void SetTrackName(const std::string& name) { m_strTrackName = name; }
  const std::string& GetTrackDate() const { return m_strTrackDate; }
  void SetTrackDate(const std::string& date) { m_strTrackDate = date; }
  const std::string& GetPlatformName() const { return m_strPlatformName; }
  void SetPlatformName(const std::string& name) { m_strPlatformName = name; }
  const std::string& GetVideoRecordFileName() const { return m_strVideoRecordFileName; }
  void SetVideoRecordFileName(const std::string& path) { m_strVideoRecordFileName = path; }

  // Empties the shared buffers and makes the track untested (id -1, no data);
  // the texts stay.
  void ResetData(CTrackPointBuffer& samples, CEventLog& events);

  // Appends a detected sample; the twelve ints are cut to 16 bits. The index
  // of the sample, or -1 when the buffer is full for good.
  static int AddPoint(CTrackPointBuffer& samples, float time, float activity, int centreX,
                      int centreY, int value1, int headX, int headY, int tailX, int tailY,
                      int value2, int left, int top, int right, int bottom, int area, int value3);
  // Appends a stored sample unchanged.
  static int AddRawPoint(CTrackPointBuffer& samples, const TrackPoint::Words& words);
  static void ClearPoints(CTrackPointBuffer& samples);
  static void ClearEvents(CEventLog& events);
  // The track picture of the buffered samples (see CTrackPainter::Draw).
  static bool DrawTrack(cv::Mat& image, const CTrackPointBuffer& samples,
                        const CPlatformSetting* platform);

  int VideoSourceType = 0;  // 0 camera, 1 video file
  int VideoRecord = 0;      // 1 when the test was recorded to a file
  float TrackDuration = 0.0f;
  bool HasData = false;  // the track holds a test
  int FrameRate = 0;     // 15 for the camera, else the file's rate
  int TrackRecordID = -1;

 private:
  std::string m_strMouseName;
  std::string m_strVideoSourcePath;
  std::string m_strTrackName;
  std::string m_strTrackDate;
  std::string m_strPlatformName;
  std::string m_strVideoRecordFileName;
};

}  // namespace kestrova
