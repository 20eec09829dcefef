/*
 * Checks the conversion of a pixel rectangle to the text cells it touches, and of those cells back
 * to the pixels they cover.
 */
#include "platform/machine/cell_rect.h"

#include <gtest/gtest.h>

namespace perudan::machine {
namespace {

TEST(CellRectTest, PixelsToTheCellsTheyTouchAndBack) {
  // Bounds are inclusive: left, top, right, bottom for pixels; first and last row, then first and
  // last column for cells. With cells of 8 x 16, pixel (168, 85) lies in column 21, row 5, which
  // covers 168 to 175 by 80 to 95.
  const struct {
    const char* name;
    DirtyRect pixels;
    CellRect cells;
    DirtyRect whole_cells;
  } cases[] = {
      {"one pixel", {168, 85, 168, 85}, {5, 5, 21, 21}, {168, 80, 175, 95}},
      {"across cell edges", {7, 15, 8, 16}, {0, 1, 0, 1}, {0, 0, 15, 31}},
      {"the last cell", {639, 399, 639, 399}, {24, 24, 79, 79}, {632, 384, 639, 399}},
      {"clipped to the screen", {-50, -50, 10000, 10000}, {0, 24, 0, 79}, {0, 0, 639, 399}},
      {"off the screen", {700, 0, 800, 10}, {}, {}},
      {"empty", {}, {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cells_touched(c.pixels), c.cells) << c.name;
    EXPECT_EQ(cells_touched(c.pixels).pixels(), c.whole_cells) << c.name;
  }
}

}  // namespace
}  // namespace perudan::machine
