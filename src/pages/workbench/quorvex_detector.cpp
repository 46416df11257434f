/*
 * Hands the workbench's detector calls to a CQuorvex object that is owned elsewhere. Each method
 * makes the call of the same name on m_detector with its arguments unchanged, so ranges, null
 * pointers and call order are not checked at this level. No setting is stored here either, so a
 * caller that needs a value again has to keep it itself.
 */
#include "pages/workbench/quorvex_detector.h"

#include "core/acquisition/quorvex.h"

namespace kestrova {

int CQuorvexDetector::Quorvex(const char* frame, int width, int height, QV_MouseTarget* target) {
  return m_detector.Quorvex(frame, width, height, target);
}
void CQuorvexDetector::SetVideoSize(int width, int height) {
  m_detector.SetVideoSize(width, height);
}
void CQuorvexDetector::SetDetectMethod(int method) { m_detector.SetDetectMethod(method); }
// The bool is the detector's own answer, passed on as it came, with no retry or fallback here.
bool CQuorvexDetector::ResampleBackground(const char* frame, int length) {
  return m_detector.ResampleBackground(frame, length);
}
void CQuorvexDetector::SetMouseContrast(int contrast) { m_detector.SetMouseContrast(contrast); }
void CQuorvexDetector::SetCurrentImageWeight(float weight) {
  m_detector.SetCurrentImageWeight(weight);
}
void CQuorvexDetector::SetBinaryMinThresh(int value) { m_detector.SetBinaryMinThresh(value); }
void CQuorvexDetector::SetBinaryMaxThresh(int value) { m_detector.SetBinaryMaxThresh(value); }
void CQuorvexDetector::SetDetectPosition(int position) { m_detector.SetDetectPosition(position); }
void CQuorvexDetector::SetMouseSize(int widthMin, int widthMax, int heightMin, int heightMax) {
  m_detector.SetMouseSize(widthMin, widthMax, heightMin, heightMax);
}
void CQuorvexDetector::SetDilateErosionParam(int mode, int dilation, int erosion) {
  m_detector.SetDilateErosionParam(mode, dilation, erosion);
}
void CQuorvexDetector::SetDetectContour(const ScanLineMap& outline) {
  m_detector.SetDetectContour(outline);
}
void CQuorvexDetector::ClearDetectZone() { m_detector.ClearDetectZone(); }
// masks points to count pointers to constant maps. Only the outer pointer is passed on and no map
// is copied here, so the array and its maps must stay alive at least until the call returns.
void CQuorvexDetector::SetInterestZone(const ScanLineMap* const* masks, int count) {
  m_detector.SetInterestZone(masks, count);
}
void CQuorvexDetector::ClearInterestZone() { m_detector.ClearInterestZone(); }
void CQuorvexDetector::SetHiddenZone(const ScanLineMap* const* masks, int count) {
  m_detector.SetHiddenZone(masks, count);
}
void CQuorvexDetector::ClearHiddenZone() { m_detector.ClearHiddenZone(); }
void CQuorvexDetector::ExchangeMouseHeadTail() { m_detector.ExchangeMouseHeadTail(); }

}  // namespace kestrova
