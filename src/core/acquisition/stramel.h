// Reads a video file frame by frame as 24-bit BGR frames (OpenCV with FFmpeg).
//
// Invariants: after a successful StratCapture the width, height and frame rate are
// fixed for the life of the reader; every frame handed out is exactly
// width x height x 3 contiguous bytes, whatever the decoder produced. A damaged or
// truncated file ends where its readable frames end; nothing here throws.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <string>

namespace kestrova {

class CStramel {
 public:
  // The flag is kept for the callers' sake; it is always true.
  CStramel(const std::string& path, bool bFlag = true);
  ~CStramel();
  CStramel(const CStramel&) = delete;
  CStramel& operator=(const CStramel&) = delete;

  // True when the file is open and usable. False leaves the reason in
  // GetErrorText (the callers show their own "打开视频失败").
  bool StratCapture();

  int GetVideoWidth() const { return m_nWidth; }
  int GetVideoHeight() const { return m_nHeight; }
  // Frames per second rounded to the nearest integer, at least 4.
  int GetFrameRate() const { return m_nFrameRate; }

  // The next frame, owned by the reader and valid until the next call. The
  // caller may draw into it. False at the end of the readable video.
  bool GrabFrame(char** ppFrame);

  // Back to the first frame.
  bool reStartCapture();

  const std::string& GetErrorText() const { return m_strError; }

  // The slowest rate accepted: the test loop checks immobility every rate / 4
  // frames, which must be at least one frame.
  static constexpr int kMinFrameRate = 4;
  // The fastest: the preview timer runs every 1000 / rate ms, which must be 1 or more.
  static constexpr int kMaxFrameRate = 1000;

  // The rate a reported one becomes, or 0 when it is refused (with the reason).
  static int RoundFrameRate(double fps, std::string* reason);

 private:
  bool Open();

  std::string m_strPath;
  cv::VideoCapture m_capture;
  cv::Mat m_decoded;  // what the decoder gave
  cv::Mat m_frame;    // what is handed out when the decoded frame does not fit
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nFrameRate = 0;
  bool m_bOpen = false;
  std::string m_strError;
};

}  // namespace kestrova
