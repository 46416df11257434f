#include "acquisition/quorvex.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Fixed-point luma (BT.601 weights in 1/128), the same in the vector and the
// scalar path, so results never depend on the processor.
constexpr int kWeightB = 15, kWeightG = 75, kWeightR = 38;

inline unsigned char Grey(const unsigned char* p) {
  return static_cast<unsigned char>((kWeightB * p[0] + kWeightG * p[1] + kWeightR * p[2] + 64) >>
                                    7);
}

// Grey levels of pixels [x0, x1) of a row.
void GreyRowScalar(const unsigned char* src, unsigned char* grey, int x0, int x1) {
  for (int x = x0; x < x1; ++x) grey[x] = Grey(src + 3 * x);
}

// Foreground bits of pixels [x0, x1) of a row from its grey levels (and the
// background's), ORed into the bit row.
void MaskRowScalar(const unsigned char* grey, const unsigned char* bg, int method, int contrast,
                   int lo, int hi, int x0, int x1, uint64_t* bits) {
  for (int x = x0; x < x1; ++x) {
    const int g = grey[x];
    int d = g;
    if (method != 0) {
      const int b = bg[x];
      d = contrast == 0 ? std::max(g - b, 0) : contrast == 1 ? std::max(b - g, 0) : std::abs(g - b);
    }
    if (d >= lo && d <= hi) bits[x >> 6] |= 1ULL << (x & 63);
  }
}

// Rounded background level of method 2, as the foreground compares it.
inline int Level(float v) { return static_cast<unsigned char>(v + 0.5f); }

// Method 2 in one pass over pixels [x0, x1) of a row: grey level, difference to
// the rounded background, foreground bit, and the background followed at weight w
// into next (bg itself is only read, so a pixel may be worked out twice).
void DynamicRowScalar(const unsigned char* src, const float* bg, float* next, int contrast, int lo,
                      int hi, float w, int x0, int x1, uint64_t* bits) {
  for (int x = x0; x < x1; ++x) {
    const int g = Grey(src + 3 * x);
    const float b = bg[x];
    const int b8 = Level(b);
    const int d = contrast == 0   ? std::max(g - b8, 0)
                  : contrast == 1 ? std::max(b8 - g, 0)
                                  : std::abs(g - b8);
    if (d >= lo && d <= hi) bits[x >> 6] |= 1ULL << (x & 63);
    next[x] = b + w * (static_cast<float>(g) - b);
  }
}

#if defined(__x86_64__) || defined(__i386__)
#define KESTROVA_HAVE_AVX2_PATH 1

// Grey levels of 16 pixels from bytes p[0 .. 51]: each 128-bit lane takes 4
// pixels spread to 32 bits, then one multiply-add by the weights.
__attribute__((target("avx2"), always_inline)) inline __m128i Grey16Avx2(const unsigned char* p) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                          1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i weights = _mm256_setr_epi8(
      kWeightB, kWeightG, kWeightR, 0, kWeightB, kWeightG, kWeightR, 0, kWeightB, kWeightG,
      kWeightR, 0, kWeightB, kWeightG, kWeightR, 0, kWeightB, kWeightG, kWeightR, 0, kWeightB,
      kWeightG, kWeightR, 0, kWeightB, kWeightG, kWeightR, 0, kWeightB, kWeightG, kWeightR, 0);
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i half = _mm256_set1_epi32(64);
  __m256i a = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
  __m256i b = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 24))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 36)), 1);
  a = _mm256_shuffle_epi8(a, spread);
  b = _mm256_shuffle_epi8(b, spread);
  const __m256i sa = _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_madd_epi16(_mm256_maddubs_epi16(a, weights), ones), half), 7);
  const __m256i sb = _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_madd_epi16(_mm256_maddubs_epi16(b, weights), ones), half), 7);
  const __m256i p16 = _mm256_packus_epi32(sa, sb);  // 0-3, 8-11 | 4-7, 12-15
  const __m128i g8 =
      _mm_packus_epi16(_mm256_castsi256_si128(p16), _mm256_extracti128_si256(p16, 1));
  return _mm_shuffle_epi32(g8, _MM_SHUFFLE(3, 1, 2, 0));
}

__attribute__((target("avx2"))) int GreyRowAvx2(const unsigned char* src, unsigned char* grey,
                                                int x0, int x1) {
  int x = x0;
  // Each step reads bytes 3x .. 3x + 51, the first byte of pixel x + 17.
  for (; x + 18 <= x1; x += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(grey + x), Grey16Avx2(src + 3 * x));
  return x;
}

// 32 pixels per step into the bit row; returns where the scalar tail starts.
__attribute__((target("avx2"))) int MaskRowAvx2(const unsigned char* grey, const unsigned char* bg,
                                                int method, int contrast, int lo, int hi, int x0,
                                                int x1, uint64_t* bits) {
  const __m256i vlo = _mm256_set1_epi8(static_cast<char>(lo));
  const __m256i vhi = _mm256_set1_epi8(static_cast<char>(hi));
  int x = x0;
  for (; x + 32 <= x1; x += 32) {
    const __m256i g = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(grey + x));
    __m256i d = g;
    if (method != 0) {
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bg + x));
      if (contrast == 0)
        d = _mm256_subs_epu8(g, b);
      else if (contrast == 1)
        d = _mm256_subs_epu8(b, g);
      else
        d = _mm256_or_si256(_mm256_subs_epu8(g, b), _mm256_subs_epu8(b, g));
    }
    // Unsigned lo <= d <= hi.
    const __m256i in = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(d, vlo), d),
                                        _mm256_cmpeq_epi8(_mm256_min_epu8(d, vhi), d));
    const uint64_t m = static_cast<uint32_t>(_mm256_movemask_epi8(in));
    if (!m) continue;
    const int bit = x & 63;
    bits[x >> 6] |= m << bit;
    if (bit > 32) bits[(x >> 6) + 1] |= m >> (64 - bit);
  }
  return x;
}

// Unsigned lo <= d <= hi of 32 bytes, as a bit mask.
__attribute__((target("avx2"), always_inline)) inline uint32_t InRangeAvx2(__m256i d, __m256i lo,
                                                                           __m256i hi) {
  const __m256i in = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(d, lo), d),
                                      _mm256_cmpeq_epi8(_mm256_min_epu8(d, hi), d));
  return static_cast<uint32_t>(_mm256_movemask_epi8(in));
}

// Eight background values b + w (g - b) from the low 8 grey bytes.
__attribute__((target("avx2"), always_inline)) inline void FollowAvx2(__m128i g8, __m256 b,
                                                                      __m256 w, float* out) {
  const __m256 g = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(g8));
  _mm256_storeu_ps(out, _mm256_add_ps(b, _mm256_mul_ps(w, _mm256_sub_ps(g, b))));
}

// 32 pixels of method 2 from pixel x: the same operations, in the same order, as
// DynamicRowScalar, so the bits and the background are identical. Built without
// FMA on purpose: a fused multiply-add would round differently.
__attribute__((target("avx2"), always_inline)) inline void DynamicBlockAvx2(
    const unsigned char* src, const float* bg, float* next, int contrast, __m256i lo, __m256i hi,
    __m256 w, int x, uint64_t* bits) {
  const __m128i g0 = Grey16Avx2(src + 3 * x);
  const __m128i g1 = Grey16Avx2(src + 3 * x + 48);
  const __m256i g = _mm256_inserti128_si256(_mm256_castsi128_si256(g0), g1, 1);
  const __m256 b0 = _mm256_loadu_ps(bg + x), b1 = _mm256_loadu_ps(bg + x + 8);
  const __m256 b2 = _mm256_loadu_ps(bg + x + 16), b3 = _mm256_loadu_ps(bg + x + 24);
  // Level(): truncation of v + 0.5 (v stays within 0..255, so saturation never acts).
  const __m256 half = _mm256_set1_ps(0.5f);
  const __m256i i0 = _mm256_cvttps_epi32(_mm256_add_ps(b0, half));
  const __m256i i1 = _mm256_cvttps_epi32(_mm256_add_ps(b1, half));
  const __m256i i2 = _mm256_cvttps_epi32(_mm256_add_ps(b2, half));
  const __m256i i3 = _mm256_cvttps_epi32(_mm256_add_ps(b3, half));
  // Packing works per lane: dwords come out as 0lo 1lo 2lo 3lo | 0hi 1hi 2hi 3hi.
  const __m256i packed =
      _mm256_packus_epi16(_mm256_packus_epi32(i0, i1), _mm256_packus_epi32(i2, i3));
  const __m256i b8 = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  __m256i d;
  if (contrast == 0)
    d = _mm256_subs_epu8(g, b8);
  else if (contrast == 1)
    d = _mm256_subs_epu8(b8, g);
  else
    d = _mm256_or_si256(_mm256_subs_epu8(g, b8), _mm256_subs_epu8(b8, g));
  const uint64_t m = InRangeAvx2(d, lo, hi);
  if (m) {
    const int bit = x & 63;
    bits[x >> 6] |= m << bit;
    if (bit > 32) bits[(x >> 6) + 1] |= m >> (64 - bit);
  }
  FollowAvx2(g0, b0, w, next + x);
  FollowAvx2(_mm_srli_si128(g0, 8), b1, w, next + x + 8);
  FollowAvx2(g1, b2, w, next + x + 16);
  FollowAvx2(_mm_srli_si128(g1, 8), b3, w, next + x + 24);
}

// Pixels [x0, x1) of a row; returns where the scalar remainder starts (at most
// two pixels before x1). A short remainder is covered by one more block ending
// there, overlapping the last: the block only reads bg, so pixels worked out twice
// come out the same.
__attribute__((target("avx2"))) int DynamicRowAvx2(const unsigned char* src, const float* bg,
                                                   float* next, int contrast, int lo, int hi,
                                                   float w, int x0, int x1, uint64_t* bits) {
  const __m256i vlo = _mm256_set1_epi8(static_cast<char>(lo));
  const __m256i vhi = _mm256_set1_epi8(static_cast<char>(hi));
  const __m256 vw = _mm256_set1_ps(w);
  int x = x0;
  // Each block reads bytes 3x .. 3x + 99, the first byte of pixel x + 33.
  for (; x + 34 <= x1; x += 32) {
    // The frame is read once per frame, usually from memory: fetch ahead of use.
    // A prefetch never faults, so the address may lie past the frame's end; it is
    // formed as an integer, never as an out-of-range pointer.
    const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(src + 3 * x) + 1024;
    _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(ahead + 64), _MM_HINT_T0);
    DynamicBlockAvx2(src, bg, next, contrast, vlo, vhi, vw, x, bits);
  }
  if (x > x0 && x + 2 < x1) {
    DynamicBlockAvx2(src, bg, next, contrast, vlo, vhi, vw, x1 - 34, bits);
    x = x1 - 2;
  }
  return x;
}
#endif

inline void SetBits(uint64_t* row, int a, int b) {  // a..b inclusive
  for (int x = a; x <= b;) {
    const int k = x >> 6, bit = x & 63;
    const int n = std::min(64 - bit, b - x + 1);
    const uint64_t m = (n == 64) ? ~0ULL : (((1ULL << n) - 1) << bit);
    row[k] |= m;
    x += n;
  }
}

inline void ClearBits(uint64_t* row, int a, int b) {
  for (int x = a; x <= b;) {
    const int k = x >> 6, bit = x & 63;
    const int n = std::min(64 - bit, b - x + 1);
    const uint64_t m = (n == 64) ? ~0ULL : (((1ULL << n) - 1) << bit);
    row[k] &= ~m;
    x += n;
  }
}

inline long long SumSquares(long long n) { return n * (n + 1) * (2 * n + 1) / 6; }  // 0..n

}  // namespace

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

void CQuorvex::SetVideoSize(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) width = height = 0;
  if (width == m_nWidth && height == m_nHeight && !m_search.empty()) return;
  m_nWidth = width;
  m_nHeight = height;
  m_nWords = (width + 63) / 64;
  m_tailMask = (width % 64 == 0) ? ~0ULL : ((1ULL << (width % 64)) - 1);
  const std::size_t bits = static_cast<std::size_t>(m_nWords) * static_cast<std::size_t>(height);
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (auto* v : {&m_search, &m_fg, &m_tmp, &m_bitA, &m_bitB, &m_bitDA, &m_bitDB})
    v->assign(bits, 0);
  m_grey.assign(pixels, 0);
  m_static.assign(pixels, 0);
  m_dynamic.assign(pixels, 0.0f);
  m_dynamicNext.assign(pixels, 0.0f);
  m_bHasStatic = m_bHasDynamic = false;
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
  m_nHeadState = 3;  // the user has decided; motion no longer overrides it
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
      m_startX = cx;
      m_startY = cy;
      m_headX = e1x, m_headY = e1y, m_tailX = e2x, m_tailY = e2y;
    } else {
      // The head is the end nearer the last head, carried along by the body's
      // travel: when the centroid jumps (an occluder cuts the body and another
      // piece is taken) the head stays at the front.
      const double px = m_headX + (cx - m_lastCx), py = m_headY + (cy - m_lastCy);
      const double d1 = (e1x - px) * (e1x - px) + (e1y - py) * (e1y - py);
      const double d2 = (e2x - px) * (e2x - px) + (e2y - py) * (e2y - py);
      if (d2 < d1) std::swap(e1x, e2x), std::swap(e1y, e2y);
      m_headX = e1x, m_headY = e1y, m_tailX = e2x, m_tailY = e2y;
      const double hx = m_headX - cx, hy = m_headY - cy;
      const double hl = std::sqrt(hx * hx + hy * hy);
      if (m_nHeadState == 1) {
        // The first guess is settled by the way the animal moves: forwards. A few
        // pixels are well above the jitter of the centroid.
        const double mx = cx - m_startX, my = cy - m_startY;
        if (std::sqrt(mx * mx + my * my) >= 3.0) {
          if (mx * hx + my * hy < 0) {
            std::swap(m_headX, m_tailX);
            std::swap(m_headY, m_tailY);
          }
          m_nHeadState = 2;
          m_fForward = 0;
        }
      } else if (m_nHeadState == 2 && hl > 0) {
        // An animal that keeps going tail first for many frames has had its ends
        // confused (a sharp turn); swap them. Not after the user's exchange.
        m_fForward = 0.95 * m_fForward + ((cx - m_lastCx) * hx + (cy - m_lastCy) * hy) / hl;
        if (m_fForward < -4.0 * len) {
          std::swap(m_headX, m_tailX);
          std::swap(m_headY, m_tailY);
          m_fForward = 0;
        }
      }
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
    return 0;
  }
  if (!CoarseForeground(pixels)) Foreground(pixels);
  CleanUp();
  const int runCount = LabelBlobs();
  const int chosen = Choose(runCount);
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
