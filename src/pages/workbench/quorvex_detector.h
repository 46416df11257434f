// IDetector over the one detector object.
#pragma once

#include "pages/workbench/detector.h"

namespace kestrova {

// A forward declaration is enough, because this header only binds a reference; the .cpp includes
// the full type before it calls a method.
class CQuorvex;

class CQuorvexDetector : public IDetector {
 public:
  // The reference is bound once and cannot be pointed at another detector later, which also rules
  // out assigning one adapter to another.
  explicit CQuorvexDetector(CQuorvex& detector) : m_detector(detector) {}

  int Quorvex(const char* frame, int width, int height, QV_MouseTarget* target) override;
  void SetVideoSize(int width, int height) override;
  void SetDetectMethod(int method) override;
  bool ResampleBackground(const char* frame, int length) override;
  void SetMouseContrast(int contrast) override;
  void SetCurrentImageWeight(float weight) override;
  void SetBinaryMinThresh(int value) override;
  void SetBinaryMaxThresh(int value) override;
  void SetDetectPosition(int position) override;
  void SetMouseSize(int widthMin, int widthMax, int heightMin, int heightMax) override;
  void SetDilateErosionParam(int mode, int dilation, int erosion) override;
  void SetDetectContour(const ScanLineMap& outline) override;
  void ClearDetectZone() override;
  void SetInterestZone(const ScanLineMap* const* masks, int count) override;
  void ClearInterestZone() override;
  void SetHiddenZone(const ScanLineMap* const* masks, int count) override;
  void ClearHiddenZone() override;
  void ExchangeMouseHeadTail() override;

 private:
  // Not owned: the detector must outlive this object. Settings made through the adapter change
  // that shared detector for everyone who uses it.
  CQuorvex& m_detector;
};

}  // namespace kestrova
