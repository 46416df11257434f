// Scoring of the detector against the known path of a clip: how often the animal
// was found, how far its centre was off, and how often the head was on the right
// end. Shared by the detector's clip tests.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "core/acquisition/quorvex.h"
#include "core/acquisition/synthetic_video.h"

namespace kestrova::test {

// Where the animal really was in one frame.
struct TrueBody {
  double x = 0, y = 0;
  double headX = 0, headY = 0, tailX = 0, tailY = 0;
  bool visible = true;
};

struct DetectScore {
  int visible = 0, found = 0, falseFound = 0;
  double sumErr = 0, maxErr = 0;
  int headRight = 0;
  std::vector<int> codes;
  std::vector<QV_MouseTarget> results;
  double foundShare() const { return visible ? static_cast<double>(found) / visible : 0; }
  double meanErr() const { return found ? sumErr / found : 1e9; }
  double headShare() const { return found ? static_cast<double>(headRight) / found : 0; }
};

double Dist(double ax, double ay, double bx, double by);

std::vector<TrueBody> BodiesOf(const std::vector<AnimalPose>& poses);

// Runs every frame through the detector and scores the frames from scoreFrom on.
DetectScore DetectAndScore(CQuorvex& q, const std::vector<cv::Mat>& frames,
                           const std::vector<TrueBody>& truth, int scoreFrom = 0);

// The figures on one line, for the test log.
void PrintScore(const char* name, const DetectScore& s);

}  // namespace kestrova::test
