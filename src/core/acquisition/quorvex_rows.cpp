#include "core/acquisition/quorvex_rows.h"

#include <cmath>
#ifdef KESTROVA_HAVE_AVX2_PATH
#include <immintrin.h>
#endif

namespace kestrova::quorvex_rows {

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

#ifdef KESTROVA_HAVE_AVX2_PATH
namespace {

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

}  // namespace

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

}  // namespace kestrova::quorvex_rows
