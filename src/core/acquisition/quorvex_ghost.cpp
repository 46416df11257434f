// The ghost of the animal in a dynamic background taken from a frame that showed
// it. Until the animal has left its starting spot, the background there holds
// the animal itself: the part of the body still on the spot shows no difference
// (and the spot it has left shows one of the wrong sign). The ghost is the patch
// of the background next to the first blob found that differs from the arena
// around the blob as the animal does. Each frame, the part of the patch the
// animal has left takes the frame's level at once, and the part it still covers
// is counted as the animal. The patch goes when nothing of it is left or when
// the animal is no longer on it.
#include <algorithm>
#include <bit>
#include <cmath>

#include "core/acquisition/quorvex.h"
#include "core/acquisition/quorvex_rows.h"

using namespace kestrova::quorvex_rows;

namespace kestrova {

bool CQuorvex::GhostLike(int level) const {
  const int d = (level - m_nGhostRef) * m_nGhostSign;
  return d >= m_nMinThresh && d <= m_nMaxThresh;
}

void CQuorvex::ClearGhost() {
  for (int y = m_ghostY0; y <= m_ghostY1; ++y) {
    uint64_t* row = &m_ghost[static_cast<std::size_t>(y) * m_nWords];
    std::fill(row, row + m_nWords, 0);
  }
  m_ghostY0 = 0;
  m_ghostY1 = -1;
  m_bGhost = false;
}

bool CQuorvex::FindGhost(int root, int runCount, const unsigned char* frame) {
  const int w = m_nWidth, h = m_nHeight, W = m_nWords;
  // The sign of the animal against the arena, and the arena's level, from the
  // blob's pixels that differ as the animal does.
  long long sumDiff = 0;
  for (int i = root; i < runCount; ++i) {
    const Run& r = m_runs[i];
    if (r.parent != root) continue;
    const std::size_t o = static_cast<std::size_t>(r.y) * w;
    for (int x = r.x0; x <= r.x1; ++x)
      sumDiff += Grey(frame + 3 * (o + x)) - Level(m_dynamic[o + x]);
  }
  const int sign = m_nContrast == 0 ? 1 : m_nContrast == 1 ? -1 : (sumDiff > 0 ? 1 : -1);
  if (m_nContrast == 2 && sumDiff == 0) return false;
  long long sumRef = 0, nRef = 0;
  int ey0 = h, ey1 = -1;
  for (int i = root; i < runCount; ++i) {
    const Run& r = m_runs[i];
    if (r.parent != root) continue;
    const std::size_t o = static_cast<std::size_t>(r.y) * w;
    for (int x = r.x0; x <= r.x1; ++x) {
      const int b = Level(m_dynamic[o + x]);
      if ((Grey(frame + 3 * (o + x)) - b) * sign <= 0) continue;
      sumRef += b;
      ++nRef;
    }
    SetBits(&m_bitA[static_cast<std::size_t>(r.y) * W], r.x0, r.x1);
    ey0 = std::min(ey0, r.y);
    ey1 = std::max(ey1, r.y);
  }
  m_nGhostSign = sign;
  m_nGhostRef = nRef > 0 ? static_cast<int>((sumRef + nRef / 2) / nRef) : 0;

  // Seeds: ghost-like background next to the blob (the clean-up may have moved
  // the blob's edge by the dilation), then 8-connected growth through more of it.
  DilateRows(m_bitA, ey0, ey1, m_nDilate + 2);
  // The fill's stack is the buffer Describe fills later in the frame.
  std::vector<BlobRun>& stack = m_curBlob;
  const int capacity = static_cast<int>(stack.size());
  int top = 0;
  int gx0 = w, gx1 = -1, gy0 = h, gy1 = -1;
  long long area = 0, left = 0;
  bool tooBig = false;
  auto push = [&](int x, int y) {
    const std::size_t p = static_cast<std::size_t>(y) * w + x;
    uint64_t& word = m_ghost[static_cast<std::size_t>(y) * W + (x >> 6)];
    const uint64_t bit = 1ULL << (x & 63);
    if (word & bit) return;
    if (!(m_search[static_cast<std::size_t>(y) * W + (x >> 6)] & bit)) return;
    if (!GhostLike(Level(m_dynamic[p]))) return;
    gy0 = std::min(gy0, y), gy1 = std::max(gy1, y);  // rows to clear, whatever comes
    word |= bit;
    if (top == capacity) {
      tooBig = true;
      return;
    }
    stack[static_cast<std::size_t>(top++)] = BlobRun{y, x, x};
  };
  for (int y = std::max(ey0, 0); nRef > 0 && y <= ey1; ++y) {
    const uint64_t* row = &m_bitA[static_cast<std::size_t>(y) * W];
    for (int k = 0; k < W; ++k)
      for (uint64_t v = row[k]; v; v &= v - 1) push(k * 64 + std::countr_zero(v), y);
  }
  for (int y = std::max(ey0, 0); y <= ey1; ++y) {
    uint64_t* row = &m_bitA[static_cast<std::size_t>(y) * W];
    std::fill(row, row + W, 0);
  }
  int ghostY0 = h, ghostY1 = -1;
  while (top > 0 && !tooBig) {
    const BlobRun at = stack[static_cast<std::size_t>(--top)];
    const int x = at.x0, y = at.y;
    gx0 = std::min(gx0, x), gx1 = std::max(gx1, x);
    ghostY0 = std::min(ghostY0, y), ghostY1 = std::max(ghostY1, y);
    ++area;
    if (!GhostLike(Grey(frame + 3 * (static_cast<std::size_t>(y) * w + x)))) ++left;
    // A patch larger than any animal is part of the arena.
    tooBig = gx1 - gx0 + 1 > m_nWidthMax || ghostY1 - ghostY0 + 1 > m_nHeightMax;
    for (int yy = std::max(y - 1, 0); yy <= std::min(y + 1, h - 1); ++yy)
      for (int xx = std::max(x - 1, 0); xx <= std::min(x + 1, w - 1); ++xx) push(xx, yy);
  }
  m_ghostY0 = gy1 < 0 ? 0 : gy0;
  m_ghostY1 = gy1;
  // A dark feature of the arena that the animal passes is ghost-like too, but the
  // animal has left no part of it: a ghost shows as much left behind as the part
  // of the body that has come out of it.
  long long blobArea = 0;
  for (int i = root; i < runCount; ++i)
    if (m_runs[i].parent == root) blobArea += m_runs[i].x1 - m_runs[i].x0 + 1;
  if (tooBig || area == 0 || 2 * left < blobArea) {
    ClearGhost();
    return false;
  }
  m_bGhost = true;
  return true;
}

void CQuorvex::ApplyGhost(const unsigned char* frame) {
  const int w = m_nWidth, W = m_nWords;
  int y0 = m_nHeight, y1 = -1, f0 = m_nHeight, f1 = -1;
  for (int y = m_ghostY0; y <= m_ghostY1; ++y) {
    uint64_t* row = &m_ghost[static_cast<std::size_t>(y) * W];
    uint64_t* fg = &m_fg[static_cast<std::size_t>(y) * W];
    const std::size_t o = static_cast<std::size_t>(y) * w;
    bool any = false;
    for (int k = 0; k < W; ++k) {
      for (uint64_t v = row[k]; v; v &= v - 1) {
        const int x = k * 64 + std::countr_zero(v);
        const int g = Grey(frame + 3 * (o + x));
        if (GhostLike(g)) {
          fg[k] |= 1ULL << (x & 63);
          f0 = std::min(f0, y), f1 = std::max(f1, y);
          continue;
        }
        // Left by the animal: the arena shows here now.
        m_dynamic[o + x] = m_dynamicNext[o + x] = static_cast<float>(g);
        row[k] &= ~(1ULL << (x & 63));
      }
      any = any || row[k];
    }
    if (any) y0 = std::min(y0, y), y1 = y;
  }
  if (y1 < 0) {
    ClearGhost();
  } else {
    m_ghostY0 = y0;
    m_ghostY1 = y1;
  }
  if (f1 < 0) return;
  if (m_fgY1 < m_fgY0) {
    m_fgY0 = f0;
    m_fgY1 = f1;
  } else {
    m_fgY0 = std::min(m_fgY0, f0);
    m_fgY1 = std::max(m_fgY1, f1);
  }
}

// True while the chosen blob both covers part of the ghost and shows something
// outside it; otherwise the animal has left the patch (or the patch was never
// the animal's) and it is dropped.
bool CQuorvex::GhostStillUnderAnimal(int root, int runCount) const {
  bool on = false, off = false;
  for (int i = root; i < runCount && !(on && off); ++i) {
    const Run& r = m_runs[i];
    if (r.parent != root) continue;
    const uint64_t* row = &m_ghost[static_cast<std::size_t>(r.y) * m_nWords];
    for (int x = r.x0; x <= r.x1; ++x) {
      if (row[x >> 6] & (1ULL << (x & 63)))
        on = true;
      else
        off = true;
      if (on && off) break;
    }
  }
  return on && off;
}

}  // namespace kestrova
