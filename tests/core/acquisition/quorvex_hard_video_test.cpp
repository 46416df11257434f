// The detector on harder clips, closer to what labs film: a water maze with
// ripples and moving glints, an open field with a corner shadow and uneven light,
// a thin bar over the path, an animal at the outline's edge, a fast turn, heavy
// noise with coarse compression, and 15 fps camera timing with repeated frames.
// Each clip is written as XVID AVI and read back through the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <string>

#include "core/acquisition/quorvex.h"
#include "core/acquisition/quorvex_score.h"
#include "core/acquisition/synthetic_video.h"
#include "support/test_env.h"

namespace kestrova {

namespace {

struct Pose {
  double x = 0, y = 0, heading = 0;
  bool visible = true;
};

struct Clip {
  int width = 200, height = 150, fps = 25, frames = 100;
  double semiMajor = 11, semiMinor = 6;
  double level = 45;    // grey level of the animal
  double noise = 6;     // standard deviation of the sensor noise
  int jpegQuality = 0;  // > 0: each frame goes through coarse JPEG first, as a low bitrate does
  unsigned seed = 3;
  std::function<void(cv::Mat& grey, int frame)> arena;    // CV_32F scene without the animal
  std::function<void(cv::Mat& grey, int frame)> overlay;  // drawn over the animal
  std::function<Pose(int frame)> path;
};

using kestrova::test::DetectScore;

void DrawAnimal(cv::Mat& grey, const Clip& c, const Pose& p) {
  const double co = std::cos(p.heading), si = std::sin(p.heading);
  cv::ellipse(grey,
              cv::RotatedRect(cv::Point2f(static_cast<float>(p.x), static_cast<float>(p.y)),
                              cv::Size2f(static_cast<float>(2 * c.semiMajor),
                                         static_cast<float>(2 * c.semiMinor)),
                              static_cast<float>(p.heading * 180.0 / M_PI)),
              cv::Scalar(c.level), cv::FILLED, cv::LINE_AA);
  const cv::Point2d rear(p.x - co * c.semiMajor * 0.95, p.y - si * c.semiMajor * 0.95);
  const cv::Point2d tip(rear.x - co * c.semiMajor * 1.3, rear.y - si * c.semiMajor * 1.3);
  cv::line(grey, cv::Point(cvRound(rear.x * 16), cvRound(rear.y * 16)),
           cv::Point(cvRound(tip.x * 16), cvRound(tip.y * 16)), cv::Scalar(c.level), 2, cv::LINE_AA,
           4);
}

cv::Mat Render(const Clip& c, int frame, Pose* truth) {
  cv::Mat grey(c.height, c.width, CV_32F, cv::Scalar(170));
  if (c.arena) c.arena(grey, frame);
  const Pose p = c.path(frame);
  if (p.visible) DrawAnimal(grey, c, p);
  if (c.overlay) c.overlay(grey, frame);
  cv::Mat noise(grey.size(), CV_32F);
  cv::RNG rng(c.seed * 7919u + static_cast<unsigned>(frame));
  rng.fill(noise, cv::RNG::NORMAL, 0.0, c.noise);
  grey += noise;
  cv::Mat grey8, bgr;
  grey.convertTo(grey8, CV_8U);
  cv::cvtColor(grey8, bgr, cv::COLOR_GRAY2BGR);
  if (c.jpegQuality > 0) {
    std::vector<unsigned char> bytes;
    cv::imencode(".jpg", bgr, bytes, {cv::IMWRITE_JPEG_QUALITY, c.jpegQuality});
    bgr = cv::imdecode(bytes, cv::IMREAD_COLOR);
  }
  if (truth) *truth = p;
  return bgr;
}

// Writes the clip as XVID and reads it back through the reader.
void WriteAndRead(const std::filesystem::path& file, const Clip& c, std::vector<Pose>& truth,
                  std::vector<cv::Mat>& frames) {
  cv::VideoWriter writer(file.string(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('X', 'V', 'I', 'D'),
                         c.fps, cv::Size(c.width, c.height), true);
  ASSERT_TRUE(writer.isOpened());
  truth.clear();
  for (int i = 0; i < c.frames; ++i) {
    Pose p;
    writer.write(Render(c, i, &p));
    truth.push_back(p);
  }
  writer.release();
  int fps = 0;
  frames = kestrova::test::ReadClip(file.string(), &fps);
  ASSERT_EQ(frames.size(), truth.size());
  ASSERT_EQ(fps, c.fps);
}

DetectScore Detect(CQuorvex& q, const std::vector<cv::Mat>& frames, const std::vector<Pose>& truth,
                   double semiMajor) {
  std::vector<kestrova::test::TrueBody> bodies;
  for (const Pose& p : truth) {
    const double dx = semiMajor * std::cos(p.heading), dy = semiMajor * std::sin(p.heading);
    bodies.push_back({p.x, p.y, p.x + dx, p.y + dy, p.x - dx, p.y - dy, p.visible});
  }
  return kestrova::test::DetectAndScore(q, frames, bodies);
}

// Prints the figures and checks them against what the detector is expected to
// reach; nothing is ever found while the animal is away.
void Check(const char* name, const DetectScore& s, double meanErr, double maxErr, double head) {
  kestrova::test::PrintScore(name, s);
  EXPECT_GE(s.foundShare(), 0.99);
  EXPECT_LE(s.meanErr(), meanErr);
  EXPECT_LE(s.maxErr, maxErr);
  EXPECT_GE(s.headShare(), head);
  EXPECT_EQ(s.falseFound, 0);
}

// A smooth loop; heading along the motion. Hidden before frame `enter`.
Pose Loop(const Clip& c, int frame, double fraction, int enter, double speed = 0.3) {
  const double t = static_cast<double>(frame) / c.fps, w = 2 * M_PI * speed;
  const double ax = c.height * fraction, ay = c.height * fraction;
  Pose p;
  p.x = c.width / 2.0 + ax * std::cos(w * t);
  p.y = c.height / 2.0 + ay * std::sin(w * t) + 0.3 * ay * std::sin(2 * w * t + 0.5);
  p.heading = std::atan2(ay * w * std::cos(w * t) + 0.6 * ay * w * std::cos(2 * w * t + 0.5),
                         -ax * w * std::sin(w * t));
  p.visible = frame >= enter;
  return p;
}

void Common(CQuorvex& q, const Clip& c, int method, int contrast, int lo, int hi) {
  q.SetVideoSize(c.width, c.height);
  q.SetDetectMethod(method);
  q.SetMouseContrast(contrast);
  q.SetBinaryMinThresh(lo);
  q.SetBinaryMaxThresh(hi);
  q.SetDetectPosition(1);
  q.SetMouseSize(8, 200, 8, 200);
  q.SetDilateErosionParam(1, 2, 2);
}

// The pool: light grey water with moving ripples, a dark wall around it, and
// small glints drifting over the surface.
Clip WaterMaze() {
  Clip c;
  c.frames = 120;
  c.level = 50;
  c.seed = 21;
  c.arena = [](cv::Mat& g, int frame) {
    const double t = frame / 25.0;
    for (int y = 0; y < g.rows; ++y) {
      float* row = g.ptr<float>(y);
      for (int x = 0; x < g.cols; ++x) {
        const double r = std::hypot(x - 100.0, y - 75.0);
        if (r > 72) {
          row[x] = 60;
          continue;
        }
        row[x] = static_cast<float>(175 + 7 * std::sin(0.35 * x + 0.22 * y - 4.0 * t) +
                                    5 * std::sin(0.5 * r - 3.0 * t));
      }
    }
    for (int k = 0; k < 6; ++k) {
      const double a = k * 1.05 + 0.4 * t, rr = 20 + 8 * k;
      const cv::Point2d gl(100 + rr * std::cos(a), 75 + rr * std::sin(a));
      cv::circle(g, cv::Point(cvRound(gl.x * 16), cvRound(gl.y * 16)), 2 * 16, cv::Scalar(255),
                 cv::FILLED, cv::LINE_AA, 4);
    }
  };
  c.path = [c](int frame) { return Loop(c, frame, 0.28, 5); };
  return c;
}

}  // namespace

TEST(QuorvexHardVideo, WaterMaze) {
  const Clip c = WaterMaze();
  kestrova::test::TempDir dir;
  std::vector<Pose> truth;
  std::vector<cv::Mat> frames;
  ASSERT_NO_FATAL_FAILURE(WriteAndRead(dir.path() / "maze.avi", c, truth, frames));
  const ScanLineMap pool = kestrova::test::CircleMask(100, 75, 70, c.height);
  struct Run {
    const char* name;
    int method, contrast, lo;
  } runs[] = {{"water maze, static background", 1, 1, 50},
              {"water maze, dynamic background", 2, 1, 50},
              {"water maze, dynamic background, undecided contrast", 2, 2, 50}};
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    CQuorvex q;
    Common(q, c, r.method, r.contrast, r.lo, 255);
    q.SetDetectContour(pool);
    ASSERT_TRUE(q.ResampleBackground(reinterpret_cast<const char*>(frames[0].data),
                                     static_cast<int>(frames[0].total() * 3)));
    const DetectScore s = Detect(q, frames, truth, c.semiMajor);
    Check(r.name, s, 1.0, 3.0, 0.98);
  }
}

namespace {

// Light falling off towards the edges and a soft shadow over one corner.
void OpenFieldArena(cv::Mat& g, int) {
  for (int y = 0; y < g.rows; ++y) {
    float* row = g.ptr<float>(y);
    for (int x = 0; x < g.cols; ++x) {
      const double v = std::hypot((x - 90.0) / 110.0, (y - 70.0) / 85.0);
      const double shadow = std::clamp((x + y - 230.0) / 40.0, 0.0, 1.0);  // bottom-right
      row[x] = static_cast<float>(185 - 25 * v * v - 30 * shadow);
    }
  }
}

}  // namespace

// The shadowed corner stays above the grey limit, and the animal crosses it.
TEST(QuorvexHardVideo, OpenFieldWithCornerShadowAndUnevenLight) {
  Clip c;
  c.frames = 120;
  c.seed = 31;
  c.arena = OpenFieldArena;
  c.path = [c](int frame) { return Loop(c, frame, 0.33, 5, 0.25); };
  kestrova::test::TempDir dir;
  std::vector<Pose> truth;
  std::vector<cv::Mat> frames;
  ASSERT_NO_FATAL_FAILURE(WriteAndRead(dir.path() / "field.avi", c, truth, frames));
  for (int method : {0, 1}) {
    const char* name = method == 0 ? "open field, grey level" : "open field, static background";
    SCOPED_TRACE(name);
    CQuorvex q;
    Common(q, c, method, 1, method == 0 ? 0 : 45, method == 0 ? 90 : 255);
    q.SetDetectContour(kestrova::test::RectMask(4, 4, c.width - 5, c.height - 5));
    if (method == 1) {
      ASSERT_TRUE(q.ResampleBackground(reinterpret_cast<const char*>(frames[0].data),
                                       static_cast<int>(frames[0].total() * 3)));
    }
    const DetectScore s = Detect(q, frames, truth, c.semiMajor);
    Check(name, s, 1.0, 3.0, 0.98);
  }
}

// A thin light bar lies over the path: the animal passes under it and its image
// is cut in two for a few frames.
TEST(QuorvexHardVideo, ThinBarOverThePath) {
  Clip c;
  c.frames = 80;
  c.seed = 41;
  c.overlay = [](cv::Mat& g, int) {
    cv::rectangle(g, cv::Rect(99, 20, 3, 110), cv::Scalar(205), cv::FILLED);
  };
  c.path = [](int frame) {
    Pose p;
    p.x = 40 + 1.5 * frame;
    p.y = 75;
    p.heading = 0;
    return p;
  };
  kestrova::test::TempDir dir;
  std::vector<Pose> truth;
  std::vector<cv::Mat> frames;
  ASSERT_NO_FATAL_FAILURE(WriteAndRead(dir.path() / "bar.avi", c, truth, frames));
  CQuorvex q;
  Common(q, c, 0, 1, 0, 100);
  const DetectScore s = Detect(q, frames, truth, c.semiMajor);
  // The largest piece is taken while the bar cuts the body, so the centre is off
  // by up to half a body for those frames; the head stays at the front.
  Check("thin bar", s, 1.5, 7.0, 0.95);
}

// The animal runs along the outline, part of its body outside: what is inside is
// found, its centre that of the part inside.
TEST(QuorvexHardVideo, AnimalAtTheOutlineEdge) {
  Clip c;
  c.frames = 80;
  c.seed = 51;
  const double r = 60;
  c.path = [r](int frame) {
    const double a = 0.03 * frame;
    Pose p;
    p.x = 100 + (r - 2) * std::cos(a);
    p.y = 75 + (r - 2) * std::sin(a);
    p.heading = a + M_PI / 2;
    return p;
  };
  kestrova::test::TempDir dir;
  std::vector<Pose> truth;
  std::vector<cv::Mat> frames;
  ASSERT_NO_FATAL_FAILURE(WriteAndRead(dir.path() / "edge.avi", c, truth, frames));
  const ScanLineMap outline = kestrova::test::CircleMask(100, 75, r, c.height);
  // The centre of the part inside, from the drawn body.
  cv::Mat inside(c.height, c.width, CV_8U, cv::Scalar(0));
  for (const auto& [y, line] : outline)
    for (const ScanSegment& seg : line.segments)
      cv::line(inside, cv::Point(seg.start, y), cv::Point(seg.end, y), cv::Scalar(255));
  std::vector<Pose> seen = truth;
  for (std::size_t i = 0; i < truth.size(); ++i) {
    cv::Mat body(c.height, c.width, CV_32F, cv::Scalar(255));
    Clip plain = c;
    plain.level = 0;
    DrawAnimal(body, plain, truth[i]);
    cv::Mat mask = (body < 128) & inside;
    const cv::Moments m = cv::moments(mask, true);
    seen[i].x = m.m10 / m.m00;
    seen[i].y = m.m01 / m.m00;
  }
  CQuorvex q;
  Common(q, c, 0, 1, 0, 100);
  q.SetDetectContour(outline);
  const DetectScore s = Detect(q, frames, seen, c.semiMajor);
  Check("outline edge", s, 1.5, 3.0, 0.98);
}

// The animal turns round within a few frames and walks back, fast or slowly:
// head and tail keep their identity.
TEST(QuorvexHardVideo, FastTurnKeepsHeadAndTail) {
  struct Turn {
    int frames;
    double speed;  // pixels per frame before and after
  } turns[] = {{4, 2.0}, {3, 2.0}, {2, 2.0}, {3, 1.0}, {2, 1.0}};
  kestrova::test::TempDir dir;
  for (const Turn& turn : turns) {
    const std::string name = "fast turn in " + std::to_string(turn.frames) + " frames at " +
                             std::to_string(static_cast<int>(turn.speed)) + " px/frame";
    SCOPED_TRACE(name);
    Clip c;
    c.frames = 90;
    c.seed = 61;
    c.path = [turn](int frame) {
      Pose p;
      p.y = 75;
      const int turnAt = 40;
      const double v = turn.speed;
      if (frame < turnAt) {
        p.x = 100 - v * turnAt + v * frame;
        p.heading = 0;
      } else if (frame < turnAt + turn.frames) {
        const double k = static_cast<double>(frame - turnAt + 1) / turn.frames;
        p.heading = M_PI * k;
        p.x = 100 + 4 * std::sin(M_PI * k);
        p.y = 75 + 4 * (1 - std::cos(M_PI * k));
      } else {
        p.heading = M_PI;
        p.x = 100 - v * (frame - turnAt - turn.frames);
        p.y = 83;
      }
      return p;
    };
    std::vector<Pose> truth;
    std::vector<cv::Mat> frames;
    ASSERT_NO_FATAL_FAILURE(WriteAndRead(dir.path() / "turn.avi", c, truth, frames));
    CQuorvex q;
    Common(q, c, 0, 1, 0, 100);
    const DetectScore s = Detect(q, frames, truth, c.semiMajor);
    Check(name.c_str(), s, 0.5, 2.0, 0.98);
  }
}

// Heavy sensor noise and coarse compression before the XVID encoding.
TEST(QuorvexHardVideo, HeavyNoiseAndCoarseCompression) {
  Clip c = WaterMaze();
  c.noise = 14;
  c.jpegQuality = 12;
  c.seed = 71;
  kestrova::test::TempDir dir;
  std::vector<Pose> truth;
  std::vector<cv::Mat> frames;
  ASSERT_NO_FATAL_FAILURE(WriteAndRead(dir.path() / "noisy.avi", c, truth, frames));
  const ScanLineMap pool = kestrova::test::CircleMask(100, 75, 70, c.height);
  for (int method : {1, 2}) {
    const char* name = method == 1 ? "noisy, static background" : "noisy, dynamic background";
    CQuorvex q;
    Common(q, c, method, 1, 50, 255);
    q.SetDetectContour(pool);
    ASSERT_TRUE(q.ResampleBackground(reinterpret_cast<const char*>(frames[0].data),
                                     static_cast<int>(frames[0].total() * 3)));
    const DetectScore s = Detect(q, frames, truth, c.semiMajor);
    Check(name, s, 1.0, 3.0, 0.98);
  }
}

// A camera at 15 fps: twice the travel per frame, and every fifth frame repeated
// as the recorder pads a second that came short.
TEST(QuorvexHardVideo, CameraTimingAtFifteenFps) {
  Clip c = WaterMaze();
  c.fps = 15;
  c.frames = 90;
  c.seed = 81;
  const Clip base = c;
  c.path = [base](int frame) {
    const int shown = frame - frame / 5;  // the frame the camera actually delivered
    Pose p = Loop(base, shown, 0.28, 3, 0.3);
    return p;
  };
  kestrova::test::TempDir dir;
  std::vector<Pose> truth;
  std::vector<cv::Mat> frames;
  ASSERT_NO_FATAL_FAILURE(WriteAndRead(dir.path() / "camera.avi", c, truth, frames));
  const ScanLineMap pool = kestrova::test::CircleMask(100, 75, 70, c.height);
  CQuorvex q;
  Common(q, c, 2, 1, 50, 255);
  q.SetDetectContour(pool);
  const DetectScore s = Detect(q, frames, truth, c.semiMajor);
  Check("camera timing", s, 1.0, 3.0, 0.98);
}

}  // namespace kestrova
