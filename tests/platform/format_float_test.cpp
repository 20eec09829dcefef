#include "platform/services/format_float.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>

namespace perudan::console {
namespace {

TEST(FormatFTest, RoundsTo16DigitsThenSixDecimalsHalfAway) {
  const double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    std::string expected;
  } cases[] = {
      {0.0, "0.000000"},
      {-0.0, "0.000000"},  // negative zero has no sign
      {60.0f, "60.000000"},
      {0.2f, "0.200000"},
      {9.8f, "9.800000"},
      {12345678.9f, "12345679.000000"},
      // An exact half at the seventh decimal goes away from zero, both signs.
      {0.0078125, "0.007813"},
      {-0.0078125, "-0.007813"},
      {2.5, "2.500000"},
      // Binary values just below a half, which show as a half at 16 digits.
      {5e-7, "0.000001"},
      {2.0000005, "2.000001"},
      {0.9999995, "1.000000"},
      {999999.9999995, "1000000.000000"},  // carry through every digit
      // Too small for a nonzero digit: the sign stays.
      {-1e-9, "-0.000000"},
      {-4.9e-324, "-0.000000"},
      {4.9e-324, "0.000000"},
      {-3.75f, "-3.750000"},
      // Digits past the 16th print as 0.
      {1e20f, "100000002004087700000.000000"},
      {1234567890123456789.0, "1234567890123457000.000000"},
      {4503599627370495.5, "4503599627370496.000000"},
      // A tie at the 16th digit is correctly rounded, to even.
      {1e15 + 0.5, "1000000000000000.000000"},
      {1e300, "1" + std::string(300, '0') + ".000000"},
      {-DBL_MAX, "-1797693134862316" + std::string(293, '0') + ".000000"},
      // The ends of the range converted by integer arithmetic, from both
      // sides, and a first digit one power of ten above the first guess.
      {1e-6, "0.000001"},
      {9.9999999999999974e-07, "0.000001"},
      {0x1p52, "4503599627370496.000000"},
      {0x1p52 + 1, "4503599627370497.000000"},
      {999999999999999.9, "999999999999999.900000"},
      {99.99999949999999, "99.999999"},
      // Doubles just below a midpoint between millionths, which round up
      // only at 16 digits.
      {0x1.fffffffffffffp-21, "0.000001"},
      {0x1.fffffffffffffp+22, "8388608.000000"},
      {8388607.9999994999, "8388608.000000"},
      {123.45649950000001, "123.456500"},
      // Floats, rounded once from their exact value: the ends of that range
      // (2^-40 up to 2^23) from both sides, midpoints between millionths
      // (odd multiples of 2^-7), the float just below one, integer parts of
      // every length up to seven digits.
      {0x1p-40f, "0.000000"},
      {-0x1p-40f, "-0.000000"},
      {0x1.fffffep-41f, "0.000000"},
      {0x1.fffffep+22f, "8388607.500000"},
      {0x1p23f, "8388608.000000"},
      {100.0078125f, "100.007813"},
      {-640.9921875f, "-640.992188"},
      {0x1.fffffep-8f, "0.007812"},
      {0.99999994f, "1.000000"},
      {-199.99f, "-199.990005"},
      {4096.3f, "4096.299805"},
      {54321.06f, "54321.058594"},
      {654321.1f, "654321.125000"},
      {7654321.5f, "7654321.500000"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  char out[kMaxFormattedLength];
  for (const Case& c : cases) EXPECT_EQ(format_f(c.value, out), c.expected) << "value " << c.value;
}

}  // namespace
}  // namespace perudan::console
