/*
 * Reads a video file through OpenCV's FFmpeg backend and hands out its frames one by one as packed
 * 8-bit BGR pixels of one fixed size. StratCapture must succeed first: it opens the file, checks
 * size and frame rate, and fixes the dimensions that GrabFrame then holds each frame to. The
 * pointer GrabFrame gives belongs to this object and may be overwritten by the next grab, so
 * callers copy what they keep. reStartCapture goes back to the first frame with the same
 * dimensions.
 */
#include "core/acquisition/stramel.h"

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "core/platform/number_text.h"

namespace kestrova {

CStramel::CStramel(const std::string& path, bool /*bFlag*/) : m_strPath(path) {}

CStramel::~CStramel() {
  // An exception leaving a destructor would end the program.
  try {
    m_capture.release();
  } catch (...) {
  }
}

// Returns 0 for a refused rate. The minimum is tested before rounding and the maximum after it:
// 0.4 above the maximum rounds down and passes, but 0.4 below the minimum is refused.
int CStramel::RoundFrameRate(double fps, std::string* reason) {
  auto refuse = [&](const std::string& text) {
    if (reason) *reason = text;
    return 0;
  };
  if (!std::isfinite(fps) || fps <= 0.0) return refuse("视频帧率无效");
  if (fps < kMinFrameRate)
    return refuse("视频帧率为 " + kestrova::FormatGeneral(fps) + " 帧/秒, 低于 " +
                  kestrova::FormatInt(kMinFrameRate) + " 帧/秒, 不能分析");
  if (std::lround(fps) > kMaxFrameRate)
    return refuse("视频帧率为 " + kestrova::FormatGeneral(fps) + " 帧/秒, 高于 " +
                  kestrova::FormatInt(kMaxFrameRate) + " 帧/秒, 不能分析");
  return static_cast<int>(std::lround(fps));
}

bool CStramel::Open() {
  m_bOpen = false;
  try {
    m_capture.release();
    if (!m_capture.open(m_strPath, cv::CAP_FFMPEG) || !m_capture.isOpened()) {
      m_strError = "不能打开视频文件: " + m_strPath;
      return false;
    }
  } catch (const cv::Exception&) {
    m_strError = "不能打开视频文件: " + m_strPath;
    return false;
  }
  m_bOpen = true;
  return true;
}

bool CStramel::StratCapture() {
  m_nWidth = m_nHeight = m_nFrameRate = 0;
  m_strError.clear();
  if (!Open()) return false;
  double w = m_capture.get(cv::CAP_PROP_FRAME_WIDTH);
  double h = m_capture.get(cv::CAP_PROP_FRAME_HEIGHT);
  // Written as a negated range so that NaN, which fails every comparison, is refused too.
  if (!(w >= 1.0 && h >= 1.0 && w <= 16384.0 && h <= 16384.0)) {
    m_strError = "视频尺寸无效";
    m_capture.release();
    m_bOpen = false;
    return false;
  }
  int rate = RoundFrameRate(m_capture.get(cv::CAP_PROP_FPS), &m_strError);
  if (rate == 0) {
    m_capture.release();
    m_bOpen = false;
    return false;
  }
  m_nWidth = static_cast<int>(w);
  m_nHeight = static_cast<int>(h);
  m_nFrameRate = rate;
  m_frame.create(m_nHeight, m_nWidth, CV_8UC3);
  return true;
}

bool CStramel::GrabFrame(char** ppFrame) {
  if (!ppFrame || !m_bOpen) return false;
  try {
    // The end of the video and a failed read both come back as false.
    if (!m_capture.read(m_decoded) || m_decoded.empty()) return false;
  } catch (const cv::Exception&) {
    return false;
  }
  // The common case hands out the decoder's own buffer, with no copy.
  if (m_decoded.type() == CV_8UC3 && m_decoded.cols == m_nWidth && m_decoded.rows == m_nHeight &&
      m_decoded.isContinuous()) {
    *ppFrame = reinterpret_cast<char*>(m_decoded.data);
    return true;
  }
  // A decoder that changes the size or layout midway must never make the callers
  // read past the size they were given.
  try {
    cv::Mat bgr;
    const cv::Mat* src = &m_decoded;
    if (m_decoded.type() != CV_8UC3) {
      if (m_decoded.depth() != CV_8U) return false;
      int channels = m_decoded.channels();
      if (channels == 1)
        cv::cvtColor(m_decoded, bgr, cv::COLOR_GRAY2BGR);
      else if (channels == 4)
        cv::cvtColor(m_decoded, bgr, cv::COLOR_BGRA2BGR);
      else
        return false;
      src = &bgr;
    }
    if (src->cols == m_nWidth && src->rows == m_nHeight)
      src->copyTo(m_frame);
    else
      cv::resize(*src, m_frame, cv::Size(m_nWidth, m_nHeight), 0, 0, cv::INTER_AREA);
  } catch (const cv::Exception&) {
    return false;
  }
  *ppFrame = reinterpret_cast<char*>(m_frame.data);
  return true;
}

bool CStramel::reStartCapture() {
  // The width stays 0 until StratCapture has passed all its checks.
  if (m_nWidth == 0) return false;
  // Reopening is exact where seeking to frame 0 is not for every codec.
  return Open();
}

}  // namespace kestrova
