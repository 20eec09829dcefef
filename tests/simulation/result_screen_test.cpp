// The drawing-interval keys to the bit, and the Result screen's entry test.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "simulation/stage_fixture.h"

namespace perudan::simulation {
namespace {

struct Interval {
  std::int16_t mode;
  std::uint32_t bits;  // jiyuu_zouka
  friend bool operator==(const Interval&, const Interval&) = default;
};

void PrintTo(const Interval& i, std::ostream* os) { *os << "{mode " << i.mode << ", 0x" << std::hex << i.bits << "}"; }

constexpr std::uint32_t kHigh = 0x3c03126f, kMiddle = 0x3ba3d70a, kSlow = 0x3b449ba6;  // 0.008, 0.005, 0.003

class IntervalTest : public StageTest {
 protected:
  // Presses the key once per entry, as the user would, and records the
  // interval after each.
  std::vector<Interval> press(char key, int times) {
    std::vector<Interval> seen;
    for (int i = 0; i < times; ++i) {
      type(std::string_view(&key, 1));
      EXPECT_EQ(run(result_screen), Stage::kResultScreen);
      seen.push_back({s.jiyuu_tmp_13, std::bit_cast<std::uint32_t>(s.jiyuu_zouka)});
    }
    return seen;
  }
};

// Each step subtracts the double 0.01 in extended precision and rounds
// to float: the values drift below 0.19, 0.18, ... (a float-only
// subtraction drifts differently from 0.06 on).
TEST_F(IntervalTest, MinusFromTheDefaultDownToSlow) {
  const std::vector<Interval> expected = {
      {0, 0x3e428f5c}, {0, 0x3e3851eb}, {0, 0x3e2e147a}, {0, 0x3e23d709}, {0, 0x3e199998}, {0, 0x3e0f5c27},
      {0, 0x3e051eb6}, {0, 0x3df5c28b}, {0, 0x3de147aa}, {0, 0x3dccccc9}, {0, 0x3db851e8}, {0, 0x3da3d707},
      {0, 0x3d8f5c26}, {0, 0x3d75c289}, {0, 0x3d4cccc6}, {0, 0x3d23d703}, {0, 0x3cf5c281}, {0, 0x3ca3d6fc},
      {0, 0x3c23d6ee}, {1, kHigh},      {2, kMiddle},     {3, kSlow},       {3, kSlow},
  };
  EXPECT_EQ(press('-', 23), expected);
}

TEST_F(IntervalTest, PlusFromSlowUpToTheFixedInterval) {
  s.jiyuu_tmp_13 = 3;
  s.jiyuu_zouka = std::bit_cast<float>(kSlow);
  const std::vector<Interval> expected = {
      {2, kMiddle}, {1, kHigh}, {0, 0x3c23d70a}, {0, 0x3ca3d70a}, {0, 0x3cf5c28f}, {0, 0x3d23d70a},
  };
  EXPECT_EQ(press('+', 6), expected);
}

TEST_F(IntervalTest, PlusBeyondFiveIsClampedOnTheNextEntry) {
  s.jiyuu_zouka = 4.995f;
  press('+', 1);
  EXPECT_GT(s.jiyuu_zouka, 5.0f);
  type("\x1b");
  EXPECT_EQ(run(result_screen), Stage::kFarewell);
  EXPECT_EQ(s.jiyuu_zouka, 5.0f);
}

// The sub-menu leaves its last key (ESC) in jiyuu_tmp_9: the entry goes
// straight to the Plot without touching the screen or reading a key.
TEST_F(StageTest, StaleCentreLineReplotsAtOnce) {
  for (std::int16_t stale : {std::int16_t{27}, std::int16_t{2}}) {
    s.jiyuu_tmp_9 = stale;
    type(" ");
    const machine::Machine before = machine;
    EXPECT_EQ(run(result_screen), Stage::kPlot);
    EXPECT_TRUE(machine == before) << "screen or keys changed";
  }
}

TEST_F(StageTest, ResultScreenKeys) {
  const struct {
    const char* keys;
    Stage next;
  } cases[] = {{"\r", Stage::kPlot}, {" ", Stage::kSettingsMenu}, {"\x1b", Stage::kFarewell}, {"a3\x08\t\x1b", Stage::kFarewell}};
  for (const auto& c : cases) {
    machine.keys.clear();
    type(c.keys);
    EXPECT_EQ(run(result_screen), c.next) << c.keys;
    EXPECT_TRUE(machine.keys.empty()) << c.keys;
  }
}

}  // namespace
}  // namespace perudan::simulation
