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

// The steps of correctly_rounded where the result is not x or 1 (for
// 2^-27 <= |x| <= 2^31), for the check of every float argument: the
// approximation, then the nearest double (ties to even).
TrigApproximation approximate(Trig function, double x);
double rounded(const TrigApproximation& approximation);

}  // namespace perudan::arith
