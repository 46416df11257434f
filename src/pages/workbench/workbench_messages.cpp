/*
 * Dispatches the workbench's window messages and turns page edits into changes of the current
 * platform. OnMessage works in two steps: a first switch answers what needs no platform, then a
 * null platform ends the call, and a second switch handles the edits. An accepted edit usually
 * passes a range check where one applies, is stored in the platform, goes to the detector if there
 * is one, and is recorded through MarkDirty. Some edits also notify another page.
 * OnVideoSourceChosen and OnDetectionSetting take the platform from the context and rely on the
 * null test made before them.
 */
#include "pages/workbench/workbench_messages.h"

#include <array>
#include <string>

#include "core/model/event_option.h"
#include "core/model/platform_setting.h"
#include "core/platform/message_payload.h"
#include "core/platform/prompt.h"
#include "core/storage/platform_dirty.h"
#include "pages/shared/app_context.h"
#include "pages/workbench/detector.h"
#include "pages/workbench/detector_settings.h"
#include "pages/workbench/number_field_rules.h"
#include "pages/workbench/platform_life_cycle.h"
#include "pages/workbench/platform_preview.h"
#include "pages/workbench/workbench_host.h"
#include "widgets/tabs/visual_item.h"

namespace kestrova {

void CWorkbenchMessages::MarkDirty(std::uint32_t bits) {
  m_context.m_dwPlatformDirty |= bits;
  // The mask removes the time-segment bit: alone it leaves m_nModifiedFlags as it was, but
  // together with another bit the flag is still set.
  if (bits & ~PLATFORM_DIRTY_TIME_SEGMENTS) m_context.m_nModifiedFlags |= kModifiedPlatform;
}

// Returns 0 so that a handler can report and answer in one statement; without a prompt the refusal
// is silent.
LRESULT CWorkbenchMessages::Refuse(const std::string& message) const {
  if (m_context.m_pPrompt) m_context.m_pPrompt->MessageBox(message, "警告", MB_OK | MB_ICONWARNING);
  return 0;
}

LRESULT CWorkbenchMessages::OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) {
  // May be null, so the first switch must not use it.
  CPlatformSetting* platform = m_context.m_pPlatformSetting.get();
  switch (id) {
    case WM_TAB_CLICKED:
      m_preview.SetActive(lParam == 1);
      return 1;
    case WM_EXPERIMENT_OPENED:
      m_lifeCycle.OnExperimentOpened();
      return 1;
    case WM_EXPERIMENT_LOCKED:
      m_lifeCycle.OnExperimentLocked();
      return 1;
    case WM_EDIT_REFUSED:
      return OnEditRefused();
    case WM_OUTLINE_DRAWN:
      m_host.OnOutlineDrawn(static_cast<int>(lParam));
      return 1;
    default:
      break;
  }
  if (platform == nullptr) {
    // The settings pages exist only with a platform; a late message changes nothing.
    return id == WM_GRAB_BACKGROUND ? 0 : 1;
  }
  switch (id) {
    case WM_VIDEO_SOURCE_CHOSEN:
      return OnVideoSourceChosen(wParam, lParam);
    case WM_SHAPE_NAMED: {
      const char* name = UnpackPayload<WM_SHAPE_NAMED>(lParam);
      // A null payload becomes an empty name, since std::string must not be built from a null
      // pointer.
      m_host.OnShapeNamed(static_cast<int>(wParam), name ? name : "");
      MarkDirty(PLATFORM_DIRTY_ZONES);
      CPlatformLifeCycle::NotifyZonesChanged(m_context);
      return 1;
    }
    case WM_OUTLINE_DELETED:
      // The detector may be absent; the deletion is marked and announced all the same.
      if (IDetector* detector = m_lifeCycle.Detector()) detector->ClearDetectZone();
      MarkDirty(PLATFORM_DIRTY_ZONES);
      CPlatformLifeCycle::NotifyZonesChanged(m_context);
      return 1;
    case WM_SHAPE_EDITED:
      m_host.OnShapeEdited(static_cast<int>(wParam));
      // Only role 0 changes the outline the detector works with, so other shapes skip the push.
      if (wParam == 0) {
        if (IDetector* detector = m_lifeCycle.Detector())
          CDetectorSettings::PushOutline(*platform, *detector);
      }
      MarkDirty(PLATFORM_DIRTY_ZONE_SHAPES);
      SendToPage(m_context.m_pTrackAnalyzeFormTab, WM_SHAPE_EDITED, 0, 0);
      return 1;
    case WM_RULER_MOVED:
      // A refused move has been undone by the host, so nothing is recomputed or marked, yet the
      // message counts as handled.
      if (!m_host.OnRulerMoved()) return 1;
      // The scale changed, and with it the pixels of the immobility speed.
      m_preview.ComputePixelThreshold();
      MarkDirty(PLATFORM_DIRTY_RULER);
      return 1;
    case WM_TEST_DELAY_CHANGED:
      // The check sees the value as long long, before the cast to int below could cut it. wParam 0
      // selects the start delay, anything else the test duration.
      if (std::string refused =
              CNumberFieldRules::Check(wParam == 0 ? CNumberFieldRules::Field::StartDelay
                                                   : CNumberFieldRules::Field::TestDuration,
                                       static_cast<long long>(lParam));
          !refused.empty())
        return Refuse(refused);
      if (wParam == 0)
        platform->StartDelay = static_cast<int>(lParam);
      else
        platform->EndDelay = static_cast<int>(lParam);
      MarkDirty(PLATFORM_DIRTY_TEST_TIMING);
      return 1;
    case WM_ZONE_INFO_CHANGED:
      if (wParam == 0) {
        if (std::string refused = CNumberFieldRules::Check(CNumberFieldRules::Field::AreaThreshold,
                                                           static_cast<long long>(lParam));
            !refused.empty())
          return Refuse(refused);
        // The page sends a percentage and the platform stores a fraction: 35 becomes 0.35.
        platform->OverlappingAreaRate = static_cast<float>(lParam) / 100.0f;
        MarkDirty(PLATFORM_DIRTY_THRESHOLDS);
        SendToPage(m_context.m_pTrackAnalyzeFormTab, WM_PLATFORM_PARAMS_CHANGED, 1, 0);
      } else {
        platform->CalibrationValue = static_cast<int>(lParam);
        m_preview.ComputePixelThreshold();
        MarkDirty(PLATFORM_DIRTY_THRESHOLDS);
        SendToPage(m_context.m_pTrackAnalyzeFormTab, WM_PLATFORM_PARAMS_CHANGED, 2, 0);
      }
      return 1;
    case WM_IMMOBILITY_SPEED_CHANGED:
      if (std::string refused = CNumberFieldRules::Check(CNumberFieldRules::Field::ImmobilitySpeed,
                                                         static_cast<long long>(lParam));
          !refused.empty())
        return Refuse(refused);
      platform->MobilityThreshold = static_cast<float>(lParam);
      SendToPage(m_context.m_pTrackAnalyzeFormTab, WM_PLATFORM_PARAMS_CHANGED, 0, 0);
      m_preview.ComputePixelThreshold();
      MarkDirty(PLATFORM_DIRTY_THRESHOLDS);
      return 1;
    case WM_EVENT_KEYS_CHANGED:
      MarkDirty(PLATFORM_DIRTY_EVENT_KEYS);
      SendToPage(m_context.m_pDataManagementTab, WM_DESIGN_LISTS_CHANGED, 2, 0);
      return 1;
    case WM_TRIGGER_TIME_CHANGED:
      // Without a trigger there is nowhere to store the time, so nothing is marked, but the answer
      // is still 1.
      if (CEventOption* trigger = platform->GetTrigger()) {
        trigger->SetContinuesTimeThresh(static_cast<int>(wParam));
        MarkDirty(PLATFORM_DIRTY_TRIGGER_TIME);
      }
      return 1;
    case WM_GRAB_BACKGROUND:
      // 0 tells the sender that no video is open; a grab that fails with an open video answers 1
      // and marks nothing.
      if (!m_preview.IsVideoOpen()) return 0;
      if (m_preview.GrabBackground())
        MarkDirty(PLATFORM_DIRTY_DETECTION | PLATFORM_DIRTY_BACKGROUND);
      return 1;
    case WM_DETECT_METHOD_CHANGED:
    case WM_DETECT_POSITION_CHANGED:
    case WM_BINARY_THRESH_CHANGED:
    case WM_MOUSE_CONTRAST_CHANGED:
    case WM_DILATE_EROSION_CHANGED:
    case WM_MOUSE_SIZE_CHANGED:
      return OnDetectionSetting(id, wParam, lParam);
    default:
      return 0;
  }
}

LRESULT CWorkbenchMessages::OnVideoSourceChosen(WPARAM wParam, LPARAM lParam) {
  CPlatformSetting& platform = *m_context.m_pPlatformSetting;
  if (wParam == 0) {
    m_preview.OpenCamera(static_cast<int>(lParam));
    platform.VideoSourceType = 0;
  } else {
    const char* path = UnpackPayload<WM_VIDEO_SOURCE_CHOSEN>(lParam);
    // Copied into a local string, because the pointer refers to memory the sender keeps only until
    // its next choice.
    const std::string text = path ? path : "";
    m_preview.OpenFile(text);
    platform.VideoSourceType = 1;
    platform.SetVideoFilePath(text);
  }
  m_preview.ResetImmobility();
  MarkDirty(PLATFORM_DIRTY_VIDEO_SOURCE);
  return 1;
}

// Stores one detection value and passes it on. A case that ends in break reaches the common
// MarkDirty at the end, while an early return skips it, so a new case must break once it has
// changed the platform.
LRESULT CWorkbenchMessages::OnDetectionSetting(unsigned id, WPARAM wParam, LPARAM lParam) {
  CPlatformSetting& p = *m_context.m_pPlatformSetting;
  IDetector* detector = m_lifeCycle.Detector();
  const int value = static_cast<int>(lParam);
  switch (id) {
    case WM_DETECT_METHOD_CHANGED:
      p.Arithmetic = value;
      // A method reads the background, contrast and weight: they go with it.
      if (detector) CDetectorSettings::PushMethod(p, *detector);
      m_host.ShowDetectMethod(value);
      break;
    case WM_DETECT_POSITION_CHANGED:
      p.TrackPosition = value;
      // The platform keeps the value as sent, but the detector gets only 0 or 1: a position of 2
      // is stored as 2 and passed as 1.
      if (detector) detector->SetDetectPosition(value != 0 ? 1 : 0);
      m_host.EnableHeadTailButton(value != 0);
      break;
    case WM_BINARY_THRESH_CHANGED:
      if (wParam == 0) {
        p.HighThreshold = value;
        if (detector) detector->SetBinaryMaxThresh(value);
      } else if (wParam == 1) {
        p.LowThreshold = value;
        if (detector) detector->SetBinaryMinThresh(value);
      } else if (wParam == 2) {
        // Sent as a percentage: 40 is stored and passed on as 0.4.
        p.CurrentFrameWeight = static_cast<float>(value) / 100.0f;
        if (detector) detector->SetCurrentImageWeight(p.CurrentFrameWeight);
      } else {
        // An unknown selector has changed nothing, so it leaves before the dirty mark.
        return 1;
      }
      break;
    case WM_MOUSE_CONTRAST_CHANGED:
      p.MouseContrast = value;
      if (detector) detector->SetMouseContrast(value);
      break;
    case WM_DILATE_EROSION_CHANGED:
      if (wParam == 0)
        p.DilateErosionMode = value;
      else if (wParam == 1)
        p.ErosionPixel = value;
      else if (wParam == 2)
        p.DilatePixel = value;
      else
        return 1;
      // The detector takes the three values in one call, so the two unchanged ones come from the
      // platform. Here the dilate pixels precede the erosion pixels, the reverse of their wParam
      // numbers.
      if (detector)
        detector->SetDilateErosionParam(p.DilateErosionMode, p.DilatePixel, p.ErosionPixel);
      break;
    case WM_MOUSE_SIZE_CHANGED: {
      const std::array<int, 4>* payload = UnpackPayload<WM_MOUSE_SIZE_CHANGED>(lParam);
      if (payload == nullptr) return 1;
      const std::array<int, 4>& size = *payload;
      // The four sizes are checked as a set before the first is stored, so a refusal never leaves
      // a mix of old and new limits.
      if (std::string refused = CNumberFieldRules::CheckMouseSize(size); !refused.empty())
        return Refuse(refused);
      p.MouseWidthMin = size[0];
      p.MouseWidthMax = size[1];
      p.MouseHeightMin = size[2];
      p.MouseHeightMax = size[3];
      if (detector) detector->SetMouseSize(size[0], size[1], size[2], size[3]);
      break;
    }
    default:
      return 0;
  }
  MarkDirty(PLATFORM_DIRTY_DETECTION);
  return 1;
}

LRESULT CWorkbenchMessages::OnEditRefused() {
  // In this mode the refusal needs no message box, and 0 tells the sender that none was shown.
  if (m_context.m_nExperimentMode == kExperimentOpened) return 0;
  m_context.m_pPrompt->MessageBox(
      "该平台下已经保存了实验记录,标尺或图元不能移动,请先执行平台另存为操作", "平台另存为",
      MB_OK | MB_ICONWARNING);
  return 1;
}

}  // namespace kestrova
