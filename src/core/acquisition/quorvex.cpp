#include "core/acquisition/quorvex.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/acquisition/quorvex_rows.h"

using namespace kestrova::quorvex_rows;

namespace kestrova {

CQuorvex::CQuorvex() {
#ifdef KESTROVA_HAVE_AVX2_PATH
  // Chosen at run time: the vector functions alone are built for AVX2, so the
  // program still runs on a processor without it. The init makes the check safe
  // in a detector built during static initialisation.
  __builtin_cpu_init();
  m_bAvx2 = __builtin_cpu_supports("avx2");
#endif
  SetVideoSize(640, 480);
}

void CQuorvex::ResetTracking() {
  m_bHasLast = false;
  m_nLastFoundFrame = -1;
  m_nHeadState = 0;
  m_nPrevRuns = 0;
  m_bExchangePending = false;
}

void CQuorvex::StartNewSequence() {
  ResetTracking();
  if (m_bHasStatic) {
    // The resampled background (method 1's too) seeds method 2 again.
    std::copy(m_static.begin(), m_static.end(), m_dynamic.begin());
    std::copy(m_dynamic.begin(), m_dynamic.end(), m_dynamicNext.begin());
    m_bHasDynamic = true;
  } else {
    m_bHasDynamic = false;
  }
  ClearGhost();
  m_bGhostWatch = m_bHasDynamic;
}

void CQuorvex::SetVideoSize(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) width = height = 0;
  if (width == m_nWidth && height == m_nHeight && !m_search.empty()) return;
  m_nWidth = width;
  m_nHeight = height;
  m_nWords = (width + 63) / 64;
  m_tailMask = (width % 64 == 0) ? ~0ULL : ((1ULL << (width % 64)) - 1);
  const std::size_t bits = static_cast<std::size_t>(m_nWords) * static_cast<std::size_t>(height);
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (auto* v : {&m_search, &m_fg, &m_tmp, &m_bitA, &m_bitB, &m_bitDA, &m_bitDB, &m_ghost})
    v->assign(bits, 0);
  m_grey.assign(pixels, 0);
  m_static.assign(pixels, 0);
  m_dynamic.assign(pixels, 0.0f);
  m_dynamicNext.assign(pixels, 0.0f);
  m_bHasStatic = m_bHasDynamic = false;
  m_ghostY0 = 0;
  m_ghostY1 = -1;
  m_bGhost = m_bGhostWatch = false;
  // A row of width w holds at most (w + 1) / 2 runs.
  const std::size_t maxRuns = static_cast<std::size_t>(height) * ((width + 1) / 2) + 1;
  m_runs.assign(maxRuns, Run{});
  m_stats.assign(maxRuns, BlobStats{});
  m_curBlob.assign(maxRuns, BlobRun{});
  m_prevBlob.assign(maxRuns, BlobRun{});
  m_cells.assign(static_cast<std::size_t>((width + 2) / 3 + 1) * ((height + 2) / 3 + 1), 0);
  m_rowX0.assign(static_cast<std::size_t>(height), 0);
  m_rowX1.assign(static_cast<std::size_t>(height), -1);
  ResetTracking();
  BuildSearchMask();
}

void CQuorvex::SetDetectMethod(int method) {
  if (method < 0 || method > 2) return;
  m_nMethod = method;
}

bool CQuorvex::ResampleBackground(const char* frame, int length) {
  const long long expected = 3LL * m_nWidth * m_nHeight;
  if (!frame || expected == 0 || length != expected) {
    m_bHasStatic = m_bHasDynamic = false;
    return false;
  }
  GreyOf(reinterpret_cast<const unsigned char*>(frame), m_static.data());
  std::copy(m_static.begin(), m_static.end(), m_dynamic.begin());
  std::copy(m_dynamic.begin(), m_dynamic.end(), m_dynamicNext.begin());
  m_bHasStatic = m_bHasDynamic = true;
  // The frame may show the animal.
  ClearGhost();
  m_bGhostWatch = true;
  return true;
}

void CQuorvex::SetMouseContrast(int contrast) {
  if (contrast >= 0 && contrast <= 2) m_nContrast = contrast;
}

void CQuorvex::SetCurrentImageWeight(float weight) {
  if (!std::isfinite(weight)) return;
  m_fWeight = std::clamp(weight, 0.0f, 1.0f);
}

void CQuorvex::SetBinaryMinThresh(int value) { m_nMinThresh = std::clamp(value, 0, 255); }
void CQuorvex::SetBinaryMaxThresh(int value) { m_nMaxThresh = std::clamp(value, 0, 255); }
void CQuorvex::SetDetectPosition(int position) { m_nPosition = position != 0 ? 1 : 0; }

void CQuorvex::SetMouseSize(int widthMin, int widthMax, int heightMin, int heightMax) {
  m_nWidthMin = widthMin;
  m_nWidthMax = widthMax;
  m_nHeightMin = heightMin;
  m_nHeightMax = heightMax;
}

void CQuorvex::SetDilateErosionParam(int mode, int dilation, int erosion) {
  m_nCleanMode = (mode == 1 || mode == 2) ? mode : 0;
  // Each pixel of size is one pass over the frame; beyond this nothing is left of an animal.
  m_nDilate = std::clamp(dilation, 0, 16);
  m_nErode = std::clamp(erosion, 0, 16);
}

void CQuorvex::SetDetectContour(const ScanLineMap& outline) {
  m_outline = outline;
  m_bHasOutline = true;
  BuildSearchMask();
}

void CQuorvex::ClearDetectZone() {
  m_outline.clear();
  m_bHasOutline = false;
  BuildSearchMask();
}

void CQuorvex::SetInterestZone(const ScanLineMap* const* masks, int count) {
  m_interestZones.clear();
  for (int i = 0; masks && i < count; ++i)
    if (masks[i]) m_interestZones.push_back(*masks[i]);
}

void CQuorvex::ClearInterestZone() { m_interestZones.clear(); }

void CQuorvex::SetHiddenZone(const ScanLineMap* const* masks, int count) {
  m_hiddenZones.clear();
  for (int i = 0; masks && i < count; ++i)
    if (masks[i]) m_hiddenZones.push_back(*masks[i]);
  BuildSearchMask();
}

void CQuorvex::ClearHiddenZone() {
  m_hiddenZones.clear();
  BuildSearchMask();
}

void CQuorvex::ExchangeMouseHeadTail() {
  if (m_nHeadState == 0) {
    m_bExchangePending = !m_bExchangePending;
    return;
  }
  std::swap(m_headX, m_tailX);
  std::swap(m_headY, m_tailY);
  // The user has decided; motion does not override it until the animal turns.
  m_nHeadState = 3;
  m_userDirX = m_headX - m_lastCx;
  m_userDirY = m_headY - m_lastCy;
}

void CQuorvex::BuildSearchMask() {
  std::fill(m_search.begin(), m_search.end(), 0);
  const int w = m_nWidth, h = m_nHeight;
  if (w == 0) {
    m_searchY0 = 0;
    m_searchY1 = -1;
    return;
  }
  // Segments cover start..end inclusive, clipped to the frame.
  auto apply = [&](const ScanLineMap& mask, bool set) {
    for (const auto& [y, line] : mask) {
      if (y < 0 || y >= h) continue;
      uint64_t* row = &m_search[static_cast<std::size_t>(y) * m_nWords];
      for (const ScanSegment& s : line.segments) {
        const int a = std::max(s.start, 0), b = std::min(s.end, w - 1);
        if (a > b) continue;
        if (set)
          SetBits(row, a, b);
        else
          ClearBits(row, a, b);
      }
    }
  };
  if (m_bHasOutline) {
    apply(m_outline, true);
  } else {
    for (int y = 0; y < h; ++y)
      SetBits(&m_search[static_cast<std::size_t>(y) * m_nWords], 0, w - 1);
  }
  for (const ScanLineMap& hidden : m_hiddenZones) apply(hidden, false);

  m_searchY0 = h;
  m_searchY1 = -1;
  for (int y = 0; y < h; ++y) {
    const uint64_t* row = &m_search[static_cast<std::size_t>(y) * m_nWords];
    int& x0 = m_rowX0[static_cast<std::size_t>(y)];
    int& x1 = m_rowX1[static_cast<std::size_t>(y)];
    x0 = w;
    x1 = -1;
    for (int k = 0; k < m_nWords; ++k) {
      if (!row[k]) continue;
      m_searchY0 = std::min(m_searchY0, y);
      m_searchY1 = y;
      x0 = std::min(x0, k * 64 + std::countr_zero(row[k]));
      x1 = std::max(x1, k * 64 + 63 - std::countl_zero(row[k]));
    }
  }
  if (m_searchY1 < 0) m_searchY0 = 0;
  // Pixels outside the new extents are no longer followed: both copies of the
  // dynamic background must hold them alike.
  std::copy(m_dynamic.begin(), m_dynamic.end(), m_dynamicNext.begin());
  // The ghost may now lie outside the search.
  ClearGhost();
}

void CQuorvex::GreyOf(const unsigned char* frame, unsigned char* grey) const {
  const std::size_t n = static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight);
  for (std::size_t i = 0; i < n; ++i) grey[i] = Grey(frame + 3 * i);
}

// Foreground bits of the search area: grey level, or difference to the
// background by contrast, within [min, max]. Method 2 also works out the
// followed background of every pixel of the search rows' extent into
// m_dynamicNext, in the same pass. The foreground range ends up at the first and
// last rows holding bits (rows outside it count as 0, as before).
void CQuorvex::Foreground(const unsigned char* frame) {
  const int w = m_nWidth;
  const int method = m_nMethod;
  const unsigned char* bg = m_static.data();
  int first = m_nHeight, last = -1;
  for (int y = m_searchY0; y <= m_searchY1; ++y) {
    const uint64_t* search = &m_search[static_cast<std::size_t>(y) * m_nWords];
    uint64_t* out = &m_fg[static_cast<std::size_t>(y) * m_nWords];
    std::fill(out, out + m_nWords, 0);
    const int x0 = m_rowX0[static_cast<std::size_t>(y)],
              x1 = m_rowX1[static_cast<std::size_t>(y)] + 1;
    if (x0 >= x1) continue;
    const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    const unsigned char* src = frame + rowStart * 3;
    if (method == 2)
      DynamicRow(src, m_dynamic.data() + rowStart, m_dynamicNext.data() + rowStart, x0, x1, out);
    else
      RowForeground(src, m_grey.data() + rowStart, bg + rowStart, x0, x1, out);
    uint64_t any = 0;
    for (int k = 0; k < m_nWords; ++k) any |= (out[k] &= search[k]);
    if (any) {
      first = std::min(first, y);
      last = y;
    }
  }
  m_fgY0 = last < 0 ? 0 : first;
  m_fgY1 = last;
}

void CQuorvex::DynamicRow(const unsigned char* src, const float* bg, float* next, int x0, int x1,
                          uint64_t* out) const {
  int x = x0;
#ifdef KESTROVA_HAVE_AVX2_PATH
  if (m_bAvx2 && m_bFastPaths)
    x = DynamicRowAvx2(src, bg, next, m_nContrast, m_nMinThresh, m_nMaxThresh, m_fWeight, x0, x1,
                       out);
#endif
  DynamicRowScalar(src, bg, next, m_nContrast, m_nMinThresh, m_nMaxThresh, m_fWeight, x, x1, out);
}

// Erosion by e keeps a pixel only when its whole (2e + 1)-square is foreground,
// so every pixel that survives has a foreground point of the grid of that stride
// within e of it. The grid is tested first; only cells around its hits (and their
// neighbours, which cover the 2e reach the erosion reads) are worked out pixel by
// pixel. Everything else would be eroded away, so the result is the same as
// working out the whole frame.
bool CQuorvex::CoarseForeground(const unsigned char* frame) {
  if (!m_bFastPaths || m_nMethod == 2 || m_nCleanMode != 1 || m_nErode < 1) return false;
  const int w = m_nWidth, h = m_nHeight;
  const int S = 2 * m_nErode + 1;
  const int cw = (w + S - 1) / S, ch = (h + S - 1) / S;
  std::fill(m_cells.begin(), m_cells.begin() + static_cast<std::ptrdiff_t>(cw) * ch, 0);
  const unsigned char* bg = m_static.data();
  int cy0 = ch, cy1 = -1;
  for (int j = (m_searchY0 + S - 1) / S; j < ch && j * S <= m_searchY1; ++j) {
    const int y = j * S;
    const int x0 = m_rowX0[static_cast<std::size_t>(y)], x1 = m_rowX1[static_cast<std::size_t>(y)];
    if (x0 > x1) continue;
    // The whole row at vector speed; then only its foreground points on the grid.
    const uint64_t* search = &m_search[static_cast<std::size_t>(y) * m_nWords];
    const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    uint64_t* bits = &m_tmp[static_cast<std::size_t>(y) * m_nWords];
    std::fill(bits, bits + m_nWords, 0);
    RowForeground(frame + rowStart * 3, m_grey.data() + rowStart, bg + rowStart, x0, x1 + 1, bits);
    for (int k = 0; k < m_nWords; ++k) {
      uint64_t v = bits[k] & search[k];
      while (v) {
        const int x = k * 64 + std::countr_zero(v);
        v &= v - 1;
        if (x % S != 0) continue;
        const int i = x / S;
        for (int jj = std::max(j - 1, 0); jj <= std::min(j + 1, ch - 1); ++jj)
          for (int ii = std::max(i - 1, 0); ii <= std::min(i + 1, cw - 1); ++ii)
            m_cells[static_cast<std::size_t>(jj) * cw + ii] = 1;
        cy0 = std::min(cy0, std::max(j - 1, 0));
        cy1 = std::max(cy1, std::min(j + 1, ch - 1));
      }
    }
  }
  m_fgY0 = std::max(cy0 * S, m_searchY0);
  m_fgY1 = std::min(cy1 * S + S - 1, m_searchY1);
  for (int y = m_fgY0; y <= m_fgY1; ++y) {
    uint64_t* out = &m_fg[static_cast<std::size_t>(y) * m_nWords];
    std::fill(out, out + m_nWords, 0);
    const int rx0 = m_rowX0[static_cast<std::size_t>(y)],
              rx1 = m_rowX1[static_cast<std::size_t>(y)] + 1;
    if (rx0 >= rx1) continue;
    const unsigned char* cells = &m_cells[static_cast<std::size_t>(y / S) * cw];
    const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    const unsigned char* src = frame + rowStart * 3;
    unsigned char* grey = m_grey.data() + rowStart;
    const unsigned char* bgRow = bg + rowStart;
    for (int i = 0; i < cw;) {
      if (!cells[i]) {
        ++i;
        continue;
      }
      int e = i;
      while (e < cw && cells[e]) ++e;
      const int a = std::max(i * S, rx0), b = std::min(e * S, rx1);
      i = e;
      if (a >= b) continue;
      RowForeground(src, grey, bgRow, a, b, out);
    }
    const uint64_t* search = &m_search[static_cast<std::size_t>(y) * m_nWords];
    for (int k = 0; k < m_nWords; ++k) out[k] &= search[k];
  }
  if (m_fgY0 > m_fgY1) {
    m_fgY0 = 0;
    m_fgY1 = -1;
  }
  return true;
}

void CQuorvex::RowForeground(const unsigned char* src, unsigned char* grey,
                             const unsigned char* bgRow, int x0, int x1, uint64_t* out) const {
  const int method = m_nMethod, contrast = m_nContrast;
  int gx = x0, mx = x0;
#ifdef KESTROVA_HAVE_AVX2_PATH
  if (m_bAvx2 && m_bFastPaths) {
    gx = GreyRowAvx2(src, grey, x0, x1);
    GreyRowScalar(src, grey, gx, x1);
    mx = MaskRowAvx2(grey, bgRow, method, contrast, m_nMinThresh, m_nMaxThresh, x0, x1, out);
  }
#endif
  if (gx == x0) GreyRowScalar(src, grey, x0, x1);
  MaskRowScalar(grey, bgRow, method, contrast, m_nMinThresh, m_nMaxThresh, mx, x1, out);
}

// One pass of a 3 x 3 square per time. Rows outside [y0, y1] are 0 and stay 0
// for erosion; dilation widens the range by one row per pass.
void CQuorvex::ErodeRows(std::vector<uint64_t>& bits, int& y0, int& y1, int times) {
  const int W = m_nWords;
  for (int t = 0; t < times && y0 <= y1; ++t) {
    for (int y = y0; y <= y1; ++y) {  // horizontal, into m_tmp
      const uint64_t* in = &bits[static_cast<std::size_t>(y) * W];
      uint64_t* out = &m_tmp[static_cast<std::size_t>(y) * W];
      for (int k = 0; k < W; ++k) {
        const uint64_t v = in[k];
        const uint64_t left = (v << 1) | (k > 0 ? in[k - 1] >> 63 : 0);
        const uint64_t right = (v >> 1) | (k + 1 < W ? in[k + 1] << 63 : 0);
        out[k] = v & left & right;
      }
    }
    for (int y = y0; y <= y1; ++y) {  // vertical, back into bits
      uint64_t* out = &bits[static_cast<std::size_t>(y) * W];
      const uint64_t* mid = &m_tmp[static_cast<std::size_t>(y) * W];
      if (y == y0 || y == y1) {
        std::fill(out, out + W, 0);
        continue;
      }
      const uint64_t* up = mid - W;
      const uint64_t* down = mid + W;
      for (int k = 0; k < W; ++k) out[k] = up[k] & mid[k] & down[k];
    }
    // The edge rows lost everything.
    ++y0;
    --y1;
  }
  if (y0 > y1) {
    y0 = 0;
    y1 = -1;
  }
}

void CQuorvex::DilateRows(std::vector<uint64_t>& bits, int& y0, int& y1, int times) {
  const int W = m_nWords, h = m_nHeight;
  for (int t = 0; t < times && y0 <= y1; ++t) {
    const int n0 = std::max(y0 - 1, 0), n1 = std::min(y1 + 1, h - 1);
    for (int y = n0; y <= n1; ++y) {
      uint64_t* out = &m_tmp[static_cast<std::size_t>(y) * W];
      if (y < y0 || y > y1) {
        std::fill(out, out + W, 0);
        continue;
      }
      const uint64_t* in = &bits[static_cast<std::size_t>(y) * W];
      for (int k = 0; k < W; ++k) {
        const uint64_t v = in[k];
        const uint64_t left = (v << 1) | (k > 0 ? in[k - 1] >> 63 : 0);
        const uint64_t right = (v >> 1) | (k + 1 < W ? in[k + 1] << 63 : 0);
        out[k] = v | left | right;
      }
      out[W - 1] &= m_tailMask;
    }
    for (int y = n0; y <= n1; ++y) {
      uint64_t* out = &bits[static_cast<std::size_t>(y) * W];
      const uint64_t* mid = &m_tmp[static_cast<std::size_t>(y) * W];
      const bool hasUp = y > n0, hasDown = y < n1;
      for (int k = 0; k < W; ++k) {
        uint64_t v = mid[k];
        if (hasUp) v |= mid[k - W];
        if (hasDown) v |= mid[k + W];
        out[k] = v;
      }
    }
    y0 = n0;
    y1 = n1;
  }
}

// Narrows [y0, y1] to the rows holding bits; the rows dropped are 0, which is
// what rows outside the range count as.
void CQuorvex::TrimRows(const std::vector<uint64_t>& bits, int& y0, int& y1) const {
  auto empty = [&](int y) {
    const uint64_t* row = &bits[static_cast<std::size_t>(y) * m_nWords];
    uint64_t any = 0;
    for (int k = 0; k < m_nWords; ++k) any |= row[k];
    return any == 0;
  };
  while (y0 <= y1 && empty(y0)) ++y0;
  while (y1 >= y0 && empty(y1)) --y1;
  if (y0 > y1) {
    y0 = 0;
    y1 = -1;
  }
}

void CQuorvex::CleanUp() {
  // Erosion leaves only the rows near the animal; the next pass works on those.
  if (m_nCleanMode == 1) {
    ErodeRows(m_fg, m_fgY0, m_fgY1, m_nErode);
    TrimRows(m_fg, m_fgY0, m_fgY1);
    DilateRows(m_fg, m_fgY0, m_fgY1, m_nDilate);
  } else if (m_nCleanMode == 2) {
    DilateRows(m_fg, m_fgY0, m_fgY1, m_nDilate);
    ErodeRows(m_fg, m_fgY0, m_fgY1, m_nErode);
    TrimRows(m_fg, m_fgY0, m_fgY1);
  }
  // Dilation must not carry the blob into hidden zones or out of the outline.
  for (int y = m_fgY0; y <= m_fgY1; ++y) {
    uint64_t* row = &m_fg[static_cast<std::size_t>(y) * m_nWords];
    const uint64_t* search = &m_search[static_cast<std::size_t>(y) * m_nWords];
    for (int k = 0; k < m_nWords; ++k) row[k] &= search[k];
  }
}

// The dynamic background follows the scene, except under the animal: its blob,
// widened, is left out so that an animal keeping still does not fade into it.
// Foreground() has followed every pixel of the search extents into
// m_dynamicNext; the pixels under the widened blob get their old values back, and
// the two copies swap. Outside the extents both copies stay alike.
void CQuorvex::UpdateDynamicBackground(bool found) {
  if (found) {
    const int W = m_nWords, w = m_nWidth;
    int ex0 = m_nHeight, ex1 = -1;
    for (int i = 0; i < m_nCurRuns; ++i) {
      const BlobRun& r = m_curBlob[i];
      SetBits(&m_bitA[static_cast<std::size_t>(r.y) * W], r.x0, r.x1);
      ex0 = std::min(ex0, r.y);
      ex1 = std::max(ex1, r.y);
    }
    DilateRows(m_bitA, ex0, ex1, 3 + m_nDilate);
    for (int y = std::max(ex0, 0); y <= ex1; ++y) {
      uint64_t* keep = &m_bitA[static_cast<std::size_t>(y) * W];
      const std::size_t o = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
      const float* old = m_dynamic.data() + o;
      float* next = m_dynamicNext.data() + o;
      for (int k = 0; k < W; ++k) {
        for (uint64_t v = keep[k]; v; v &= v - 1) {
          const int x = k * 64 + std::countr_zero(v);
          next[x] = old[x];
        }
        keep[k] = 0;
      }
    }
  }
  std::swap(m_dynamic, m_dynamicNext);
}

int CQuorvex::Quorvex(const char* frame, int width, int height, QV_MouseTarget* target) {
  if (!frame || !target || m_nWidth == 0 || width != m_nWidth || height != m_nHeight) return -1;
  const unsigned char* pixels = reinterpret_cast<const unsigned char*>(frame);
  ++m_nFrame;
  if (m_nMethod == 1 && !m_bHasStatic) return 0;
  if (m_nMethod == 2 && !m_bHasDynamic) {
    // No background yet: the scene as it is now becomes it.
    GreyOf(pixels, m_grey.data());
    std::copy(m_grey.begin(), m_grey.end(), m_dynamic.begin());
    std::copy(m_dynamic.begin(), m_dynamic.end(), m_dynamicNext.begin());
    m_bHasDynamic = true;
    ClearGhost();
    m_bGhostWatch = true;  // the animal may be in it
    return 0;
  }
  if (!CoarseForeground(pixels)) Foreground(pixels);
  // The part of the animal still on its ghost counts as foreground, cleaned up
  // with the rest (so a thin tail over it goes as it does elsewhere).
  const bool dynamic = m_nMethod == 2;
  if (dynamic && m_bGhost) ApplyGhost(pixels);
  CleanUp();
  int runCount = LabelBlobs();
  int chosen = Choose(runCount);
  if (dynamic && chosen >= 0 && m_bGhostWatch) {
    m_bGhostWatch = false;
    // Found now, the frame is worked out again with the ghost; the background
    // followed the same way, as Foreground only reads the old one.
    if (FindGhost(chosen, runCount, pixels)) {
      Foreground(pixels);
      ApplyGhost(pixels);
      CleanUp();
      runCount = LabelBlobs();
      chosen = Choose(runCount);
    }
  }
  if (dynamic && m_bGhost && chosen >= 0 && !GhostStillUnderAnimal(chosen, runCount)) ClearGhost();
  if (chosen < 0) {
    if (m_nMethod == 2) UpdateDynamicBackground(false);
    return 0;
  }
  Describe(chosen, runCount, target);
  target->fActivity = Activity();
  if (m_nMethod == 2) UpdateDynamicBackground(true);
  // The blob of this frame is what the next one is compared with.
  std::swap(m_curBlob, m_prevBlob);
  m_nPrevRuns = m_nCurRuns;
  m_prevCx = m_lastCx;
  m_prevCy = m_lastCy;
  m_prevArea = m_lastArea;
  m_bHasLast = true;
  m_nLastFoundFrame = m_nFrame;
  return 1;
}

}  // namespace kestrova
