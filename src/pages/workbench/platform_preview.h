// The live preview of the workbench: an AVI file (timer 0, every 1000 / fps ms,
// starting again at its end) or the camera (timer 1, every 50 ms, each grab also
// feeding the camera's shared frame), with detection on every frame and the
// immobility mark "静止". The page's timers call OnTimer; nothing here waits
// or reads the clock, so tests step it frame by frame.
//
// Invariants:
// - a reader exists exactly while the video mode is 0, and the camera is open
//   only while the mode is 1: a refused source leaves the mode at -1;
// - the platform and the detector are asked for at every use (the page may
//   replace either between two ticks); with no detector nothing is detected;
// - a camera frame is worked on once: a frame whose sequence number was already
//   seen is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kestrova {

class CStramel;
class CVideoCamera;

class CPlatformSetting;
class IDetector;
class IPreviewHost;
class IPrompt;

class CPlatformPreview {
 public:
  enum : int { kNone = -1, kFile = 0, kCamera = 1 };
  static constexpr int kCameraPeriodMs = 50;
  // The camera counts as this many frames per second for the immobility test
  // and for the timer restarted after a background grab.
  static constexpr int kCameraFps = 8;
  static constexpr const char* kImmobileText = "静止";

  CPlatformPreview(IPrompt& prompt, IPreviewHost& host, std::function<CPlatformSetting*()> platform,
                   std::function<IDetector*()> detector, std::function<CVideoCamera*()> camera);
  ~CPlatformPreview();
  CPlatformPreview(const CPlatformPreview&) = delete;
  CPlatformPreview& operator=(const CPlatformPreview&) = delete;

  // Both stop the running preview first; false (nothing left open) on failure.
  bool OpenCamera(int n);
  bool OpenFile(const std::string& path);
  void Stop();

  void OnTimer(int id);
  // Tab activation: the file preview runs only while the page is shown; the
  // camera keeps running but computes no immobility mark meanwhile.
  void SetActive(bool active);

  // False (nothing grabbed, nothing changed) when no video is open or no frame
  // came; otherwise the frame becomes the platform's and the detector's background.
  bool GrabBackground();

  // MobilityThreshold x 0.25 / millimetres per pixel: the pixels the animal covers
  // in a quarter of a second at the immobility speed. 0 without a ruler length.
  void ComputePixelThreshold();
  void ResetImmobility();

  int GetVideoMode() const { return m_nVideoMode; }
  bool IsVideoOpen() const { return m_nVideoMode != kNone; }
  bool IsActive() const { return m_bActive; }
  int GetFramesPerSecond() const { return m_nFps; }
  int GetImageWidth() const { return m_nImageWidth; }
  int GetImageHeight() const { return m_nImageHeight; }
  int GetTimerPeriod() const { return m_nTimerPeriod; }
  int GetFrameCounter() const { return m_nFrameCounter; }
  float GetPixelThreshold() const { return m_fPixelThreshold; }
  bool IsImmobile() const { return m_bImmobile; }
  // Frames detection ran on, and of those the ones marked immobile.
  long long GetDetectedFrames() const { return m_nDetected; }
  long long GetMarkedFrames() const { return m_nMarked; }

 private:
  bool TakeSize(int width, int height);
  void StartTimer(int id, int periodMs);
  void FileTick();
  void CameraTick();
  // Detection and the immobility test on a frame the caller may draw into.
  void ImmobilityStep(char* frame);
  void Show(const char* frame);
  void CountFrame();

  IPrompt& m_prompt;
  IPreviewHost& m_host;
  std::function<CPlatformSetting*()> m_platform;
  std::function<IDetector*()> m_detector;
  std::function<CVideoCamera*()> m_camera;

  std::unique_ptr<CStramel> m_pReader;
  int m_nVideoMode = kNone;
  int m_nFps = kCameraFps;
  int m_nImageWidth = 640;
  int m_nImageHeight = 480;
  int m_nTimerPeriod = 0;
  bool m_bTimerRunning = false;
  bool m_bActive = true;
  std::uint64_t m_nLastSequence = 0;

  int m_nFrameCounter = 0;
  int m_nPrevX = 0;
  int m_nPrevY = 0;
  float m_fStepSum = 0.0f;
  bool m_bImmobile = false;
  float m_fPixelThreshold = 0.0f;
  long long m_nDetected = 0;
  long long m_nMarked = 0;
};

}  // namespace kestrova
