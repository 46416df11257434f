// CTrackPainter: the track picture, a white image of the video size with the
// track as a smoothed green line, a red dot at its start and a blue dot at its
// end. Pieces of the line that touch an interest zone, a hidden zone or the
// outside of the outline are left out.
//
// A path has about 200 points per kept sample, so the zone tests are answered
// from one exclusion mask of the frame, each pixel tested at most once, and a
// piece between neighbouring pixels is set directly (exactly what an
// 8-connected one-pixel line between them draws).
#pragma once

#include <functional>
#include <vector>

#include <opencv2/core.hpp>

namespace kestrova {

class CPlatformSetting;
class CTrackPointBuffer;

// The cubic Bezier smoothing of points[0..n-1] as an open path, about 200
// points per piece, appended to out.
void SmoothPath(const cv::Point* points, int n, std::vector<cv::Point>& out);

class CTrackPainter {
 public:
  // Whether the piece of line at pixel (x, y) is left out.
  using ExclusionTest = std::function<bool(int x, int y)>;

  // The buffered samples' centres, decimated and smoothed.
  static std::vector<cv::Point> BuildPath(const CTrackPointBuffer& samples);
  // The kept points before smoothing.
  static std::vector<cv::Point> KeptPoints(const CTrackPointBuffer& samples);

  // Draws into a 24-bit image (CV_8UC3). False when the buffer holds no sample
  // or the image is not 24-bit; the image is whitened only when there is a
  // sample. Without a platform nothing is left out.
  static bool Draw(cv::Mat& image, const CTrackPointBuffer& samples,
                   const CPlatformSetting* platform);
  static bool Draw(cv::Mat& image, const CTrackPointBuffer& samples, const ExclusionTest& excluded);
};

}  // namespace kestrova
