// What the workbench asks of the detector. The page works through this so the
// calls it makes, and their order, can be recorded in tests; in the program it
// is CQuorvexDetector over the context's m_pQuorvex.
#pragma once

#include "core/model/scan_line.h"

struct QV_MouseTarget;

namespace kestrova {

class IDetector {
 public:
  virtual ~IDetector() = default;
  virtual int Quorvex(const char* frame, int width, int height, QV_MouseTarget* target) = 0;
  virtual void SetVideoSize(int width, int height) = 0;
  virtual void SetDetectMethod(int method) = 0;
  virtual bool ResampleBackground(const char* frame, int length) = 0;
  virtual void SetMouseContrast(int contrast) = 0;
  virtual void SetCurrentImageWeight(float weight) = 0;
  virtual void SetBinaryMinThresh(int value) = 0;
  virtual void SetBinaryMaxThresh(int value) = 0;
  virtual void SetDetectPosition(int position) = 0;
  virtual void SetMouseSize(int widthMin, int widthMax, int heightMin, int heightMax) = 0;
  virtual void SetDilateErosionParam(int mode, int dilation, int erosion) = 0;
  virtual void SetDetectContour(const ScanLineMap& outline) = 0;
  virtual void ClearDetectZone() = 0;
  virtual void SetInterestZone(const ScanLineMap* const* masks, int count) = 0;
  virtual void ClearInterestZone() = 0;
  virtual void SetHiddenZone(const ScanLineMap* const* masks, int count) = 0;
  virtual void ClearHiddenZone() = 0;
  virtual void ExchangeMouseHeadTail() = 0;
};

}  // namespace kestrova
