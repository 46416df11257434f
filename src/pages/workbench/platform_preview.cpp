/*
 * Shows frames from a file or a camera, driven by host timers whose ids equal the video modes. An
 * opened source must first pass TakeSize, which sets the one size used for detection, drawing and
 * the background. Each tick then grabs a frame, runs detection and the immobility test on it,
 * shows it and counts it. The frame counter and the step sum carry the immobility test from one
 * tick to the next.
 */
#include "pages/workbench/platform_preview.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/acquisition/quorvex.h"
#include "core/acquisition/stramel.h"
#include "core/acquisition/text_drawer.h"
#include "core/acquisition/video_camera.h"
#include "core/model/platform_setting.h"
#include "core/platform/prompt.h"
#include "pages/workbench/detector.h"
#include "pages/workbench/preview_host.h"

namespace kestrova {

namespace {
// CountFrame returns to 0 here, one below the largest 32-bit int, so its addition cannot overflow.
constexpr int kCounterWrap = 2147483646;
constexpr const char* kSizeMismatch = "该视频与平台视频源分辨率不一致";
}  // namespace

CPlatformPreview::CPlatformPreview(IPrompt& prompt, IPreviewHost& host,
                                   std::function<CPlatformSetting*()> platform,
                                   std::function<IDetector*()> detector,
                                   std::function<CVideoCamera*()> camera)
    : m_prompt(prompt),
      m_host(host),
      m_platform(std::move(platform)),
      m_detector(std::move(detector)),
      m_camera(std::move(camera)) {}

// Defined here, where CStramel is complete, as the unique_ptr to the reader requires.
CPlatformPreview::~CPlatformPreview() = default;

void CPlatformPreview::StartTimer(int id, int periodMs) {
  m_nTimerPeriod = periodMs;
  m_bTimerRunning = true;
  m_host.StartTimer(id, periodMs);
}

// The mode tells which timer and source to release, so it is reset only afterwards. With no source
// open this just clears the timer flag and repaints.
void CPlatformPreview::Stop() {
  if (m_nVideoMode == kFile) {
    m_host.KillTimer(kFile);
    m_pReader.reset();
  } else if (m_nVideoMode == kCamera) {
    m_host.KillTimer(kCamera);
    if (CVideoCamera* camera = m_camera()) camera->Close();
  }
  m_bTimerRunning = false;
  m_nVideoMode = kNone;
  m_host.Repaint();
}

// Takes a source size: refused (false) once the platform has a method and the
// size is not its own; otherwise it becomes the image, platform and detector size.
bool CPlatformPreview::TakeSize(int width, int height) {
  CPlatformSetting* platform = m_platform();
  // While Arithmetic is negative any size is accepted and becomes the platform's own.
  if (platform && platform->Arithmetic >= 0 &&
      (width != platform->VideoWidth || height != platform->VideoHeight)) {
    m_prompt.MessageBox(kSizeMismatch, "打开视频", MB_OK | MB_ICONWARNING);
    return false;
  }
  m_nImageWidth = width;
  m_nImageHeight = height;
  if (platform) {
    platform->VideoWidth = width;
    platform->VideoHeight = height;
  }
  if (IDetector* detector = m_detector()) detector->SetVideoSize(width, height);
  m_host.SetSourceSize(width, height);
  return true;
}

bool CPlatformPreview::OpenCamera(int n) {
  Stop();
  CVideoCamera* camera = m_camera();
  if (camera == nullptr || !camera->Open(n)) {
    m_prompt.MessageBox("打开摄像机失败", "打开摄像机", MB_OK | MB_ICONWARNING);
    return false;
  }
  // Set before TakeSize, because Stop closes the camera only when the mode says it is in use.
  m_nVideoMode = kCamera;
  if (!TakeSize(camera->GetWidth(), camera->GetHeight())) {
    Stop();  // a refused camera is not left open
    return false;
  }
  m_nFps = kCameraFps;
  // The frame the camera holds now counts as seen, so the preview starts with the next one.
  m_nLastSequence = camera->GetFrameSequence();
  ResetImmobility();
  StartTimer(kCamera, kCameraPeriodMs);
  return true;
}

bool CPlatformPreview::OpenFile(const std::string& path) {
  Stop();
  auto reader = std::make_unique<CStramel>(path, true);
  if (!reader->StratCapture()) {
    // The reader says why (a missing file, a frame rate that cannot be previewed).
    std::string text = "打开视频失败";
    if (!reader->GetErrorText().empty()) text += "\n" + reader->GetErrorText();
    m_prompt.MessageBox(text, "打开视频", MB_OK | MB_ICONWARNING);
    return false;
  }
  // The reader keeps rates the timer and the immobility test can divide by;
  // checked again here because both divide by it.
  const int fps = reader->GetFrameRate();
  if (fps < CStramel::kMinFrameRate || fps > CStramel::kMaxFrameRate) {
    m_prompt.MessageBox("打开视频失败", "打开视频", MB_OK | MB_ICONWARNING);
    return false;
  }
  m_pReader = std::move(reader);
  m_nVideoMode = kFile;
  if (!TakeSize(m_pReader->GetVideoWidth(), m_pReader->GetVideoHeight())) {
    Stop();  // releases the reader
    return false;
  }
  m_nFps = fps;
  ResetImmobility();
  // Whole milliseconds: 25 frames per second give 40, 30 give 33.
  StartTimer(kFile, 1000 / m_nFps);
  return true;
}

// Only the timer is stopped and started; the reader is kept, so the file goes on from where it
// was.
void CPlatformPreview::SetActive(bool active) {
  m_bActive = active;
  if (m_nVideoMode != kFile) return;
  if (active) {
    StartTimer(kFile, 1000 / m_nFps);
  } else {
    m_host.KillTimer(kFile);
    m_bTimerRunning = false;
  }
}

void CPlatformPreview::OnTimer(int id) {
  if (id != m_nVideoMode) return;  // a tick queued before the source changed
  if (id == kFile)
    FileTick();
  else if (id == kCamera)
    CameraTick();
}

void CPlatformPreview::FileTick() {
  char* frame = nullptr;
  // No frame is taken as the end of the file: the test starts afresh, and the first frame comes
  // with the next tick.
  if (!m_pReader->GrabFrame(&frame)) {
    ResetImmobility();
    m_pReader->reStartCapture();
    return;
  }
  ImmobilityStep(frame);
  Show(frame);
  CountFrame();
}

void CPlatformPreview::CameraTick() {
  CVideoCamera* camera = m_camera();
  if (camera == nullptr) return;
  char* frame = nullptr;
  // Grabbed even when the frame turns out to be an old one, since the grab also feeds the camera's
  // shared frame.
  if (!camera->GrabFrame(&frame)) return;
  const std::uint64_t sequence = camera->GetFrameSequence();
  if (sequence == m_nLastSequence) return;
  m_nLastSequence = sequence;
  if (m_bActive) ImmobilityStep(frame);
  Show(frame);
  CountFrame();
}

void CPlatformPreview::CountFrame() {
  m_nFrameCounter = m_nFrameCounter >= kCounterWrap ? 0 : m_nFrameCounter + 1;
}

void CPlatformPreview::Show(const char* frame) {
  m_host.ShowFrame(reinterpret_cast<const std::uint8_t*>(frame), m_nImageWidth, m_nImageHeight);
}

// Sums the steps |dx| + |dy| between detections and compares the sum with the threshold about four
// times a second. A frame without a detection returns early and keeps the previous position, so
// the next step spans the gap.
void CPlatformPreview::ImmobilityStep(char* frame) {
  IDetector* detector = m_detector();
  if (detector == nullptr) return;
  QV_MouseTarget target{};
  if (detector->Quorvex(frame, m_nImageWidth, m_nImageHeight, &target) <= 0) return;
  ++m_nDetected;
  const int x = target.nCenterX;
  const int y = target.nCenterY;
  m_fStepSum += static_cast<float>(std::abs(m_nPrevY - y) + std::abs(m_nPrevX - x));
  // 25 frames per second give 6, the camera's 8 give 2; below 4 the division gives 0, which the
  // modulo could not take, hence the minimum of 1.
  const int every = std::max(1, m_nFps / 4);
  // The counter is 0 on the first frame, so the step from (0, 0) to the first detected position is
  // compared and cleared at once if that frame has a detection. Between comparisons the last
  // verdict stands.
  if (m_nFrameCounter % every == 0) {
    m_bImmobile = m_fStepSum <= m_fPixelThreshold;
    m_fStepSum = 0.0f;
  }
  if (m_bImmobile) {
    ++m_nMarked;
    // Drawn after detection, so the text cannot disturb this frame's result, and before the caller
    // shows the frame.
    DrawFrameText(frame, m_nImageWidth, m_nImageHeight, kImmobileText, x - 5, y - 5, 2, 15.0f, 0.1f,
                  15.0f);
  }
  m_nPrevX = x;
  m_nPrevY = y;
}

void CPlatformPreview::ResetImmobility() {
  m_nFrameCounter = 0;
  m_nPrevX = 0;
  m_nPrevY = 0;
  m_fStepSum = 0.0f;
  m_bImmobile = false;
}

// At 20 mm/s and 0.5 mm per pixel the threshold is 20 x 0.25 / 0.5 = 10 pixels. With a threshold
// of 0 only a sum of exactly 0 counts as immobile.
void CPlatformPreview::ComputePixelThreshold() {
  const CPlatformSetting* platform = m_platform();
  const float mmPerPixel = platform ? platform->GetMmPerPixel() : 0.0f;
  m_fPixelThreshold = mmPerPixel > 0.0f ? platform->MobilityThreshold * 0.25f / mmPerPixel : 0.0f;
}

bool CPlatformPreview::GrabBackground() {
  if (m_nVideoMode == kNone) return false;
  const int id = m_nVideoMode;
  const int oldPeriod = m_nTimerPeriod;
  // No tick may take a frame during the grab; both ways out below start the timer again.
  m_host.KillTimer(id);
  const std::size_t bytes =
      static_cast<std::size_t>(m_nImageWidth) * static_cast<std::size_t>(m_nImageHeight) * 3;
  char* frame = nullptr;
  bool grabbed = false;
  if (id == kCamera) {
    CVideoCamera* camera = m_camera();
    grabbed = camera != nullptr && camera->GrabFrame(&frame);
    // Marks the frame as seen, so the next tick does not work on it again.
    if (grabbed) m_nLastSequence = camera->GetFrameSequence();
  } else {
    grabbed = m_pReader->GrabFrame(&frame);
  }
  if (!grabbed) {
    // A black picture would make every later frame look like the animal.
    m_prompt.MessageBox("未能抓取到视频帧, 背景图像未改变", "背景调节", MB_OK | MB_ICONWARNING);
    StartTimer(id, oldPeriod);
    return false;
  }
  // View, detector and platform all get the same copy, 640 x 480 x 3 = 921600 bytes at the default
  // size.
  std::vector<char> buffer(frame, frame + bytes);
  Show(buffer.data());
  if (IDetector* detector = m_detector())
    detector->ResampleBackground(buffer.data(), static_cast<int>(bytes));
  if (CPlatformSetting* platform = m_platform())
    platform->SetBackground(reinterpret_cast<const std::uint8_t*>(buffer.data()),
                            static_cast<int>(bytes));
  // For the camera this is 1000 / 8 = 125 ms instead of the 50 ms it was opened with; the failure
  // path keeps the old period.
  StartTimer(id, 1000 / m_nFps);
  return true;
}

}  // namespace kestrova
