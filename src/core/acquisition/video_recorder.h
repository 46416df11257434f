// Writes the frames of a camera test into an AVI file (XVID) at a fixed rate.
//
// The file is meant to be played back at its nominal rate, so every completed
// second holds at least frame-rate frames: a second that received fewer is padded
// with copies of the frame that opens the next second. Seconds in which no frame
// arrived at all are not filled, and a second with more frames keeps them all.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <string>

namespace kestrova {

class CVideoRecorder {
 public:
  CVideoRecorder(const std::string& path, int width, int height, int frameRate);
  ~CVideoRecorder();
  CVideoRecorder(const CVideoRecorder&) = delete;
  CVideoRecorder& operator=(const CVideoRecorder&) = delete;

  // False when the writer cannot be made (reason in GetErrorText). An existing file
  // is never overwritten: a recording must not destroy an earlier one. A path
  // the file guard refuses (outside the data root, a name too long, control
  // characters) is not touched. The recorder shows nothing: a failed open must
  // be shown by the caller (the acquisition page shows GetErrorText as a
  // warning), or the test would run without the recording the user asked for.
  bool Open();
  bool IsOpen() const { return m_writer.isOpened(); }

  // Writes width x height x 3 bytes of BGR taken at t seconds into the test.
  // False when the recorder is not open or the frame cannot be taken.
  bool WriteFrame(const char* frame, float t);

  // Ends the file and syncs it and its name to disk. False (reason in
  // GetErrorText) when the recording may not survive a power cut; true too
  // when nothing was open.
  bool Close();
  // Drops the image header laid over the last frame.
  void ReleaseImageHeader();

  int GetFramesWritten() const { return m_nFramesWritten; }
  const std::string& GetErrorText() const { return m_strError; }

 private:
  std::string m_strPath;
  int m_nWidth;
  int m_nHeight;
  int m_nFrameRate;
  cv::Mat m_header;  // borrowed frame bytes, never owned
  cv::VideoWriter m_writer;
  int m_nSecondCount = 0;
  int m_nCurrentSecond = -1;
  int m_nFramesWritten = 0;
  std::string m_strError;
};

}  // namespace kestrova
