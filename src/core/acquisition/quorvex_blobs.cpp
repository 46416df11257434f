// Blobs of the cleaned foreground: labelling, the choice of the animal, and the
// activity measured against the last frame's blob.
#include <algorithm>
#include <bit>
#include <cmath>

#include "core/acquisition/quorvex.h"
#include "core/acquisition/quorvex_rows.h"

using namespace kestrova::quorvex_rows;

namespace kestrova {

// Runs of set bits, joined into 8-connected blobs (union-find, the root being the
// first run of the blob). Returns the number of runs.
int CQuorvex::LabelBlobs() {
  int count = 0;
  const int w = m_nWidth;
  auto find = [&](int i) {
    while (m_runs[i].parent != i) {
      m_runs[i].parent = m_runs[m_runs[i].parent].parent;
      i = m_runs[i].parent;
    }
    return i;
  };
  int prevBegin = 0, prevEnd = 0, prevRow = -2;
  for (int y = m_fgY0; y <= m_fgY1; ++y) {
    const uint64_t* row = &m_fg[static_cast<std::size_t>(y) * m_nWords];
    const int begin = count;
    uint64_t carry = 0;
    bool inRun = false;
    int start = 0;
    for (int k = 0; k < m_nWords; ++k) {
      const uint64_t v = row[k];
      uint64_t edges = v ^ ((v << 1) | carry);
      carry = v >> 63;
      while (edges) {
        const int x = k * 64 + std::countr_zero(edges);
        edges &= edges - 1;
        if (!inRun) {
          start = x;
          inRun = true;
        } else {
          m_runs[count] = Run{y, start, x - 1, count};
          ++count;
          inRun = false;
        }
      }
    }
    if (inRun) {
      m_runs[count] = Run{y, start, w - 1, count};
      ++count;
    }
    if (prevRow == y - 1) {
      int i = prevBegin, j = begin;
      while (i < prevEnd && j < count) {
        if (m_runs[i].x1 + 1 < m_runs[j].x0) {
          ++i;
        } else if (m_runs[j].x1 + 1 < m_runs[i].x0) {
          ++j;
        } else {
          const int a = find(i), b = find(j);
          if (a < b)
            m_runs[b].parent = a;
          else if (b < a)
            m_runs[a].parent = b;
          if (m_runs[i].x1 < m_runs[j].x1)
            ++i;
          else
            ++j;
        }
      }
    }
    if (count > begin) {
      prevBegin = begin;
      prevEnd = count;
      prevRow = y;
    }
  }
  // Roots come before their members, so one pass in order settles every label.
  for (int i = 0; i < count; ++i) {
    const int r = find(i);
    m_runs[i].parent = r;
    const Run& run = m_runs[i];
    const long long n = run.x1 - run.x0 + 1;
    BlobStats& s = m_stats[r];
    if (r == i) s = BlobStats{0, 0, 0, run.x0, run.x1, run.y, run.y};
    s.area += n;
    s.sumX += (static_cast<long long>(run.x0) + run.x1) * n / 2;
    s.sumY += n * run.y;
    s.minX = std::min(s.minX, run.x0);
    s.maxX = std::max(s.maxX, run.x1);
    s.maxY = run.y;
  }
  return count;
}

// The largest blob within the size limits; on a near tie, the one nearest the
// last position. -1 when there is none.
int CQuorvex::Choose(int runCount) {
  long long best = 0;
  for (int i = 0; i < runCount; ++i) {
    if (m_runs[i].parent != i) continue;
    const BlobStats& s = m_stats[i];
    const int bw = s.maxX - s.minX + 1, bh = s.maxY - s.minY + 1;
    if (bw < m_nWidthMin || bw > m_nWidthMax || bh < m_nHeightMin || bh > m_nHeightMax) {
      m_runs[i].parent = -1;  // marks a refused root; its members still point at it
      continue;
    }
    best = std::max(best, s.area);
  }
  if (best == 0) return -1;
  int chosen = -1;
  double chosenDist = 0;
  for (int i = 0; i < runCount; ++i) {
    if (m_runs[i].parent != i) continue;
    const BlobStats& s = m_stats[i];
    if (s.area * 20 < best * 19) continue;  // not within 5% of the largest
    double dist = 0;
    if (m_bHasLast) {
      const double cx = static_cast<double>(s.sumX) / s.area - m_lastCx;
      const double cy = static_cast<double>(s.sumY) / s.area - m_lastCy;
      dist = cx * cx + cy * cy;
    } else {
      dist = -static_cast<double>(s.area);  // no last position: simply the largest
    }
    if (chosen < 0 || dist < chosenDist) {
      chosen = i;
      chosenDist = dist;
    }
  }
  return chosen;
}

// Share of the body that changed shape since the last frame: the two blobs are
// laid on each other by their centroids, and a pixel counts only when it is more
// than one pixel away from the other blob, so plain movement and the jitter of
// the outline count for nothing.
float CQuorvex::Activity() {
  if (m_nPrevRuns == 0 || m_nLastFoundFrame != m_nFrame - 1) return 0.0f;
  const int W = m_nWords, w = m_nWidth, h = m_nHeight;
  const int dx = static_cast<int>(std::lround(m_lastCx - m_prevCx));
  const int dy = static_cast<int>(std::lround(m_lastCy - m_prevCy));
  int y0 = h, y1 = -1;
  for (int i = 0; i < m_nCurRuns; ++i) {
    const BlobRun& r = m_curBlob[i];
    SetBits(&m_bitA[static_cast<std::size_t>(r.y) * W], r.x0, r.x1);
    y0 = std::min(y0, r.y);
    y1 = std::max(y1, r.y);
  }
  for (int i = 0; i < m_nPrevRuns; ++i) {
    const BlobRun& r = m_prevBlob[i];
    const int y = r.y + dy, a = std::max(r.x0 + dx, 0), b = std::min(r.x1 + dx, w - 1);
    if (y < 0 || y >= h || a > b) continue;
    SetBits(&m_bitB[static_cast<std::size_t>(y) * W], a, b);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  if (y1 < y0) return 0.0f;
  const int r0 = std::max(y0 - 1, 0), r1 = std::min(y1 + 1, h - 1);
  // Dilate each copy by one pixel into the D buffers.
  auto dilate1 = [&](const std::vector<uint64_t>& in, std::vector<uint64_t>& out) {
    for (int y = r0; y <= r1; ++y) {
      uint64_t* o = &out[static_cast<std::size_t>(y) * W];
      for (int k = 0; k < W; ++k) {
        uint64_t v = 0;
        for (int yy = std::max(y - 1, 0); yy <= std::min(y + 1, h - 1); ++yy) {
          const uint64_t* row = &in[static_cast<std::size_t>(yy) * W];
          const uint64_t c = row[k];
          v |= c | (c << 1) | (c >> 1) | (k > 0 ? row[k - 1] >> 63 : 0) |
               (k + 1 < W ? row[k + 1] << 63 : 0);
        }
        o[k] = v;
      }
    }
  };
  dilate1(m_bitA, m_bitDA);
  dilate1(m_bitB, m_bitDB);
  long long changed = 0;
  for (int y = r0; y <= r1; ++y) {
    const std::size_t o = static_cast<std::size_t>(y) * W;
    for (int k = 0; k < W; ++k) {
      changed += std::popcount(m_bitA[o + k] & ~m_bitDB[o + k]);
      changed += std::popcount(m_bitB[o + k] & ~m_bitDA[o + k]);
    }
  }
  for (int y = r0; y <= r1; ++y) {
    const std::size_t o = static_cast<std::size_t>(y) * W;
    std::fill(&m_bitA[o], &m_bitA[o] + W, 0);
    std::fill(&m_bitB[o], &m_bitB[o] + W, 0);
    std::fill(&m_bitDA[o], &m_bitDA[o] + W, 0);
    std::fill(&m_bitDB[o], &m_bitDB[o] + W, 0);
  }
  const double mean = 0.5 * static_cast<double>(m_lastArea + m_prevArea);
  if (mean <= 0) return 0.0f;
  return static_cast<float>(kActivityScale * static_cast<double>(changed) / mean);
}

}  // namespace kestrova
