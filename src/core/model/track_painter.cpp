/*
 * Turns buffered samples into a picture of the track. The samples are first thinned to kept
 * points, then VisitSmoothPath walks a Bezier curve through them and hands each point to a
 * visitor: SmoothPath collects the points, while Draw paints them at once. The platform overload
 * of Draw builds an exclusion test from the zones and the outline and passes it to the other
 * overload, where a mask caches the answers for pixels of the frame.
 */
#include "core/model/track_painter.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include <opencv2/imgproc.hpp>

#include "core/model/platform_point_tests.h"
#include "core/model/platform_setting.h"
#include "core/model/track_point_buffer.h"
#include "core/model/zone_bounds.h"

namespace kestrova {

namespace {

// Cuts toward zero, not down: 3 and 4 give 3, while -3 and 0 give -1.
int Half(int a, int b) { return static_cast<int>((a + b) / 2.0); }

// P + 0.6 x d, the product in single precision and truncated before the sum.
int Control(int p, int d) { return p + static_cast<int>(static_cast<float>(d) * 0.6f); }

// Lazily filled exclusion mask: 0 not yet asked, 1 drawn, 2 left out.
class CExclusionMask {
 public:
  // The test is held by reference, so it must outlive the mask. Without a test no cells are
  // allocated, and Excluded answers before it would look at them.
  CExclusionMask(int width, int height, const CTrackPainter::ExclusionTest& test)
      : m_width(width), m_height(height), m_test(test) {
    if (m_test)
      m_cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  }

  bool Excluded(int x, int y) {
    if (!m_test) return false;
    // The curve can swing outside the frame, where there is no cell; such points are asked anew
    // each time.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return m_test(x, y);
    unsigned char& cell = m_cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                                  static_cast<std::size_t>(x)];
    if (cell == 0) cell = m_test(x, y) ? 2 : 1;
    return cell == 2;
  }

 private:
  int m_width;
  int m_height;
  const CTrackPainter::ExclusionTest& m_test;
  std::vector<unsigned char> m_cells;
};

void SetPixel(cv::Mat& image, const cv::Point& p, const cv::Vec3b& colour) {
  if (p.x < 0 || p.y < 0 || p.x >= image.cols || p.y >= image.rows) return;
  image.at<cv::Vec3b>(p.y, p.x) = colour;
}

template <class Visitor>
void VisitSmoothPath(const cv::Point* points, int n, Visitor&& visit) {
  if (points == nullptr || n < 2) return;
  const auto count = static_cast<std::size_t>(n);
  std::vector<cv::Point> mid(count), first(count), second(count);
  // Midpoints are taken round the closed polygon, so the edge from the last point back to the
  // first also shapes the two ends of the path, though no piece is made along it.
  for (std::size_t i = 0; i < count; ++i) {
    const cv::Point& a = points[i];
    const cv::Point& b = points[(i + 1) % count];
    mid[i] = cv::Point(Half(a.x, b.x), Half(a.y, b.y));
  }
  for (std::size_t i = 0; i < count; ++i) {
    const cv::Point& prev = mid[(i + count - 1) % count];
    const cv::Point& cur = mid[i];
    const cv::Point mm(Half(prev.x, cur.x), Half(prev.y, cur.y));
    // The two controls lie on roughly opposite sides of the point, so neighbouring pieces meet
    // without a corner. For (0,0), (10,0), (10,10) the middle point has midpoints (5,0) and
    // (10,5), mm is (7,2), and the controls become (9,-1) and (11,1).
    first[i] = cv::Point(Control(points[i].x, prev.x - mm.x), Control(points[i].y, prev.y - mm.y));
    second[i] = cv::Point(Control(points[i].x, cur.x - mm.x), Control(points[i].y, cur.y - mm.y));
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const float p0x = static_cast<float>(points[i].x), p0y = static_cast<float>(points[i].y);
    const float p1x = static_cast<float>(points[i + 1].x),
                p1y = static_cast<float>(points[i + 1].y);
    const float ax = static_cast<float>(first[i + 1].x), ay = static_cast<float>(first[i + 1].y);
    const float bx = static_cast<float>(second[i].x), by = static_cast<float>(second[i].y);
    // t falls from 1, where all weight is on points[i], towards points[i + 1], so visitors get the
    // points in track order.
    for (float t = 1.0f; t >= 0.0f; t -= 0.005f) {
      const float s = 1.0f - t;
      const float c0 = s * s * s;
      const float c1 = 3.0f * t * s * s;
      const float c2 = 3.0f * t * t * s;
      const float c3 = t * t * t;
      const float x = c0 * p1x + c1 * ax + c2 * bx + c3 * p0x;
      const float y = c0 * p1y + c1 * ay + c2 * by + c3 * p0y;
      visit(cv::Point(static_cast<int>(x), static_cast<int>(y)));
    }
  }
}

class CBoundedZone {
 public:
  // The zone is dereferenced here, so the handle must not be empty. The box can only reject; a
  // zone without one is asked through PtInZone for each point.
  explicit CBoundedZone(CShapeRef zone) : m_zone(std::move(zone)) {
    m_bBounded = ZoneBounds(*m_zone, m_left, m_top, m_right, m_bottom);
  }
  bool Contains(int x, int y) const {
    if (m_bBounded && (x < m_left || x > m_right || y < m_top || y > m_bottom)) return false;
    return m_zone->PtInZone(x, y);
  }

 private:
  CShapeRef m_zone;
  bool m_bBounded = false;
  int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
};

}  // namespace

void SmoothPath(const cv::Point* points, int n, std::vector<cv::Point>& out) {
  if (points == nullptr || n < 2) return;
  // 201 counts t = 1, 0.995 and so on down to 0, so three points reserve 402. Rounding in t may
  // shift the true count, which a reservation tolerates.
  out.reserve(out.size() + static_cast<std::size_t>(n - 1) * 201);
  VisitSmoothPath(points, n, [&out](const cv::Point& p) { out.push_back(p); });
}

std::vector<cv::Point> CTrackPainter::KeptPoints(const CTrackPointBuffer& samples) {
  std::vector<cv::Point> kept;
  const int count = samples.GetCount();
  if (count == 0) return kept;
  const TrackPoint* data = samples.GetData();
  // The first and last samples are kept unconditionally, so even a single sample yields two
  // points, the fewest a path can have.
  kept.emplace_back(data[0].centreX, data[0].centreY);
  for (int i = 1; i < count; i += 2) {
    const TrackPoint& s = data[i];
    const cv::Point& last = kept.back();
    // City-block distance from the last kept point, not the previous sample: from (100,100), a
    // sample at (103,102) is 5 away and dropped, one at (104,102) is 6 away and kept.
    if (std::abs(s.centreX - last.x) + std::abs(s.centreY - last.y) > 5) {
      kept.emplace_back(s.centreX, s.centreY);
    }
  }
  kept.emplace_back(data[count - 1].centreX, data[count - 1].centreY);
  return kept;
}

std::vector<cv::Point> CTrackPainter::BuildPath(const CTrackPointBuffer& samples) {
  std::vector<cv::Point> kept = KeptPoints(samples);
  std::vector<cv::Point> path;
  SmoothPath(kept.data(), static_cast<int>(kept.size()), path);
  return path;
}

bool CTrackPainter::Draw(cv::Mat& image, const CTrackPointBuffer& samples,
                         const CPlatformSetting* platform) {
  // The empty test is spelled out because a bare nullptr would choose this same overload again and
  // recurse.
  if (platform == nullptr) return Draw(image, samples, ExclusionTest());
  // What IsInInterestZone, IsInHiddenZone and IsOutsideOutline answer, with
  // the zones fetched once and far points rejected by their boxes.
  std::vector<CBoundedZone> inside;
  CShapeRef zone;
  for (int i = 0; platform->GetInterestZone(i, zone); ++i) {
    if (zone) inside.emplace_back(zone);
  }
  for (int i = 0; platform->GetHiddenZone(i, zone); ++i) {
    if (zone) inside.emplace_back(zone);
  }
  const CShapeRef outlineRef = platform->GetOutline();
  std::optional<CBoundedZone> outline;
  if (outlineRef) outline.emplace(outlineRef);
  // The lambda refers to locals, which works because the other Draw finishes with it before
  // returning.
  return Draw(image, samples, [&inside, &outline](int x, int y) {
    for (const CBoundedZone& z : inside) {
      if (z.Contains(x, y)) return true;
    }
    return outline && !outline->Contains(x, y);
  });
}

bool CTrackPainter::Draw(cv::Mat& image, const CTrackPointBuffer& samples,
                         const ExclusionTest& excluded) {
  if (samples.GetCount() == 0 || image.empty() || image.type() != CV_8UC3) return false;
  const std::vector<cv::Point> kept = KeptPoints(samples);
  image.setTo(cv::Scalar::all(255));
  if (kept.size() < 2) return false;

  // The path is drawn as it is made, piece by piece, never held whole.
  const cv::Scalar red(0, 0, 255), green(0, 255, 0), blue(255, 0, 0);
  const cv::Vec3b greenPixel(0, 255, 0);
  CExclusionMask mask(image.cols, image.rows, excluded);
  bool first = true;
  cv::Point prev;
  bool prevOut = false;
  VisitSmoothPath(kept.data(), static_cast<int>(kept.size()), [&](const cv::Point& cur) {
    if (first) {
      cv::circle(image, cur, 4, red, -1, cv::LINE_8);
      prev = cur;
      prevOut = mask.Excluded(cur.x, cur.y);
      first = false;
      return;
    }
    const bool curOut = (cur == prev) ? prevOut : mask.Excluded(cur.x, cur.y);
    if (!prevOut && !curOut) {
      if (std::abs(cur.x - prev.x) <= 1 && std::abs(cur.y - prev.y) <= 1) {
        SetPixel(image, prev, greenPixel);
        SetPixel(image, cur, greenPixel);
      } else {
        cv::line(image, prev, cur, green, 1, cv::LINE_8);
      }
    }
    // Moves on even when nothing was drawn, so after an excluded stretch the line resumes at the
    // point of return instead of bridging the gap.
    prev = cur;
    prevOut = curOut;
  });
  if (first) return false;
  // Drawn last so that the line cannot cover it. Neither dot asks the mask, so both appear even at
  // an excluded place.
  cv::circle(image, prev, 4, blue, -1, cv::LINE_8);
  return true;
}

}  // namespace kestrova
