#include "simulation/trajectory.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/services/extended.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/run_end.h"
#include "platform/machine/text_plane.h"
#include "support/scripted_host.h"

namespace perudan::simulation {
namespace {

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Settings as the program stores them: from double constants through the
// one checked store.
State launch(float kakudo, float speed_0) {
  State s{};
  s.jiyuu_kakudo = kakudo;
  s.jiyuu_speed_0 = speed_0;
  arith::store(s.g, 9.8);
  return s;
}

// Golden values from an independent exact-rational emulation of the
// 64-bit-significand evaluation and the float stores, with the same libm
// sin, cos and sqrt.
struct TrajectoryCase {
  const char* name;
  float kakudo, speed_0;
  std::uint32_t time;  // the instant, s: the time after n steps of 0.2 s
  std::array<std::uint32_t, 13> set_up;
  std::array<std::uint32_t, 6> instant;
};

const TrajectoryCase kCases[] = {
    // Speed x 25.000010 (the 1 from 3.141592); t after 47 steps, 9.399996 s.
    {"defaults", 60, 50, 0x41166662,
     {0x3f860a90, 0x3f5db3d6, 0x3f000003, 0x41c80005, 0x422d347f, 0x408d6452, 0x42bf5394, 0x42dcecc5, 0x41c80005,
      0x410d6452, 0x435cecc6, 0xc22d347e, 0x4247ffff},
     {0x436affff, 0x41cf748b, 0x436affff, 0xc1cf748b, 0xc2434658, 0x425b6400}},
    // Horizontal speed 1.57e-5 m/s, not 0.
    {"ninety", 90, 50, 0x40000001,
     {0x3fc90fd8, 0x3f800000, 0x34a8885a, 0x3783aa86, 0x42480000, 0x40a343eb, 0x42ff1a1f, 0x38a7f104, 0x3783aa86,
      0x412343eb, 0x3927f104, 0xc2480000, 0x42480000},
     {0x3803aa87, 0xc2a0ccce, 0x3803aa87, 0x42a0ccce, 0x41f33332, 0x41f33332}},
    // Highest point and height 0 at time 0 and distance 0.
    {"zero", 0, 50, 0x3f19999a,
     {0x00000000, 0x00000000, 0x3f800000, 0x42480000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x42480000,
      0x00000000, 0x00000000, 0x00000000, 0x42480000},
     {0x41f00001, 0x3fe1cac2, 0x41f00001, 0xbfe1cac2, 0xc0bc28f6, 0x424960d4}},
    // Negative horizontal speed; the highest point's speed is its magnitude.
    {"backwards", 135, 50, 0x40000001,
     {0x4016cbe2, 0x3f3504f9, 0xbf3504ee, 0xc20d6bda, 0x420d6be3, 0x4066e462, 0x427f1a2f, 0xc2ff1a1f, 0x420d6bda,
      0x40e6e462, 0xc37f1a20, 0xc20d6be3, 0x42480001},
     {0xc28d6bdb, 0xc24c7160, 0xc28d6bdb, 0x424c7160, 0x417c15f0, 0x421ad3f2}},
    // Negative times of the highest point and of height 0.
    {"negative", -30, 50, 0x40000001,
     {0xbf060a90, 0xbefffffd, 0x3f5db3d8, 0x422d3481, 0xc1c7fffe, 0xc02343e9, 0x41ff1a19, 0xc2dcecc1, 0x422d3481,
      0xc0a343e9, 0xc35cecc1, 0x41c7fffe, 0x42480000},
     {0x42ad3482, 0x428b3334, 0x42ad3482, 0xc28b3334, 0xc2326666, 0x4278a644}},
    // Falls straight down.
    {"speed0", 60, 0, 0x3f800000,
     {0x3f860a90, 0x3f5db3d6, 0x3f000003, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
      0x00000000, 0x00000000, 0x00000000, 0x00000000},
     {0x00000000, 0x409ccccd, 0x00000000, 0xc09ccccd, 0xc11ccccd, 0x411ccccd}},
};

std::array<std::uint32_t, 13> set_up_bits(const State& s) {
  return {bits(s.jiyuu_kakudo_kodo),    bits(s.jiyuu_kakudo_sin),    bits(s.jiyuu_kakudo_cos),
          bits(s.jiyuu_speed_x),        bits(s.jiyuu_tmp_12),        bits(s.jiyuu_max_time),
          bits(s.jiyuu_max_height_y),   bits(s.jiyuu_max_height_x),  bits(s.jiyuu_max_speed),
          bits(s.jiyuu_height0_time),   bits(s.jiyuu_height0_x),     bits(s.jiyuu_height0_speed_y),
          bits(s.jiyuu_height0_speed)};
}

std::array<std::uint32_t, 6> instant_bits(const State& s) {
  return {bits(s.jiyuu_x),         bits(s.jiyuu_y),       bits(s.jiyuu_x_display),
          bits(s.jiyuu_y_display), bits(s.jiyuu_speed_y), bits(s.jiyuu_speed_gou)};
}

TEST(Trajectory, SetUpAndInstantGiveTheExactFloats) {
  for (const TrajectoryCase& c : kCases) {
    SCOPED_TRACE(c.name);
    State s = launch(c.kakudo, c.speed_0);
    set_up_flight(s);
    EXPECT_EQ(set_up_bits(s), c.set_up);
    EXPECT_EQ(bits(s.jiyuu_x), 0u);
    EXPECT_EQ(bits(s.jiyuu_y), 0u);
    s.jiyuu_time = std::bit_cast<float>(c.time);
    compute_instant(s);
    EXPECT_EQ(instant_bits(s), c.instant);
  }
}

// At t = 0 the height is +0, so the flipped screen row is -0.
TEST(Trajectory, InstantZeroFlipsTheHeightToNegativeZero) {
  State s = launch(60, 50);
  set_up_flight(s);
  s.jiyuu_time = 0;
  compute_instant(s);
  EXPECT_EQ(bits(s.jiyuu_y_display), 0x00000000u);
  EXPECT_EQ(bits(s.jiyuu_y), 0x80000000u);
  EXPECT_EQ(s.jiyuu_speed_y, s.jiyuu_tmp_12);
}

class TrajectoryOnScreen : public ::testing::Test {
 protected:
  machine::Machine machine;
  test_support::ScriptedHost host;
  machine::ScopedPlatform bind{machine, host};
};

// Beyond 2^31 rad each of the seven sin and cos calls reports and gives 0;
// the computation goes on with the zeros.
TEST_F(TrajectoryOnScreen, HugeAngleReportsTlossSevenTimesAndGoesOnWithZeros) {
  const float angles[] = {1e12f, -1e12f, std::numeric_limits<float>::infinity()};
  for (float kakudo : angles) {
    SCOPED_TRACE(kakudo);
    machine = machine::Machine{};
    State s = launch(kakudo, 50);
    set_up_flight(s);
    const char* expected[] = {"sin: TLOSS error", "cos: TLOSS error", "sin: TLOSS error", "sin: TLOSS error",
                              "cos: TLOSS error", "sin: TLOSS error", "sin: TLOSS error", ""};
    for (int row = 0; row < 8; ++row) EXPECT_EQ(machine::text_row_utf8(machine, row), expected[row]) << row;
    const std::array<std::uint32_t, 13> zeros_but_kodo = set_up_bits(s);
    for (std::size_t i = 1; i < zeros_but_kodo.size(); ++i) EXPECT_EQ(zeros_but_kodo[i], 0u) << i;
  }
}

// v^2 sin^2 / 2g at 1e20 m/s is about 3.8e38 m, above the float range;
// the time of the highest point (8.8e18 s) still fits.
TEST_F(TrajectoryOnScreen, HighestPointBeyondTheFloatRangeIsTheOverflowFault) {
  State s = launch(60, 1e20f);
  try {
    set_up_flight(s);
    FAIL() << "no fault";
  } catch (const machine::RunEnd& end) {
    EXPECT_EQ(end.status, 132);
    EXPECT_EQ(end.message, "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n");
  }
  EXPECT_EQ(bits(s.jiyuu_max_time), 0x5ef5469cu);
  EXPECT_EQ(bits(s.jiyuu_max_height_y), 0u);
  EXPECT_EQ(machine::text_row_utf8(machine, 1), "run-time error M6104: MATH");
  EXPECT_EQ(machine::text_row_utf8(machine, 2), "- floating-point error: overflow");
}

}  // namespace
}  // namespace perudan::simulation
