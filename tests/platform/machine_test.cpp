#include "platform/machine/machine.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace perudan::machine {
namespace {

// Filling the plane must leave what setting every pixel one by one leaves,
// dirty rectangle included.
TEST(MachineTest, FillPixelsMatchesSettingEachPixel) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> lit;  // pixels at colour 5 before the fill
    std::uint8_t fill;
  } cases[] = {
      {"already filled", {}, 0},
      {"one pixel", {{17, 230}}, 0},
      {"corners", {{0, 0}, {639, 399}}, 0},
      {"a row's two ends", {{0, 12}, {639, 12}}, 0},
      {"every pixel differs", {}, 3},
      {"all but the lit ones differ", {{300, 0}, {2, 399}}, 5},
  };
  for (const Case& c : cases) {
    Machine filled;
    for (const auto& [x, y] : c.lit) filled.set_pixel(x, y, 5);
    filled.clear_dirty();
    Machine one_by_one = filled;
    filled.fill_pixels(c.fill);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) one_by_one.set_pixel(x, y, c.fill);
    EXPECT_EQ(filled.dirty_pixels, one_by_one.dirty_pixels) << c.name;
    EXPECT_TRUE(filled == one_by_one) << c.name;
  }
}

}  // namespace
}  // namespace perudan::machine
