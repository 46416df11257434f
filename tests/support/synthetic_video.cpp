/*
 * Draws an arena and an animal in floating-point grey, adds noise, converts the result to 8-bit
 * BGR, and writes or reads such frames as clips. RenderFrame draws over what RenderArena returns,
 * and WriteClip calls it for each frame number, collecting the poses as ground truth. Noise, drift
 * and texture follow from the spec and the frame number alone, so frames can be rendered in any
 * order. The mask helpers at the end build scan-line regions without using the scene.
 */
#include "support/synthetic_video.h"

#include <cmath>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "core/acquisition/stramel.h"

namespace kestrova::test {

// With y pointing down, a heading of 0 puts the head to the right of the centre and pi/2 puts it
// below.
double AnimalPose::headX() const { return x + semiMajor * std::cos(heading); }
double AnimalPose::headY() const { return y + semiMajor * std::sin(heading); }
double AnimalPose::tailX() const { return x - semiMajor * std::cos(heading); }
double AnimalPose::tailY() const { return y - semiMajor * std::sin(heading); }

AnimalPose LoopPath(const SceneSpec& spec, int frame, double fraction) {
  // Never at rest and never turning on the spot: the heading changes smoothly.
  const double t = static_cast<double>(frame) / spec.fps;
  // At 320x240 and fraction 0.3 these are 96 and 72, so x stays within 64 to 256; y strays at most
  // 1.3 * 72 = 93.6 from the centre.
  const double ax = spec.width * fraction, ay = spec.height * fraction;
  // 0.3 turns per second: one loop takes about 83 frames at 25 fps.
  const double w = 2 * M_PI * 0.3;
  AnimalPose p;
  p.x = spec.width / 2.0 + ax * std::cos(w * t);
  p.y = spec.height / 2.0 + ay * std::sin(w * t) + 0.3 * ay * std::sin(2 * w * t + 0.5);
  // vx and vy are the time derivatives of p.x and p.y, so a change to the path above must be
  // repeated here or the heading leaves the direction of motion. The 0.6 is 0.3 times the inner
  // factor 2.
  const double vx = -ax * w * std::sin(w * t);
  const double vy = ay * w * std::cos(w * t) + 0.6 * ay * w * std::cos(2 * w * t + 0.5);
  p.heading = std::atan2(vy, vx);
  p.semiMajor = spec.semiMajor;
  return p;
}

namespace {

cv::Mat Texture(const SceneSpec& spec) {
  // Large soft patches plus fine grain, fixed for the clip.
  cv::Mat coarse(spec.height / 16 + 2, spec.width / 16 + 2, CV_32F);
  // One generator fills both layers, coarse first; swapping the fills would change the picture for
  // a given seed.
  cv::RNG rng(spec.seed);
  rng.fill(coarse, cv::RNG::UNIFORM, -18.0, 18.0);
  cv::Mat big;
  cv::resize(coarse, big, cv::Size(spec.width, spec.height), 0, 0, cv::INTER_CUBIC);
  cv::Mat grain(spec.height, spec.width, CV_32F);
  rng.fill(grain, cv::RNG::UNIFORM, -6.0, 6.0);
  cv::GaussianBlur(grain, grain, cv::Size(3, 3), 0.8);
  return big + grain;
}

}  // namespace

cv::Mat RenderArena(const SceneSpec& spec, int frame) {
  // The texture depends on the seed and size only; build it once per clip.
  static thread_local cv::Mat texture;
  // The cache is per thread, so parallel renders need no lock. Any new spec field that Texture
  // reads must join this key, or a stale texture is reused.
  static thread_local unsigned cachedSeed = 0;
  static thread_local cv::Size cachedSize;
  if (texture.empty() || cachedSeed != spec.seed ||
      cachedSize != cv::Size(spec.width, spec.height)) {
    texture = Texture(spec);
    cachedSeed = spec.seed;
    cachedSize = cv::Size(spec.width, spec.height);
  }
  const double t = static_cast<double>(frame) / spec.fps;
  const double base = (spec.lightAnimal ? 70.0 : 180.0) + spec.drift * std::sin(2 * M_PI * t / 9.0);
  // The sum is a new matrix, so the blots and the animal are never drawn into the cached texture.
  cv::Mat grey = texture + base;
  // Only 5 grey levels from the animal's own level in RenderFrame, so brightness hardly tells a
  // blot from the animal.
  const double blotLevel = spec.lightAnimal ? 220.0 : 45.0;
  for (const Blot& b : spec.blots)
    cv::ellipse(grey, cv::RotatedRect(cv::Point2f(b.centre), cv::Size2f(b.axes * 2.0), 0.0f),
                cv::Scalar(blotLevel), cv::FILLED, cv::LINE_AA);
  return grey;
}

cv::Mat RenderFrame(const SceneSpec& spec, int frame, AnimalPose* truth) {
  cv::Mat grey = RenderArena(spec, frame);
  AnimalPose pose = spec.path ? spec.path(frame) : LoopPath(spec, frame);
  // The spec's length replaces whatever a custom path set, so headX() and the others on the
  // returned pose match the drawn body.
  pose.semiMajor = spec.semiMajor;
  const double level = spec.lightAnimal ? 215.0 : 40.0;
  if (pose.visible) {
    double angle = pose.heading, minor = spec.semiMinor;
    // Only the drawn ellipse changes: it swings up to 0.6 rad and, for semiMinor 6, its half width
    // runs from 3.3 to 8.7. The pose keeps the path's heading.
    if (spec.struggle) {
      // Thrashing: the body bends and swells from frame to frame.
      angle += 0.6 * std::sin(frame * 2.1);
      minor *= 1.0 + 0.45 * std::sin(frame * 2.9);
    }
    const double c = std::cos(pose.heading), s = std::sin(pose.heading);
    cv::ellipse(grey,
                cv::RotatedRect(cv::Point2f(static_cast<float>(pose.x), static_cast<float>(pose.y)),
                                cv::Size2f(static_cast<float>(2 * spec.semiMajor),
                                           static_cast<float>(2 * minor)),
                                static_cast<float>(angle * 180.0 / M_PI)),
                cv::Scalar(level), cv::FILLED, cv::LINE_AA);
    if (spec.struggle) {
      for (int side : {-1, 1}) {
        // side also shifts the phase, so the two limbs do not move in step; for semiMinor 6 the
        // reach runs from 2.4 to 12.
        const double reach = spec.semiMinor * (1.2 + 0.8 * std::sin(frame * 3.7 + side));
        const cv::Point2d limb(pose.x - s * side * reach + c * spec.semiMajor * 0.4,
                               pose.y + c * side * reach + s * spec.semiMajor * 0.4);
        // The last argument, 4, means coordinates in 1/16 pixel, hence the factor 16 on centre and
        // radius.
        cv::circle(grey, cv::Point(cvRound(limb.x * 16), cvRound(limb.y * 16)),
                   cvRound(spec.semiMinor * 0.55 * 16), cv::Scalar(level), cv::FILLED, cv::LINE_AA,
                   4);
      }
    }
    // A thin tail from the rear end.
    if (spec.tail) {
      // Starts at 0.95 of the half length, just inside the body, so no gap shows.
      const cv::Point2d rear(pose.x - c * spec.semiMajor * 0.95,
                             pose.y - s * spec.semiMajor * 0.95);
      const cv::Point2d tip(rear.x - c * spec.semiMajor * 1.3 + s * 2.0,
                            rear.y - s * spec.semiMajor * 1.3 - c * 2.0);
      cv::line(grey, cv::Point(cvRound(rear.x * 16), cvRound(rear.y * 16)),
               cv::Point(cvRound(tip.x * 16), cvRound(tip.y * 16)), cv::Scalar(level), 2,
               cv::LINE_AA, 4);
    }
  }
  cv::Mat noise(grey.size(), CV_32F);
  // Seeding by frame keeps the noise independent of which frames came before: seed 7, frame 3
  // gives 55436.
  cv::RNG rng(spec.seed * 7919u + static_cast<unsigned>(frame));
  rng.fill(noise, cv::RNG::NORMAL, 0.0, spec.noise / 2.0);
  grey += noise;
  cv::Mat grey8;
  // Rounds and clamps to 0..255, so it comes after all the drawing and noise.
  grey.convertTo(grey8, CV_8U);
  cv::Mat bgr;
  cv::cvtColor(grey8, bgr, cv::COLOR_GRAY2BGR);
  // A faint colour cast, so the three channels are not identical.
  bgr += cv::Scalar(4, 0, 2);
  if (truth) *truth = pose;
  return bgr;
}

bool WriteClip(const std::string& path, const SceneSpec& spec, std::vector<AnimalPose>* truths) {
  cv::VideoWriter writer(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('X', 'V', 'I', 'D'),
                         spec.fps, cv::Size(spec.width, spec.height), true);
  if (!writer.isOpened()) return false;
  // Cleared only once the writer is open, so a failed call leaves the caller's list as it was;
  // afterwards entry i belongs to frame i.
  if (truths) truths->clear();
  for (int i = 0; i < spec.frames; ++i) {
    AnimalPose pose;
    writer.write(RenderFrame(spec, i, &pose));
    if (truths) truths->push_back(pose);
  }
  return true;
}

std::vector<cv::Mat> ReadClip(const std::string& path, int* fps) {
  std::vector<cv::Mat> frames;
  CStramel reader(path, true);
  if (!reader.StratCapture()) return frames;
  if (fps) *fps = reader.GetFrameRate();
  char* data = nullptr;
  // The Mat only wraps the reader's buffer, as rows without padding, so clone() is what gives each
  // stored frame its own pixels.
  while (reader.GrabFrame(&data))
    frames.push_back(
        cv::Mat(reader.GetVideoHeight(), reader.GetVideoWidth(), CV_8UC3, data).clone());
  return frames;
}

ScanLineMap CircleMask(double cx, double cy, double r, int height) {
  ScanLineMap map;
  for (int y = 0; y < height; ++y) {
    const double dy = y - cy;
    if (std::abs(dy) > r) continue;
    const double half = std::sqrt(r * r - dy * dy);
    ScanLine line;
    line.y = y;
    // Rounds inwards to whole pixels inside the circle: cx 10, r 5, dy 3 gives half 4 and the
    // segment 6 to 14. Rows are limited to the image but x is not.
    line.segments.push_back(
        {static_cast<int>(std::ceil(cx - half)), static_cast<int>(std::floor(cx + half))});
    map[y] = line;
  }
  return map;
}

ScanLineMap RectMask(int x0, int y0, int x1, int y1) {
  ScanLineMap map;
  for (int y = y0; y <= y1; ++y) map[y] = ScanLine{y, {{x0, x1}}};
  return map;
}

}  // namespace kestrova::test
