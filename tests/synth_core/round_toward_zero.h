// Exact emulation of round-toward-zero double arithmetic built from
// round-to-nearest operations and their exact error terms (fma, two-sum).
// Used as an independent reference for code run under the render mode.
#pragma once

#include <cmath>

namespace rtz {

// Steps a round-to-nearest result one ulp toward zero when the exact value
// (result + error) lies closer to zero than the result.
inline double towardZero(double result, double error) {
  if (error == 0.0 || result == 0.0) return result;
  return ((error > 0) != (result > 0)) ? std::nextafter(result, 0.0) : result;
}
inline double mul(double a, double b) {
  double p = a * b;
  return towardZero(p, std::fma(a, b, -p));
}
inline double add(double a, double b) {
  double s = a + b;
  double bb = s - a;
  return towardZero(s, (a - (s - bb)) + (b - bb));
}
inline double sub(double a, double b) { return add(a, -b); }
inline double div(double a, double b) {
  double q = a / b;
  double r = std::fma(-q, b, a);  // exact remainder
  return towardZero(q, b > 0 ? r : -r);
}

}  // namespace rtz
