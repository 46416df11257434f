// Per-row kernels of the detector: grey levels, foreground bits and the
// dynamic background, each in a plain form and, where the processor has it, an
// AVX2 form giving bit-identical results. The vector forms return where the
// plain form has to take over.
#pragma once

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#define KESTROVA_HAVE_AVX2_PATH 1
#endif

namespace kestrova::quorvex_rows {

// Fixed-point luma (BT.601 weights in 1/128), the same in the vector and the
// scalar path, so results never depend on the processor.
constexpr int kWeightB = 15, kWeightG = 75, kWeightR = 38;

inline unsigned char Grey(const unsigned char* p) {
  return static_cast<unsigned char>((kWeightB * p[0] + kWeightG * p[1] + kWeightR * p[2] + 64) >>
                                    7);
}

// Rounded background level of method 2, as the foreground compares it.
inline int Level(float v) { return static_cast<unsigned char>(v + 0.5f); }

// Grey levels of pixels [x0, x1) of a row.
void GreyRowScalar(const unsigned char* src, unsigned char* grey, int x0, int x1);
// Foreground bits of pixels [x0, x1) of a row from its grey levels (and the
// background's), ORed into the bit row.
void MaskRowScalar(const unsigned char* grey, const unsigned char* bg, int method, int contrast,
                   int lo, int hi, int x0, int x1, uint64_t* bits);
// Method 2 in one pass over pixels [x0, x1) of a row: grey level, difference to
// the rounded background, foreground bit, and the background followed at weight w
// into next (bg itself is only read, so a pixel may be worked out twice).
void DynamicRowScalar(const unsigned char* src, const float* bg, float* next, int contrast, int lo,
                      int hi, float w, int x0, int x1, uint64_t* bits);

#ifdef KESTROVA_HAVE_AVX2_PATH
// Call only where the processor has AVX2.
int GreyRowAvx2(const unsigned char* src, unsigned char* grey, int x0, int x1);
int MaskRowAvx2(const unsigned char* grey, const unsigned char* bg, int method, int contrast,
                int lo, int hi, int x0, int x1, uint64_t* bits);
int DynamicRowAvx2(const unsigned char* src, const float* bg, float* next, int contrast, int lo,
                   int hi, float w, int x0, int x1, uint64_t* bits);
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

}  // namespace kestrova::quorvex_rows
