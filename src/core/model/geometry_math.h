// Small numeric helpers of the zone geometry.
#pragma once

#include <climits>
#include <cmath>

namespace kestrova {

// Truncation toward zero, as a C cast does, but defined for every input: values
// beyond the int range are clamped and NaN gives 0 (a plain cast would be
// undefined behaviour).
inline int TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// An area counted in 64 bits, answered as an int: a zone larger than any
// frame (a damaged store) saturates instead of wrapping round to a negative.
inline int SaturateToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

constexpr double kPi = 3.14159265358979323846;

// Polar angle of (x, y) about (cx, cy), counter-clockwise on screen from the ray
// pointing right, in 0..2 pi. False for the centre itself, which has none.
inline bool PolarAngle(int x, int y, int cx, int cy, float* angle) {
  const double dx = static_cast<double>(x) - cx;
  const double dy = static_cast<double>(y) - cy;
  const double r = std::sqrt(dx * dx + dy * dy);
  if (r == 0.0) return false;
  double t = std::acos(dx / r);
  if (y > cy) t = 2.0 * kPi - t;
  *angle = static_cast<float>(t);
  return true;
}

}  // namespace kestrova
