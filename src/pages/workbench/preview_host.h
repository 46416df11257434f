// What the preview needs from its page: the two timers, and the view that shows
// the frames.
#pragma once

#include <cstdint>

namespace kestrova {

class IPreviewHost {
 public:
  virtual ~IPreviewHost() = default;
  // Timer 0 runs the file preview, timer 1 the camera preview.
  virtual void StartTimer(int id, int periodMs) = 0;
  virtual void KillTimer(int id) = 0;
  // frame: width x height 24-bit BGR pixels.
  virtual void ShowFrame(const std::uint8_t* frame, int width, int height) = 0;
  // The source size changed: the view takes it and the page its scale factors.
  virtual void SetSourceSize(int width, int height) = 0;
  virtual void Repaint() {}
};

}  // namespace kestrova
