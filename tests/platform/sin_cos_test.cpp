#include "platform/services/sin_cos.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace perudan::arith {
namespace {

using Wide = unsigned __int128;

// Beyond the series' length no term reaches the 128 bits: on floats spread
// over every exponent from 2^-27 to 2^31, twelve more terms change no bit
// of either sin or cos. (A shorter series moves some results by a unit or
// two, still within the rounding error below, so only this shows it.)
TEST(SinCosTest, LongerSeriesChangesNothing) {
  constexpr std::uint32_t kFirst = 0x32000000, kLast = 0x4f000000;  // 2^-27, 2^31
  constexpr std::uint32_t kStride = 7919;  // a prime: every exponent, many significand patterns
  for (std::uint32_t bits = kFirst; bits <= kLast; bits += kStride) {
    const double x = std::bit_cast<float>(bits);
    for (const Trig function : {Trig::kSin, Trig::kCos}) {
      ASSERT_EQ(units_apart(approximate(function, x), approximate(function, x, kSeriesTerms + 12)), Wide{0})
          << (function == Trig::kSin ? "sin" : "cos") << " of " << x;
    }
  }
}

// MPFR's sin and cos at 320 bits: the exact value within 2^-320 of itself.
class Reference {
 public:
  Reference() { mpfr_inits2(320, x_, value_, scaled_, (mpfr_ptr)nullptr); }
  ~Reference() { mpfr_clears(x_, value_, scaled_, (mpfr_ptr)nullptr); }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;

  void evaluate(Trig function, double x) {
    mpfr_set_d(x_, x, MPFR_RNDN);  // exact
    function == Trig::kSin ? mpfr_sin(value_, x_, MPFR_RNDN) : mpfr_cos(value_, x_, MPFR_RNDN);
  }

  double rounded() const { return mpfr_get_d(value_, MPFR_RNDN); }

  // How far `a` lies from the value, in units of a's last bit (2^(exponent
  // − 127)).
  double units_from(const TrigApproximation& a) {
    mpfr_set_ui(scaled_, static_cast<std::uint64_t>(a.significand >> 64), MPFR_RNDN);
    mpfr_mul_2ui(scaled_, scaled_, 64, MPFR_RNDN);
    mpfr_add_ui(scaled_, scaled_, static_cast<std::uint64_t>(a.significand), MPFR_RNDN);  // exact at 320 bits
    if (a.negative) mpfr_neg(scaled_, scaled_, MPFR_RNDN);
    mpfr_mul_2si(scaled_, scaled_, a.exponent - 127, MPFR_RNDN);
    mpfr_sub(scaled_, scaled_, value_, MPFR_RNDN);
    mpfr_mul_2si(scaled_, scaled_, 127 - a.exponent, MPFR_RNDN);
    return std::fabs(mpfr_get_d(scaled_, MPFR_RNDN));
  }

 private:
  mpfr_t x_, value_, scaled_;
};

// Against the exact values: the approximation within the 2^5 units of its
// last bit that the correct rounding relies on (the 128-bit steps' own
// roundings come to about 4 of them), and so the result the exact value
// rounded to the nearest double. Floats over every exponent from 2^-27 to
// 2^31, then doubles of any significand over the same range.
TEST(SinCosTest, AsTheExactValueRounded) {
  Reference reference;
  const auto check = [&reference](double x) {
    for (const Trig function : {Trig::kSin, Trig::kCos}) {
      const char* name = function == Trig::kSin ? "sin" : "cos";
      reference.evaluate(function, x);
      ASSERT_LE(reference.units_from(approximate(function, x)), 32.0) << name << " of " << std::hexfloat << x;
      ASSERT_EQ(correctly_rounded(function, x), reference.rounded()) << name << " of " << std::hexfloat << x;
    }
  };
  for (std::uint32_t bits = 0x32000000; bits <= 0x4f000000 && !HasFatalFailure(); bits += 104729)
    check(std::bit_cast<float>(bits));
  std::mt19937_64 random(41);
  for (int i = 0; i < 20000 && !HasFatalFailure(); ++i) {
    const double x = std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(random),
                                std::uniform_int_distribution<int>(-26, 31)(random));
    check(i % 2 ? x : -x);
  }
}

}  // namespace
}  // namespace perudan::arith
