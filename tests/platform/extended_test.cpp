#include "platform/services/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/run_end.h"
#include "support/scripted_host.h"

namespace perudan::arith {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kG = 0x1.39999ap+3f;  // 9.8 as the program stores it

std::uint32_t stored_bits(Ext value) {
  float target = 0;
  store(target, value);
  return std::bit_cast<std::uint32_t>(target);
}

// Every expected pattern was worked out with exact rational arithmetic,
// rounding to a 64-bit significand after each operation and to a float at
// the store.
TEST(ExtendedStore, StoresTheExtendedResultRoundedOnce) {
  struct Case {
    const char* what;
    Ext (*expression)();
    std::uint32_t bits;
  } cases[] = {
      {"default launch angle in radians", [] { return Ext(60.0f) / 180 * 3.141592; }, 0x3f860a90},
      // 3.141592 / 180 is a ratio of small integers, so a normal-range
      // result never lies near enough to a rounding midpoint for the last
      // bits of the constant to count; a subnormal one, with fewer bits
      // kept, can: the long double 3.141592L gives 0x0008fcf8, and so does
      // evaluation in double.
      {"subnormal radians", [] { return Ext(0x1.017df8p-124f) / 180 * 3.141592; }, 0x0008fcf9},
      // Highest point of the default flight; sin(kakudo_kodo) enters as a double.
      {"highest point of the default flight",
       [] {
         const double sin_kodo = 0x1.bb67ab02ad89ap-1;
         const float max_time = 0x1.1ac8a4p+2f;
         return Ext(50.0f) * sin_kodo * max_time - Ext(kG) * max_time * max_time / 2;
       },
       0x42bf5394},
      // Height at the return time of 48 m/s at 60 degrees: the terms cancel
      // to 1e-7 of their size, and in double the result would be 0xb4d20444.
      {"height at the return to height 0",
       [] {
         const float tmp_12 = 0x1.4c8dcp+5f, t = 0x1.0f78fp+3f;
         return Ext(tmp_12) * t - Ext(t) * t * kG / 2;
       },
       0xb4d20443},
      // Just above the midpoint between 1 and the next float; rounded to
      // double first it would become the midpoint and round to even, 1.
      {"one rounding, not two", [] { return Ext(1.0) + 0x1p-24 + 0x1p-60; }, 0x3f800001},
      {"beyond the float range only in between", [] { return Ext(3e38f) * 10 / 100; }, 0x7db48e52},
      {"just below the midpoint above the largest float", [] { return Ext(0x1.fffffefffffffp+127); }, 0x7f7fffff},
      {"underflow passes", [] { return Ext(1e-30f) * 1e-30f; }, 0x00000000},
      {"negative zero", [] { return -Ext(0.0f); }, 0x80000000},
      {"an infinity carries on", [] { return Ext(kInf) * 2 - 1e300; }, 0x7f800000},
      {"an infinity divided by zero", [] { return Ext(-kInf) / 0; }, 0xff800000},
      {"a NaN operand passes quietly", [] { return Ext(kNaN) * 0; }, 0x7fc00000},
      {"16-bit integer operand", [] { return Ext(std::int16_t{-32768}) / 3; }, 0xc62aaaab},
  };
  for (const Case& c : cases) EXPECT_EQ(stored_bits(c.expression()), c.bits) << c.what;
}

TEST(ExtendedCompare, InfinitiesCompareWithoutFault) {
  EXPECT_TRUE(Ext(kInf) > 1e300);
  EXPECT_TRUE(Ext(-kInf) <= Ext(-kInf));
  // -1e-60 is compared in the extended format, not as the float -0.
  EXPECT_FALSE(Ext(0.0f) == -Ext(1e-30f) * 1e-30f);
}

TEST(ExtendedTruncate, TowardZeroBelowTwoToThe63) {
  struct Case {
    Ext value;
    std::int64_t expected;
  } cases[] = {
      {Ext(2.9), 2},
      {Ext(-2.9), -2},
      {Ext(-0.5f), 0},
      {Ext(0x1p63) - 1, std::numeric_limits<std::int64_t>::max()},
      {Ext(-0x1p63) + 1, std::numeric_limits<std::int64_t>::min() + 1},
  };
  for (const Case& c : cases) EXPECT_EQ(truncate_to_int64(c.value), c.expected) << c.value.raw();
}

class ExtendedFaultTest : public ::testing::Test {
 protected:
  machine::Machine machine;
  test_support::ScriptedHost host;
  machine::ScopedPlatform bind{machine, host};
};

TEST_F(ExtendedFaultTest, EachOperationRaisesItsFault) {
  constexpr int kInvalid = 129, kDivideByZero = 131, kOverflow = 132;
  struct Case {
    const char* what;
    void (*operation)();
    int status;
  } cases[] = {
      {"inf * 0", [] { Ext(kInf) * 0; }, kInvalid},
      {"inf - inf", [] { Ext(kInf) - kInf; }, kInvalid},
      {"-inf + inf", [] { Ext(-kInf) + kInf; }, kInvalid},
      {"0 / 0", [] { Ext(0) / 0.0f; }, kInvalid},
      {"inf / inf", [] { Ext(kInf) / -kInf; }, kInvalid},
      {"NaN < 1", [] { (void)(Ext(kNaN) < 1); }, kInvalid},
      {"1 >= NaN", [] { (void)(Ext(1) >= kNaN); }, kInvalid},
      {"NaN == NaN", [] { (void)(Ext(kNaN) == kNaN); }, kInvalid},
      {"1 / 0", [] { Ext(1) / 0; }, kDivideByZero},
      {"-1e-30 / -0", [] { Ext(-1e-30f) / -0.0; }, kDivideByZero},
      {"squares beyond the extended range",
       [] {
         Ext v = Ext(1e300);
         for (int i = 0; i < 5; ++i) v = v * v;
       },
       kOverflow},
      {"store beyond the largest float", [] { stored_bits(Ext(3e38f) * 2); }, kOverflow},
      {"store of the midpoint above the largest float", [] { stored_bits(Ext(0x1.ffffffp+127)); }, kOverflow},
      {"double beyond its range", [] { (Ext(1e300) * 1e10).to_double(); }, kOverflow},
      {"truncate 2^63", [] { (void)truncate_to_int64(Ext(0x1p63)); }, kInvalid},
      {"truncate -2^63", [] { (void)truncate_to_int64(Ext(-0x1p63)); }, kInvalid},
      {"truncate inf", [] { (void)truncate_to_int64(Ext(-kInf)); }, kInvalid},
      {"truncate NaN", [] { (void)truncate_to_int64(Ext(kNaN)); }, kInvalid},
  };
  for (const Case& c : cases) {
    int status = 0;
    try {
      c.operation();
    } catch (const machine::RunEnd& end) {
      status = end.status;
    }
    EXPECT_EQ(status, c.status) << c.what;
  }
}

}  // namespace
}  // namespace perudan::arith
