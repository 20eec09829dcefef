#include "platform/services/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/run_end.h"
#include "platform/services/word_product.h"
#include "support/power_of_two.h"
#include "support/scripted_host.h"

namespace perudan::arith {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kG = 0x1.39999ap+3f;  // 9.8 as the program stores it

// Every test runs on each extended type this machine has: the software one
// everywhere, the hardware one where long double is the x87 format.
#if PERUDAN_HARDWARE_EXT
using ExtendedTypes = ::testing::Types<SoftwareExt, HardwareExt>;
#else
using ExtendedTypes = ::testing::Types<SoftwareExt>;
#endif

template <class E>
std::uint32_t stored_bits(E value) {
  return std::bit_cast<std::uint32_t>(value.to_float());
}

std::string hex(ExtBits bits) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x:%016llx", bits.sign_exponent,
                static_cast<unsigned long long>(bits.significand));
  return text;
}

using perudan::test_support::power_of_two;

// An operand the compiler cannot see: it folds arithmetic on NaNs by rules
// of its own (x − (−c) may become x + c), not the processor's.
double at_run_time(double v) {
  volatile double held = v;
  return held;
}

// A machine is bound so that a fault reaches its message and ends the
// run as in the program, which `evaluated` turns into one failed case.
template <class E>
class ExtendedTest : public ::testing::Test {
 protected:
  machine::Machine machine;
  test_support::ScriptedHost host;
  machine::ScopedPlatform bind{machine, host};
};
TYPED_TEST_SUITE(ExtendedTest, ExtendedTypes);

// What `expression` gives, or nothing when it raises a fault, which fails
// the case named `what` alone.
template <class F>
auto evaluated(F expression, const char* what) -> std::optional<decltype(expression())> {
  try {
    return expression();
  } catch (const machine::RunEnd& end) {
    ADD_FAILURE() << what << ": an unexpected fault, status " << end.status;
    return std::nullopt;
  }
}

// Every expected pattern was worked out with exact rational arithmetic,
// rounding to a 64-bit significand after each operation and to a float at
// the store.
TYPED_TEST(ExtendedTest, StoresTheExtendedResultRoundedOnce) {
  using Ext = TypeParam;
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
      {"a float subnormal, rounded up from 1.5 units to even", [] { return Ext(0x1p-150) * 3; }, 0x00000002},
      {"the float NaN of a double NaN", [] { return Ext(-std::nan("7")); }, 0xffc00000},
  };
  for (const Case& c : cases)
    if (const auto bits = evaluated([&] { return stored_bits(c.expression()); }, c.what)) EXPECT_EQ(*bits, c.bits) << c.what;
}

// The extended results themselves, at the edges of rounding and of the
// range (the hardware type confirms every pattern).
TYPED_TEST(ExtendedTest, ResultBits) {
  using Ext = TypeParam;
  struct Case {
    const char* what;
    Ext (*expression)();
    ExtBits bits;
  } cases[] = {
      {"a tie rounds to even, down", [] { return Ext(1.0) + 0x1p-64; }, {0x8000000000000000, 0x3fff}},
      {"a tie rounds to even, up", [] { return Ext(1.0) + 0x1p-63 + 0x1p-64; }, {0x8000000000000002, 0x3fff}},
      {"a tie across a power of two", [] { return Ext(1.0) - 0x1p-65; }, {0x8000000000000000, 0x3fff}},
      {"just below the tie", [] { return Ext(1.0) - (Ext(0x1p-65) + 0x1p-100); }, {0xffffffffffffffff, 0x3ffe}},
      {"one third", [] { return Ext(1) / 3; }, {0xaaaaaaaaaaaaaaab, 0x3ffd}},
      {"two thirds", [] { return Ext(-2) / 3.0f; }, {0xaaaaaaaaaaaaaaab, 0xbffe}},
      {"a product of 128 bits", [] { return (Ext(1.0) - 0x1p-64) * (Ext(1.0) - 0x1p-64); },
       {0xfffffffffffffffe, 0x3ffe}},
      {"bits below the tie decide", [] { return Ext(1.0) + (Ext(0x1p-64) + 0x1p-127); },
       {0x8000000000000001, 0x3fff}},
      {"a far smaller subtrahend", [] { return Ext(1.0) - 0x1p-1000; }, {0x8000000000000000, 0x3fff}},
      {"the largest finite value", [] { return (Ext(2.0) - 0x1p-63) * power_of_two<Ext>(16383); },
       {0xffffffffffffffff, 0x7ffe}},
      {"below half an ulp above the largest", [] {
         return (Ext(2.0) - 0x1p-63) * power_of_two<Ext>(16383) + power_of_two<Ext>(16318); },
       {0xffffffffffffffff, 0x7ffe}},
      {"the smallest normal value", [] { return power_of_two<Ext>(-16382); }, {0x8000000000000000, 0x0001}},
      {"the smallest subnormal value", [] { return power_of_two<Ext>(-16445); }, {0x0000000000000001, 0x0000}},
      {"the largest subnormal value", [] { return power_of_two<Ext>(-16382) - power_of_two<Ext>(-16445); },
       {0x7fffffffffffffff, 0x0000}},
      {"a subnormal rounded up into the normal range",
       [] { return (power_of_two<Ext>(-16382) - power_of_two<Ext>(-16445)) * (Ext(1.0) + 0x1p-63); },
       {0x8000000000000000, 0x0001}},
      {"half the smallest subnormal is 0", [] { return power_of_two<Ext>(-16445) / 2; }, {0, 0x0000}},
      {"three quarters of it round up", [] { return power_of_two<Ext>(-16445) * 0.75; }, {1, 0x0000}},
      {"one and a half of it round to even", [] { return power_of_two<Ext>(-16445) * 1.5; }, {2, 0x0000}},
      {"two and a half of it round to even", [] { return power_of_two<Ext>(-16445) * 2.5; }, {2, 0x0000}},
      {"a subnormal divided", [] { return power_of_two<Ext>(-16440) / 3; }, {0x000000000000000b, 0x0000}},
      {"a subnormal operand", [] { return power_of_two<Ext>(-16445) * 0x1p100; }, {0x8000000000000000, 0x0026}},
      {"a float subnormal widens exactly", [] { return Ext(0x1p-149f); }, {0x8000000000000000, 0x3f6a}},
      {"a double subnormal widens exactly", [] { return Ext(-0x3p-1074); }, {0xc000000000000000, 0xbbce}},
      {"the most negative 16-bit integer", [] { return Ext(std::int16_t{-32768}); }, {0x8000000000000000, 0xc00e}},
      {"the most negative int", [] { return Ext(std::numeric_limits<int>::min()); }, {0x8000000000000000, 0xc01e}},
      {"-0 + -0", [] { return -Ext(0) + -0.0; }, {0, 0x8000}},
      {"-0 + 0", [] { return Ext(-0.0f) + 0; }, {0, 0x0000}},
      {"-0 - 0", [] { return Ext(-0.0f) - 0; }, {0, 0x8000}},
      {"x - x", [] { return Ext(-3.5) - -3.5; }, {0, 0x0000}},
      {"-0 times a positive", [] { return Ext(-0.0f) * 5; }, {0, 0x8000}},
      {"a positive divided by -inf", [] { return Ext(5) / -kInf; }, {0, 0x8000}},
      {"a float NaN, payload kept", [] { return Ext(-std::nanf("5")); }, {0xc000050000000000, 0xffff}},
      {"a double NaN, payload kept", [] { return Ext(std::nan("7")); }, {0xc000000000003800, 0x7fff}},
      {"the NaN of the larger significand", [] { return Ext(at_run_time(std::nan("7"))) - Ext(at_run_time(-std::nan("9"))); },
       {0xc000000000004800, 0xffff}},
      {"of equal significands the positive NaN", [] { return Ext(at_run_time(-std::nan("7"))) * Ext(at_run_time(std::nan("7"))); },
       {0xc000000000003800, 0x7fff}},
      {"a NaN against an infinity", [] { return Ext(kInf) / -std::nan("3"); }, {0xc000000000001800, 0xffff}},
  };
  for (const Case& c : cases)
    if (const auto bits = evaluated([&] { return c.expression().bits(); }, c.what)) EXPECT_EQ(hex(*bits), hex(c.bits)) << c.what;
}

TYPED_TEST(ExtendedTest, RoundsToDoubleOnce) {
  using Ext = TypeParam;
  struct Case {
    const char* what;
    Ext value;
    double expected;
  } cases[] = {
      {"a tie rounds to even", Ext(1.0) + 0x1p-53, 1.0},
      {"above the tie", Ext(1.0) + 0x1p-53 + 0x1p-63, 1.0 + 0x1p-52},
      {"half the smallest double is 0", power_of_two<Ext>(-1075), 0.0},
      {"one and a half of it round to even", power_of_two<Ext>(-1075) * 3, 0x1p-1073},
      {"to the smallest normal double", power_of_two<Ext>(-1022) - power_of_two<Ext>(-1080), 0x1p-1022},
      {"-0", -Ext(0), -0.0},
  };
  for (const Case& c : cases)
    if (const auto value = evaluated([&] { return c.value.to_double(); }, c.what))
      EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(c.expected)) << c.what;
}

TYPED_TEST(ExtendedTest, InfinitiesCompareWithoutFault) {
  using Ext = TypeParam;
  EXPECT_TRUE(Ext(kInf) > 1e300);
  EXPECT_TRUE(Ext(-kInf) <= Ext(-kInf));
  // -1e-60 is compared in the extended format, not as the float -0.
  EXPECT_FALSE(Ext(0.0f) == -Ext(1e-30f) * 1e-30f);
}

TYPED_TEST(ExtendedTest, ComparisonsOrderEveryKindOfValue) {
  using Ext = TypeParam;
  // In increasing order; -0 and 0 are equal.
  const Ext values[] = {-Ext(kInf), -power_of_two<Ext>(16383), Ext(-1.0) - 0x1p-63, -1, -power_of_two<Ext>(-16445),
                        Ext(0), power_of_two<Ext>(-16445), power_of_two<Ext>(-16382), 1, Ext(1.0) + 0x1p-63, Ext(kInf)};
  for (std::size_t i = 0; i < std::size(values); ++i) {
    for (std::size_t j = 0; j < std::size(values); ++j) {
      EXPECT_EQ(values[i] < values[j], i < j) << i << " " << j;
      EXPECT_EQ(values[i] == values[j], i == j) << i << " " << j;
      EXPECT_EQ(values[i] >= values[j], i >= j) << i << " " << j;
    }
  }
  EXPECT_TRUE(Ext(-0.0f) == 0);
  EXPECT_FALSE(Ext(-0.0f) < 0);
}

TYPED_TEST(ExtendedTest, EachOperationRaisesItsFault) {
  using Ext = TypeParam;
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
      {"a subnormal / 0", [] { power_of_two<Ext>(-16445) / 0; }, kDivideByZero},
      {"largest + half an ulp", [] { (Ext(2.0) - 0x1p-63) * power_of_two<Ext>(16383) + power_of_two<Ext>(16319); },
       kOverflow},
      {"a quotient beyond the range", [] { power_of_two<Ext>(16000) / power_of_two<Ext>(-1000); }, kOverflow},
      {"a difference beyond the range", [] { -power_of_two<Ext>(16383) - power_of_two<Ext>(16383); }, kOverflow},
      {"squares beyond the extended range",
       [] {
         Ext v = Ext(1e300);
         for (int i = 0; i < 5; ++i) v = v * v;
       },
       kOverflow},
      {"store beyond the largest float", [] { stored_bits(Ext(3e38f) * 2); }, kOverflow},
      {"store of the midpoint above the largest float", [] { stored_bits(Ext(0x1.ffffffp+127)); }, kOverflow},
      {"store of a negative beyond the float range", [] { stored_bits(-Ext(0x1p128)); }, kOverflow},
      {"double beyond its range", [] { (Ext(1e300) * 1e10).to_double(); }, kOverflow},
      {"double of the midpoint above the largest",
       [] { (Ext(0x1.fffffffffffffp1023) + 0x1p970).to_double(); }, kOverflow},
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

namespace perudan::arith {
namespace {

// The product WebAssembly builds make from 32-bit parts is the full
// 128-bit product: the parts' carries at their largest, and random words.
TEST(WordProduct, ByPartsIsTheFullProduct) {
  const auto full = [](std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return WordPair{static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
  };
  const std::uint64_t edges[] = {0, 1, 0xffffffffu, 0x100000000u, 0x8000000000000000u, 0xffffffff00000000u,
                                 0x80000000ffffffffu, ~std::uint64_t{0}};
  for (const std::uint64_t a : edges)
    for (const std::uint64_t b : edges) EXPECT_TRUE(product_by_parts(a, b) == full(a, b)) << a << " * " << b;
  std::mt19937_64 random(1);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t a = random() | std::uint64_t{1} << 63, b = random() >> (i % 64);
    ASSERT_TRUE(product_by_parts(a, b) == full(a, b)) << a << " * " << b;
  }
}

}  // namespace
}  // namespace perudan::arith
