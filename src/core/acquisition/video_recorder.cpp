#include "core/acquisition/video_recorder.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/platform/durable_sync.h"
#include "core/platform/file_target.h"

namespace kestrova {

CVideoRecorder::CVideoRecorder(const std::string& path, int width, int height, int frameRate)
    : m_strPath(path), m_nWidth(width), m_nHeight(height), m_nFrameRate(frameRate) {}

CVideoRecorder::~CVideoRecorder() { Close(); }

bool CVideoRecorder::Open() {
  Close();
  m_strError.clear();
  m_nCurrentSecond = -1;
  m_nSecondCount = 0;
  m_nFramesWritten = 0;
  if (m_nWidth <= 0 || m_nHeight <= 0 || m_nFrameRate <= 0) {
    m_strError = "录像参数无效";
    return false;
  }
  if (std::string refused = kestrova::CheckFileTarget(m_strPath); !refused.empty()) {
    m_strError = "不能创建录像文件: " + refused;
    return false;
  }
  std::string cause;
  switch (kestrova::ProbeTarget(m_strPath, cause)) {
    case kestrova::TargetState::Exists:
      m_strError = "录像文件已存在, 不能覆盖: " + m_strPath;
      return false;
    case kestrova::TargetState::Failed:
      m_strError = "不能创建录像文件: " + cause;
      return false;
    case kestrova::TargetState::Missing:
      break;
  }
  std::error_code ec;
  try {
    m_writer.open(m_strPath, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('X', 'V', 'I', 'D'),
                  static_cast<double>(m_nFrameRate), cv::Size(m_nWidth, m_nHeight), true);
  } catch (const cv::Exception&) {
  }
  if (!m_writer.isOpened()) {
    m_strError = "不能创建录像文件: " + m_strPath;
    std::filesystem::remove(m_strPath, ec);  // an empty stub the writer may have left
    return false;
  }
  return true;
}

bool CVideoRecorder::WriteFrame(const char* frame, float t) {
  if (!frame || !m_writer.isOpened()) return false;
  // A clock that went wrong counts as the current second: it must not invent
  // padding, and a non-finite value must not reach an integer conversion.
  int s = m_nCurrentSecond;
  if (std::isfinite(t) && t > -1.0e9f && t < 1.0e9f) s = static_cast<int>(std::floor(t));
  m_header = cv::Mat(m_nHeight, m_nWidth, CV_8UC3, const_cast<char*>(frame));
  try {
    if (m_nCurrentSecond == -1 && m_nSecondCount == 0) {
      m_nCurrentSecond = s;
      m_nSecondCount = 1;
    } else if (s == m_nCurrentSecond) {
      ++m_nSecondCount;
    } else {
      for (int i = m_nSecondCount; i < m_nFrameRate; ++i) {
        m_writer.write(m_header);
        ++m_nFramesWritten;
      }
      m_nSecondCount = 1;
      m_nCurrentSecond = s;
    }
    m_writer.write(m_header);
    ++m_nFramesWritten;
  } catch (const cv::Exception&) {
    return false;
  }
  return true;
}

bool CVideoRecorder::Close() {
  bool ok = true;
  if (m_writer.isOpened()) {
    try {
      m_writer.release();
    } catch (...) {
    }
    // The writer leaves the bytes to the system; the recording is kept only
    // once they, and its name in the folder, are on disk.
    std::string reason;
    if (!kestrova::SyncFileAt(m_strPath, &reason) ||
        !kestrova::SyncParentFolder(m_strPath, &reason)) {
      m_strError = "录像文件未能写入磁盘: " + reason;
      ok = false;
    }
  }
  ReleaseImageHeader();
  return ok;
}

void CVideoRecorder::ReleaseImageHeader() { m_header.release(); }

}  // namespace kestrova
