/*
 * Runs the detector over a clip and tallies its answers against the known body in each frame.
 * BodiesOf turns poses into that truth, DetectAndScore pairs it with the frames by index, and
 * PrintScore reports the tally.
 */
#include "core/acquisition/quorvex_score.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace kestrova::test {

double Dist(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

std::vector<TrueBody> BodiesOf(const std::vector<AnimalPose>& poses) {
  std::vector<TrueBody> bodies;
  for (const AnimalPose& p : poses)
    bodies.push_back({p.x, p.y, p.headX(), p.headY(), p.tailX(), p.tailY(), p.visible});
  return bodies;
}

DetectScore DetectAndScore(CQuorvex& q, const std::vector<cv::Mat>& frames,
                           const std::vector<TrueBody>& truth, int scoreFrom) {
  DetectScore s;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    QV_MouseTarget t{};
    const int code = q.Quorvex(reinterpret_cast<const char*>(frames[i].data), frames[i].cols,
                               frames[i].rows, &t);
    s.codes.push_back(code);
    s.results.push_back(t);
    // Frames before scoreFrom or beyond the truth are still detected and recorded, so codes and
    // results stay indexed by frame.
    if (i >= truth.size() || static_cast<int>(i) < scoreFrom) continue;
    const TrueBody& b = truth[i];
    if (!b.visible) {
      if (code > 0) ++s.falseFound;
      continue;
    }
    ++s.visible;
    if (code <= 0) continue;
    ++s.found;
    // Missed frames never get here, so they lower the found count but leave the centre error
    // untouched.
    const double err = Dist(t.nCenterX, t.nCenterY, b.x, b.y);
    s.sumErr += err;
    s.maxErr = std::max(s.maxErr, err);
    // With the true head at x 111 and tail at 89, a head found at 108 counts (3 < 19); a tie does
    // not.
    if (Dist(t.nHeadX, t.nHeadY, b.headX, b.headY) < Dist(t.nHeadX, t.nHeadY, b.tailX, b.tailY))
      ++s.headRight;
  }
  return s;
}

void PrintScore(const char* name, const DetectScore& s) {
  std::cout << "[ metrics ] " << name << ": found " << 100.0 * s.foundShare() << "% of "
            << s.visible << ", centre error mean " << s.meanErr() << " max " << s.maxErr
            << " px, head right " << 100.0 * s.headShare() << "%, false " << s.falseFound << "\n";
}

}  // namespace kestrova::test
