// Deterministic synthetic arena clips for the acquisition tests: an animal-shaped
// body (an ellipse with a tail) on a textured arena with sensor noise and a slow
// lighting drift, written as XVID AVI and read back through the reader.
#pragma once

#include <functional>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "core/model/scan_line.h"

namespace kestrova::test {

struct AnimalPose {
  double x = 0, y = 0;  // centre of the body
  double heading = 0;   // radians, image axes (y down)
  bool visible = true;
  double headX() const;  // front end of the body axis
  double headY() const;
  double tailX() const;
  double tailY() const;
  double semiMajor = 0;
};

struct Blot {  // a dark or light patch that is not the animal
  cv::Point2d centre;
  cv::Size2d axes;
};

struct SceneSpec {
  int width = 320;
  int height = 240;
  int fps = 25;
  int frames = 100;
  bool lightAnimal = false;  // false: dark animal on a light arena
  double semiMajor = 12;
  double semiMinor = 6;
  double noise = 6;                           // sensor noise amplitude, grey levels
  double drift = 10;                          // amplitude of the lighting drift, grey levels
  bool struggle = false;                      // body shape changing fast (thrashing)
  bool tail = true;                           // a thin tail from the rear end
  std::function<AnimalPose(int frame)> path;  // default: a smooth loop
  std::vector<Blot> blots;
  unsigned seed = 7;
};

// A smooth Lissajous loop around the frame centre; heading along the motion.
AnimalPose LoopPath(const SceneSpec& spec, int frame, double fraction = 0.3);

cv::Mat RenderFrame(const SceneSpec& spec, int frame, AnimalPose* truth);
cv::Mat RenderArena(const SceneSpec& spec, int frame);  // the scene without the animal

// Writes the clip; false when the writer cannot be opened.
bool WriteClip(const std::string& path, const SceneSpec& spec, std::vector<AnimalPose>* truths);
// Every frame of a file through CStramel (copies).
std::vector<cv::Mat> ReadClip(const std::string& path, int* fps = nullptr);

ScanLineMap CircleMask(double cx, double cy, double r, int height);
ScanLineMap RectMask(int x0, int y0, int x1, int y1);  // inclusive

}  // namespace kestrova::test
