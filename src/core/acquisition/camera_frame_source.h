// What the camera wrapper needs from a capture device: the devices, and one frame
// per request. The real one is CCameraCapture (V4L2); tests use a fake.
#pragma once

#include <opencv2/core.hpp>

namespace kestrova {

class ICameraFrameSource {
 public:
  virtual ~ICameraFrameSource() = default;

  virtual int GetDeviceCount() = 0;
  // Writes the name of device n, cut to fit and zero-terminated; false (buffer
  // unchanged) when there is no device n.
  virtual bool GetDeviceName(int n, char* buffer, int size) = 0;

  // Connects to device n asking for width x height; false when it cannot.
  virtual bool Open(int n, int width, int height) = 0;
  // One frame, valid until the next call, or null when none came in time. Its
  // size may differ from the size asked for.
  virtual const cv::Mat* QueryFrame() = 0;
  virtual void Close() = 0;
};

}  // namespace kestrova
