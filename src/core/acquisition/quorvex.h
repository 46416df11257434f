// Our animal detector: finds the animal in a 24-bit BGR frame.
//
// Per frame: foreground by grey level or by difference to a background, clean-up
// by erosion and dilation, search limited to the outline and outside hidden
// zones, connected blobs, size limits, and the largest blob (the one nearest the
// last position on a near tie). The result gives the centroid, box, area, head and
// tail at the ends of the body's main axis, and an activity value.
//
// Head and tail: the ends are kept from frame to frame by nearness. Which end is
// the head is undecided until the animal has travelled along its axis over half
// a body length, over several frames and with a steady area; meanwhile the head
// holds the end the animal has last been seen moving towards (at least 3 pixels
// from where the evidence started), or the first guess before that. Once settled,
// about one body length of steady tail-first walking swaps the ends, since
// rodents rarely walk backwards that far. ExchangeMouseHeadTail overrides all of
// this until the animal clearly turns round.
//
// A dynamic background taken from a frame that showed the animal holds its
// ghost. At the first detection the ghost is looked for next to the blob: a dark
// (or light) patch of the background, no bigger than the largest animal, part of
// which the animal has already left. Where the animal has left it the background
// takes the frame at once; where the animal still covers it, the animal is found
// there too. A still animal is still left out of the background's update.
//
// Invariants: deterministic (the same calls give the same results); no threads;
// the frame is only read; every buffer is sized by SetVideoSize, so detection does
// not allocate; a frame of another size is refused, never read out of bounds.
#pragma once

#include <cstdint>
#include <vector>

#include "core/model/scan_line.h"

// Copied whole into the sample; the unnamed words are stored only.
struct QV_MouseTarget {
  float fActivity;  // change of body shape since the last frame, 0 on a first detection
  int32_t nLeft;
  int32_t nTop;
  int32_t nCenterX;
  int32_t nCenterY;
  int32_t nRight;   // exclusive
  int32_t nBottom;  // exclusive
  int32_t nReserved1;
  int32_t nHeadX;
  int32_t nHeadY;
  int32_t nTailX;
  int32_t nTailY;
  int32_t nReserved2;
  int32_t nArea;  // pixels
  int32_t nReserved3;
};
static_assert(sizeof(QV_MouseTarget) == 60, "QV_MouseTarget is stored with the samples");

namespace kestrova {

class CQuorvex {
 public:
  CQuorvex();

  // > 0: the animal was found and the record filled; 0: not found (record
  // untouched); < 0: refused (no frame or record, or a size other than the one
  // set by SetVideoSize).
  int Quorvex(const char* frame, int width, int height, QV_MouseTarget* target);

  // Later frames have this size. A change drops the backgrounds and the tracking
  // state; a size out of range makes every frame refused.
  void SetVideoSize(int width, int height);
  // 0 grey level, 1 static background, 2 dynamic background; others are ignored.
  void SetDetectMethod(int method);
  // The frame becomes the background of methods 1 and 2. A length other than
  // width x height x 3 is refused (false) and leaves no background, so method 1
  // finds nothing until a valid one comes.
  bool ResampleBackground(const char* frame, int length);
  // 0 animal brighter than the background, 1 darker, 2 undecided.
  void SetMouseContrast(int contrast);
  // Update speed of the dynamic background, 0..1.
  void SetCurrentImageWeight(float weight);
  void SetBinaryMinThresh(int value);
  void SetBinaryMaxThresh(int value);
  // 0 centre of gravity, otherwise three points (head, centre, tail).
  void SetDetectPosition(int position);
  void SetMouseSize(int widthMin, int widthMax, int heightMin, int heightMax);
  // mode 0 none, 1 erode then dilate, 2 dilate then erode; sizes in pixels.
  void SetDilateErosionParam(int mode, int dilation, int erosion);
  void SetDetectContour(const ScanLineMap& outline);
  void ClearDetectZone();
  // The masks are copied; the caller may free the array and the masks after.
  void SetInterestZone(const ScanLineMap* const* masks, int count);
  void ClearInterestZone();
  void SetHiddenZone(const ScanLineMap* const* masks, int count);
  void ClearHiddenZone();
  // Head and tail swap from the next frame on.
  void ExchangeMouseHeadTail();
  // The next frame starts a new sequence, as if the detector had just been
  // set up: no last blob, head or tail, and a dynamic background back to the
  // resampled one (or none). A new source or test must not inherit the
  // previous video's animal.
  void StartNewSequence();

  int GetVideoWidth() const { return m_nWidth; }
  int GetVideoHeight() const { return m_nHeight; }
  int GetDetectMethod() const { return m_nMethod; }
  int GetMouseContrast() const { return m_nContrast; }
  float GetCurrentImageWeight() const { return m_fWeight; }
  int GetBinaryMinThresh() const { return m_nMinThresh; }
  int GetBinaryMaxThresh() const { return m_nMaxThresh; }
  int GetDetectPosition() const { return m_nPosition; }
  int GetDilateErosionMode() const { return m_nCleanMode; }
  int GetDilatePixel() const { return m_nDilate; }
  int GetErosionPixel() const { return m_nErode; }
  bool HasBackground() const { return m_bHasStatic; }
  int GetInterestZoneCount() const { return static_cast<int>(m_interestZones.size()); }
  int GetHiddenZoneCount() const { return static_cast<int>(m_hiddenZones.size()); }

  // Off: every frame is worked out whole and without vector instructions. The
  // results are the same either way; tests compare the two.
  void EnableFastPaths(bool on) { m_bFastPaths = on; }
  // Levels of the dynamic background, row by row, for tests comparing the two.
  const std::vector<float>& GetDynamicBackground() const { return m_dynamic; }

  // The widest frame side accepted.
  static constexpr int kMaxSide = 8192;
  // Activity is the share of the body that changed, times this.
  static constexpr float kActivityScale = 1.0f;

 private:
  struct Run {
    int y;
    int x0;
    int x1;  // inclusive
    int parent;
  };
  struct BlobStats {
    long long area;
    long long sumX;
    long long sumY;
    int minX, maxX, minY, maxY;
  };
  struct BlobRun {
    int y, x0, x1;
  };

  void ResetTracking();
  void BuildSearchMask();
  void Foreground(const unsigned char* frame);
  bool CoarseForeground(const unsigned char* frame);
  void DynamicRow(const unsigned char* src, const float* bg, float* next, int x0, int x1,
                  uint64_t* out) const;
  void TrimRows(const std::vector<uint64_t>& bits, int& y0, int& y1) const;
  void RowForeground(const unsigned char* src, unsigned char* grey, const unsigned char* bgRow,
                     int x0, int x1, uint64_t* out) const;
  void CleanUp();
  void DilateRows(std::vector<uint64_t>& bits, int& y0, int& y1, int times);
  void ErodeRows(std::vector<uint64_t>& bits, int& y0, int& y1, int times);
  int LabelBlobs();
  int Choose(int runCount);
  void Describe(int root, int runCount, QV_MouseTarget* target);
  float Activity();
  void UpdateDynamicBackground(bool found);
  bool FindGhost(int root, int runCount, const unsigned char* frame);
  void ApplyGhost(const unsigned char* frame);
  bool GhostStillUnderAnimal(int root, int runCount) const;
  void ClearGhost();
  bool GhostLike(int level) const;
  void SettleHead(double cx, double cy, double len, long long area);
  void GreyOf(const unsigned char* frame, unsigned char* grey) const;

  // Settings.
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nMethod = 0;
  int m_nContrast = 0;
  float m_fWeight = 0.03f;
  int m_nMinThresh = 130;
  int m_nMaxThresh = 255;
  int m_nPosition = 0;
  int m_nWidthMin = 10, m_nWidthMax = 300, m_nHeightMin = 10, m_nHeightMax = 300;
  int m_nCleanMode = 1;
  int m_nDilate = 2;
  int m_nErode = 2;
  bool m_bHasOutline = false;
  ScanLineMap m_outline;
  std::vector<ScanLineMap> m_interestZones;
  std::vector<ScanLineMap> m_hiddenZones;

  // Working buffers, sized by SetVideoSize. Bit rows: bit x of a row is word x / 64,
  // bit x % 64; bits past the width are always 0.
  int m_nWords = 0;
  uint64_t m_tailMask = 0;
  std::vector<uint64_t> m_search;
  int m_searchY0 = 0, m_searchY1 = -1;  // rows holding search bits
  std::vector<int> m_rowX0, m_rowX1;    // first and last search pixel of each row
  std::vector<uint64_t> m_fg, m_tmp;
  int m_fgY0 = 0, m_fgY1 = -1;
  std::vector<uint64_t> m_bitA, m_bitB, m_bitDA, m_bitDB;
  std::vector<unsigned char> m_grey;
  std::vector<unsigned char> m_static;  // grey background of method 1
  bool m_bHasStatic = false;
  // Background of method 2, and the copy the current frame is followed into.
  std::vector<float> m_dynamic, m_dynamicNext;
  bool m_bHasDynamic = false;
  std::vector<Run> m_runs;
  std::vector<BlobStats> m_stats;
  std::vector<BlobRun> m_curBlob, m_prevBlob;
  int m_nCurRuns = 0, m_nPrevRuns = 0;
  bool m_bAvx2 = false;
  bool m_bFastPaths = true;
  std::vector<unsigned char> m_cells;  // grid cells worked out pixel by pixel

  // Tracking state.
  long long m_nFrame = 0;
  bool m_bHasLast = false;
  long long m_nLastFoundFrame = -1;
  double m_lastCx = 0, m_lastCy = 0;
  long long m_lastArea = 0, m_prevArea = 0;
  double m_prevCx = 0, m_prevCy = 0;
  int m_nHeadState = 0;    // 0 none, 1 undecided, 2 settled by motion, 3 by the user
  double m_fBackward = 0;  // tail-first travel not yet undone, pixels
  double m_headX = 0, m_headY = 0, m_tailX = 0, m_tailY = 0;
  // Where the evidence for the head started, and the area then.
  double m_startX = 0, m_startY = 0;
  long long m_startArea = 0;
  long long m_nStartFrame = 0;
  double m_userDirX = 0, m_userDirY = 0;  // head direction when the user exchanged
  bool m_bExchangePending = false;

  // Ghost of the animal in the dynamic background: bits of the patch not yet left,
  // the background level around it and the animal's sign against it.
  std::vector<uint64_t> m_ghost;
  int m_ghostY0 = 0, m_ghostY1 = -1;
  bool m_bGhost = false;
  bool m_bGhostWatch = false;  // look for a ghost at the next detection
  int m_nGhostSign = -1;
  int m_nGhostRef = 0;
};

}  // namespace kestrova
