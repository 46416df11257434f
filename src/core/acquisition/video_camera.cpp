/*
 * Puts a camera of any frame size behind a fixed-size BGR interface for two kinds of reader.
 * GrabFrame queries the source, FitFrame converts the result into m_grabbed, and a copy goes into
 * the shared frame under the mutex, from which CopyFrame serves pollers. Open must have succeeded
 * on a device before GrabFrame can deliver.
 */
#include "core/acquisition/video_camera.h"

#include <algorithm>
#include <cstring>
#include <opencv2/imgproc.hpp>

#include "core/acquisition/camera_capture.h"

namespace kestrova {

namespace {
// A size of 0 or less becomes 1, so the byte count never comes from a negative number.
int Positive(int v) { return std::max(v, 1); }
}  // namespace

CVideoCamera::CVideoCamera(int width, int height)
    : CVideoCamera(width, height, std::make_unique<CCameraCapture>()) {}

// The initialisers build on each other in declaration order: sizes, byte count, then the buffer.
// The buffer starts zeroed, so a copy taken before the first grab is black with sequence 0.
CVideoCamera::CVideoCamera(int width, int height, std::unique_ptr<ICameraFrameSource> source)
    : m_nWidth(Positive(width)),
      m_nHeight(Positive(height)),
      m_nFrameBytes(static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight) * 3),
      m_sharedFrame(m_nFrameBytes, 0),
      m_pCapture(std::move(source)) {
  m_grabbed.create(m_nHeight, m_nWidth, CV_8UC3);
}

CVideoCamera::~CVideoCamera() {
  if (m_pCapture) m_pCapture->Close();
}

bool CVideoCamera::Open(int n) {
  if (!m_pCapture) return false;
  m_nDeviceCount = m_pCapture->GetDeviceCount();
  if (n < 0 || n >= m_nDeviceCount) return false;
  // A different device replaces the built one. The index is cleared before the attempt, so after a
  // failure the next Open tries the device again.
  if (n != m_nBuiltDevice) {
    m_pCapture->Close();
    m_nBuiltDevice = -1;
    m_bOpen = false;
    if (!m_pCapture->Open(n, m_nWidth, m_nHeight)) return false;
    m_nBuiltDevice = n;
  } else if (m_bOpen) {
    return false;
  }
  m_bOpen = true;
  return true;
}

// Only the flag drops; the device stays built, and opening the same number again just sets the
// flag.
void CVideoCamera::Close() { m_bOpen = false; }

bool CVideoCamera::FitFrame(const cv::Mat& source) {
  if (source.empty() || source.depth() != CV_8U) return false;
  try {
    cv::Mat bgr;
    const cv::Mat* src = &source;
    if (source.channels() == 1) {
      cv::cvtColor(source, bgr, cv::COLOR_GRAY2BGR);
      src = &bgr;
    } else if (source.channels() == 4) {
      cv::cvtColor(source, bgr, cv::COLOR_BGRA2BGR);
      src = &bgr;
    } else if (source.channels() != 3) {
      return false;
    }
    if (src->cols == m_nWidth && src->rows == m_nHeight)
      src->copyTo(m_grabbed);
    else
      cv::resize(*src, m_grabbed, cv::Size(m_nWidth, m_nHeight), 0, 0, cv::INTER_AREA);
  } catch (const cv::Exception&) {
    return false;
  }
  // GrabFrame copies m_nFrameBytes in one block, so the result must be gapless and exactly that
  // long.
  return m_grabbed.isContinuous() && m_grabbed.total() * 3 == m_nFrameBytes;
}

bool CVideoCamera::GrabFrame(char** ppFrame) {
  if (!ppFrame || !m_pCapture || m_nBuiltDevice < 0) return false;
  const cv::Mat* frame = m_pCapture->QueryFrame();
  if (!frame || !FitFrame(*frame)) return false;
  {
    // Querying and converting happen before the lock, so readers wait for the copy alone. Frame
    // and counter change together, which keeps a sequence number matched to its pixels.
    std::lock_guard<std::mutex> lock(m_frameMutex);
    std::memcpy(m_sharedFrame.data(), m_grabbed.data, m_nFrameBytes);
    ++m_nSequence;
  }
  *ppFrame = reinterpret_cast<char*>(m_grabbed.data);
  return true;
}

bool CVideoCamera::CopyFrame(char* dest) { return CopyFrame(dest, nullptr); }

bool CVideoCamera::CopyFrame(char* dest, std::uint64_t* sequence) {
  if (!m_bOpen) return false;
  if (!dest) return false;
  std::lock_guard<std::mutex> lock(m_frameMutex);
  std::memcpy(dest, m_sharedFrame.data(), m_nFrameBytes);
  if (sequence) *sequence = m_nSequence;
  return true;
}

std::uint64_t CVideoCamera::GetFrameSequence() const {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  return m_nSequence;
}

std::vector<std::string> CVideoCamera::GetCameraNames() {
  std::vector<std::string> names;
  if (!m_pCapture) return names;
  m_nDeviceCount = m_pCapture->GetDeviceCount();
  // A device whose name cannot be read still gets an empty entry, so that positions in the list
  // match the numbers Open takes.
  for (int i = 0; i < m_nDeviceCount; ++i) {
    char buffer[1024] = {};
    if (m_pCapture->GetDeviceName(i, buffer, static_cast<int>(sizeof(buffer))))
      names.emplace_back(buffer);
    else
      names.emplace_back();
  }
  return names;
}

}  // namespace kestrova
