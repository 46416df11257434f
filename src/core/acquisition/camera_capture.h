// A camera through V4L2 (OpenCV's capture), one frame per request. The devices
// are the video nodes that can capture, in the order of their node numbers.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <vector>

#include "core/acquisition/camera_frame_source.h"

namespace kestrova {

class CCameraCapture : public ICameraFrameSource {
 public:
  CCameraCapture() = default;
  ~CCameraCapture() override;
  CCameraCapture(const CCameraCapture&) = delete;
  CCameraCapture& operator=(const CCameraCapture&) = delete;

  int GetDeviceCount() override;
  bool GetDeviceName(int n, char* buffer, int size) override;
  bool Open(int n, int width, int height) override;
  const cv::Mat* QueryFrame() override;
  void Close() override;

  bool IsRunning() const { return m_bRunning; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }

  // A grab never waits longer than this for the device.
  static constexpr int kReadTimeoutMs = 2000;

 private:
  struct Device {
    int node;  // N of /dev/videoN
    std::string name;
  };
  static std::vector<Device> Enumerate();

  cv::VideoCapture m_capture;
  cv::Mat m_image;
  bool m_bRunning = false;
  int m_nWidth = 0;
  int m_nHeight = 0;
};

}  // namespace kestrova
