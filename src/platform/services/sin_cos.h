// sin and cos of a double, correctly rounded to double, with exact integer
// arithmetic: the same bits on every processor and with every C library.
// The C libraries' own results are not correctly rounded (glibc's, for
// about one float argument in 1,500) and differ between libraries and
// even between variants chosen for the processor at run time.
#pragma once

namespace perudan::arith {

enum class Trig { kSin, kCos };

// A result before its rounding: ± significand × 2^(exponent − 127), the
// significand's top bit set (or 0 for a zero), within 2^5 units of its
// last bit of the exact value.
struct TrigApproximation {
  bool negative = false;
  unsigned __int128 significand = 0;
  int exponent = 0;
};

// sin x or cos x correctly rounded, for |x| <= 2^31; a NaN stays itself.
double correctly_rounded(Trig function, double x);

// Terms of the series of sin y / y and cos y in y² (|y| <= π/4): beyond
// what 128 bits can see, as the sixteenth is already below 2^-128.
inline constexpr int kSeriesTerms = 18;

// The steps of correctly_rounded where the result is not x or 1 (for
// 2^-27 <= |x| <= 2^31), for the check of every float argument: the
// approximation (with a longer series, what the check measures this one
// against), then the nearest double (ties to even).
TrigApproximation approximate(Trig function, double x, int terms = kSeriesTerms);
double rounded(const TrigApproximation& approximation);

// Units of the last bit between two approximations (of the same value
// with series of different lengths); of another sign or exponent, as far
// apart as can be.
unsigned __int128 units_apart(const TrigApproximation& a, const TrigApproximation& b);

}  // namespace perudan::arith
