// The shared camera wrapper: opens one capture device and keeps the last
// frame grabbed in a shared frame of the wrapper's size, which the acquisition
// page copies on its own timer.
//
// Invariant: the shared frame is always width x height x 3 bytes; a device frame of
// another size or layout is converted to it, never copied past either end.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "core/acquisition/camera_frame_source.h"

namespace kestrova {

class CVideoCamera {
 public:
  CVideoCamera(int width, int height);  // on the V4L2 devices
  CVideoCamera(int width, int height, std::unique_ptr<ICameraFrameSource> source);
  ~CVideoCamera();
  CVideoCamera(const CVideoCamera&) = delete;
  CVideoCamera& operator=(const CVideoCamera&) = delete;

  bool Open(int n);
  void Close();
  // Grabs a frame into the shared frame and hands out the wrapper's own copy of it
  // (width x height x 3 bytes, valid until the next grab; the caller may draw in it).
  bool GrabFrame(char** ppFrame);
  // Copies the shared frame into dest (width x height x 3 bytes); false when closed.
  bool CopyFrame(char* dest);
  // The same, also giving the frame's sequence number, so a reader polling faster
  // than frames are grabbed can skip a frame it has already worked on.
  bool CopyFrame(char* dest, std::uint64_t* sequence);
  // Counts the frames put into the shared frame; 0 before the first.
  std::uint64_t GetFrameSequence() const;
  std::vector<std::string> GetCameraNames();

  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  bool IsOpen() const { return m_bOpen; }
  int GetDeviceCount() const { return m_nDeviceCount; }
  int GetBuiltDevice() const { return m_nBuiltDevice; }

 private:
  bool FitFrame(const cv::Mat& source);

  int m_nWidth;
  int m_nHeight;
  bool m_bOpen = false;
  std::size_t m_nFrameBytes;
  std::vector<char> m_sharedFrame;
  // Guards the shared frame: every copy in or out is whole.
  mutable std::mutex m_frameMutex;
  std::uint64_t m_nSequence = 0;  // guarded with the shared frame
  cv::Mat m_grabbed;              // the frame handed out by GrabFrame
  int m_nDeviceCount = 0;
  int m_nBuiltDevice = -1;
  std::unique_ptr<ICameraFrameSource> m_pCapture;
};

}  // namespace kestrova
