#include "platform/services/sin_cos.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace perudan::arith {
namespace {

using Wide = unsigned __int128;

// The series is long enough for the error bound the correct rounding
// relies on (2^5 units of the approximation's last bit): on floats spread
// over every exponent from 2^-27 to 2^31, twelve more terms move neither
// sin nor cos by more than half of it, leaving the rest to the roundings
// of the 128-bit steps.
TEST(SinCosTest, SeriesAsGoodAsALongerOne) {
  constexpr std::uint32_t kFirst = 0x32000000, kLast = 0x4f000000;  // 2^-27, 2^31
  constexpr std::uint32_t kStride = 7919;  // a prime: every exponent, many significand patterns
  for (std::uint32_t bits = kFirst; bits <= kLast; bits += kStride) {
    const double x = std::bit_cast<float>(bits);
    for (const Trig function : {Trig::kSin, Trig::kCos}) {
      ASSERT_LE(units_apart(approximate(function, x), approximate(function, x, kSeriesTerms + 12)), Wide{1} << 4)
          << (function == Trig::kSin ? "sin" : "cos") << " of " << x;
    }
  }
}

}  // namespace
}  // namespace perudan::arith
