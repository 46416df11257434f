// The record of the chosen blob: centroid, box, area, and in three-point mode
// the head and tail at the ends of its main axis.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/acquisition/quorvex.h"
#include "core/acquisition/quorvex_rows.h"

using namespace kestrova::quorvex_rows;

namespace kestrova {

void CQuorvex::Describe(int root, int runCount, QV_MouseTarget* target) {
  const BlobStats& s = m_stats[root];
  const double cx = static_cast<double>(s.sumX) / s.area;
  const double cy = static_cast<double>(s.sumY) / s.area;
  // Second moments about the centroid, and the blob's runs for later use.
  long long sxx = 0, syy = 0, sxy = 0;
  m_nCurRuns = 0;
  for (int i = root; i < runCount; ++i) {
    const Run& run = m_runs[i];
    if (run.parent != root) continue;
    const long long n = run.x1 - run.x0 + 1;
    const long long sx = (static_cast<long long>(run.x0) + run.x1) * n / 2;
    sxx += SumSquares(run.x1) - (run.x0 > 0 ? SumSquares(run.x0 - 1) : 0);
    syy += n * run.y * run.y;
    sxy += sx * run.y;
    m_curBlob[m_nCurRuns++] = BlobRun{run.y, run.x0, run.x1};
  }
  const double a = static_cast<double>(s.area);
  const double mu20 = static_cast<double>(sxx) / a - cx * cx;
  const double mu02 = static_cast<double>(syy) / a - cy * cy;
  const double mu11 = static_cast<double>(sxy) / a - cx * cy;

  std::memset(target, 0, sizeof(*target));
  target->nLeft = s.minX;
  target->nTop = s.minY;
  target->nRight = s.maxX + 1;
  target->nBottom = s.maxY + 1;
  target->nCenterX = static_cast<int32_t>(std::lround(cx));
  target->nCenterY = static_cast<int32_t>(std::lround(cy));
  target->nArea = static_cast<int32_t>(s.area);
  target->nHeadX = target->nTailX = target->nCenterX;
  target->nHeadY = target->nTailY = target->nCenterY;

  if (m_nPosition == 1) {
    // Ends of the main axis: a uniform ellipse has variance a^2 / 4 along its axis.
    const double theta = 0.5 * std::atan2(2.0 * mu11, mu20 - mu02);
    const double half = 0.5 * (mu20 + mu02);
    const double lambda =
        half + std::sqrt(std::max(0.0, 0.25 * (mu20 - mu02) * (mu20 - mu02) + mu11 * mu11));
    const double len = 2.0 * std::sqrt(std::max(lambda, 0.0));
    const double ux = std::cos(theta), uy = std::sin(theta);
    double e1x = cx + len * ux, e1y = cy + len * uy;
    double e2x = cx - len * ux, e2y = cy - len * uy;
    if (m_nHeadState == 0) {
      if (m_bExchangePending) std::swap(e1x, e2x), std::swap(e1y, e2y);
      m_nHeadState = m_bExchangePending ? 3 : 1;
      m_bExchangePending = false;
      m_headX = e1x, m_headY = e1y, m_tailX = e2x, m_tailY = e2y;
      m_userDirX = e1x - cx, m_userDirY = e1y - cy;
      m_startX = cx, m_startY = cy;
      m_startArea = s.area;
      m_nStartFrame = m_nFrame;
    } else {
      // The head is the end nearer the last head, carried along by the body's
      // travel: when the centroid jumps (an occluder cuts the body and another
      // piece is taken) the head stays at the front.
      const double px = m_headX + (cx - m_lastCx), py = m_headY + (cy - m_lastCy);
      const double d1 = (e1x - px) * (e1x - px) + (e1y - py) * (e1y - py);
      const double d2 = (e2x - px) * (e2x - px) + (e2y - py) * (e2y - py);
      if (d2 < d1) std::swap(e1x, e2x), std::swap(e1y, e2y);
      m_headX = e1x, m_headY = e1y, m_tailX = e2x, m_tailY = e2y;
      SettleHead(cx, cy, len, s.area);
    }
    auto clampX = [&](double v) {
      return static_cast<int32_t>(std::clamp(std::lround(v), 0L, static_cast<long>(m_nWidth - 1)));
    };
    auto clampY = [&](double v) {
      return static_cast<int32_t>(std::clamp(std::lround(v), 0L, static_cast<long>(m_nHeight - 1)));
    };
    target->nHeadX = clampX(m_headX);
    target->nHeadY = clampY(m_headY);
    target->nTailX = clampX(m_tailX);
    target->nTailY = clampY(m_tailY);
  }
  m_lastCx = cx;
  m_lastCy = cy;
  m_lastArea = s.area;
}

namespace {

// Areas of two frames that may be the same body: within 15%.
bool SameBody(long long a, long long b) { return std::abs(a - b) * 20 <= 3 * std::max(a, b); }

}  // namespace

// Which end is the head, from the way the animal moves: forwards, mostly.
void CQuorvex::SettleHead(double cx, double cy, double len, long long area) {
  const double hx = m_headX - cx, hy = m_headY - cy;
  const double hl = std::sqrt(hx * hx + hy * hy);
  if (hl <= 0) return;
  // Travel only counts between consecutive frames of one body: a lost frame or a
  // jump in area (the ghost of a background, an occluder) says nothing of it.
  const bool steady = m_nLastFoundFrame == m_nFrame - 1 && SameBody(area, m_lastArea);
  auto swapEnds = [&] {
    std::swap(m_headX, m_tailX);
    std::swap(m_headY, m_tailY);
  };
  if (m_nHeadState == 1) {
    if (!steady || !SameBody(area, m_startArea)) {
      m_startX = cx, m_startY = cy;
      m_startArea = area;
      m_nStartFrame = m_nFrame;
      return;
    }
    const double mx = cx - m_startX, my = cy - m_startY;
    const double along = (mx * hx + my * hy) / hl;
    const double across = std::abs(mx * hy - my * hx) / hl;
    // A few pixels are well above the jitter of the centroid; the travel must run
    // along the body, not across it.
    if (std::abs(along) < 3.0 || std::abs(along) < 2.0 * across) return;
    if (along < 0) swapEnds();
    if (std::abs(along) >= len && m_nFrame - m_nStartFrame >= 3) {
      m_nHeadState = 2;
      m_fBackward = 0;
    }
  } else if (m_nHeadState == 2) {
    if (!steady) return;
    // Tail-first travel that forward steps have not undone; it leaks away slowly,
    // so the jitter of a still animal never adds up.
    const double step = ((cx - m_lastCx) * hx + (cy - m_lastCy) * hy) / hl;
    m_fBackward = std::max(0.0, m_fBackward - step) * (1.0 - 1.0 / 256);
    if (m_fBackward >= 2.0 * len) {
      swapEnds();
      m_fBackward = 0;
    }
  } else if (m_nHeadState == 3) {
    // The user's choice holds until the head points more than 120 degrees away
    // from where it pointed then: the animal has turned round, and motion may
    // judge again.
    const double ul = std::sqrt(m_userDirX * m_userDirX + m_userDirY * m_userDirY);
    if (ul > 0 && (hx * m_userDirX + hy * m_userDirY) < -0.5 * hl * ul) {
      m_nHeadState = 2;
      m_fBackward = 0;
    }
  }
}

}  // namespace kestrova
