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

// Runs of pixels, short ones tested as one word, long ones searched from
// both ends, and the fills after them that visit only the drawn spans,
// leave what setting each pixel leaves.
TEST(MachineTest, RunsAndFillsMatchSettingEachPixel) {
  struct Run {
    int x0, x1, y;
    std::uint8_t colour;
  };
  struct Case {
    const char* name;
    std::vector<Run> runs;
    std::uint8_t fill;
  } cases[] = {
      {"a ball's rows", {{97, 101, 199, 2}, {98, 100, 197, 2}, {98, 100, 197, 2}}, 0},
      {"over itself, one pixel changing", {{10, 14, 5, 2}, {10, 15, 5, 2}}, 0},
      {"the last pixels of the plane", {{632, 639, 399, 7}, {635, 639, 399, 3}}, 0},
      {"a whole row, then part of it again", {{0, 639, 12, 7}, {300, 310, 12, 7}, {300, 301, 12, 0}}, 0},
      {"runs in the fill colour", {{5, 20, 30, 4}, {5, 20, 30, 0}, {6, 8, 30, 4}}, 0},
      {"a fill of another colour", {{0, 639, 0, 1}, {17, 23, 200, 6}}, 5},
      {"a fill of another colour, twice", {{1, 2, 3, 4}}, 6},
  };
  for (const Case& c : cases) {
    Machine runs, one_by_one;
    for (const Run& r : c.runs) {
      runs.set_run(r.x0, r.x1, r.y, r.colour);
      for (int x = r.x0; x <= r.x1; ++x) one_by_one.set_pixel(x, r.y, r.colour);
      EXPECT_EQ(runs.dirty_pixels, one_by_one.dirty_pixels) << c.name;
    }
    EXPECT_TRUE(runs.pixels == one_by_one.pixels) << c.name;
    runs.clear_dirty();
    one_by_one.clear_dirty();
    runs.fill_pixels(c.fill);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) one_by_one.set_pixel(x, y, c.fill);
    EXPECT_EQ(runs.dirty_pixels, one_by_one.dirty_pixels) << c.name;
    EXPECT_TRUE(runs.pixels == one_by_one.pixels) << c.name;
    // Drawn again after the fill, then filled once more.
    runs.set_pixel(639, 399, 2);
    one_by_one.set_pixel(639, 399, 2);
    runs.clear_dirty();
    one_by_one.clear_dirty();
    runs.fill_pixels(c.fill);
    one_by_one.set_pixel(639, 399, c.fill);
    EXPECT_EQ(runs.dirty_pixels, one_by_one.dirty_pixels) << c.name;
    EXPECT_TRUE(runs.pixels == one_by_one.pixels) << c.name;
  }
}

// A small shape stored a masked word a row leaves what setting each of its
// pixels leaves, and so does the fill after it.
TEST(MachineTest, MaskedRowsMatchSettingEachPixel) {
  struct Shape {
    int x, y, width;
    std::vector<Word> masks;
    std::uint8_t colour;
  };
  struct Case {
    const char* name;
    std::vector<Shape> shapes;
  } cases[] = {
      {"a disc, then the next one overlapping it",
       {{97, 197, 5, {0x00ffffff00, 0xffffffffff, 0xffffffffff, 0xffffffffff, 0x00ffffff00}, 2},
        {98, 197, 5, {0x00ffffff00, 0xffffffffff, 0xffffffffff, 0xffffffffff, 0x00ffffff00}, 2}}},
      {"the same shape again changes nothing", {{5, 5, 3, {0xffffff}, 3}, {5, 5, 3, {0xffffff}, 3}}},
      {"a row with a gap, over a run of another colour", {{20, 40, 4, {0xff0000ff}, 4}, {19, 40, 5, {0xffffffffff}, 6}}},
      {"the last word of the plane", {{632, 398, 8, {0xff00000000000000, 0xffff000000000000}, 7}}},
      {"in the fill colour", {{300, 0, 1, {0xff, 0xff}, 0}}},
  };
  for (const Case& c : cases) {
    Machine masked, one_by_one;
    for (const Shape& shape : c.shapes) {
      masked.set_masked_rows(shape.x, shape.y, shape.width, static_cast<int>(shape.masks.size()), shape.masks.data(), shape.colour);
      for (std::size_t row = 0; row < shape.masks.size(); ++row)
        for (int byte = 0; byte < kWordBytes; ++byte)
          if (shape.masks[row] >> 8 * byte & 0xff)
            one_by_one.set_pixel(shape.x + byte, shape.y + static_cast<int>(row), shape.colour);
      EXPECT_EQ(masked.dirty_pixels, one_by_one.dirty_pixels) << c.name;
      EXPECT_TRUE(masked.pixels == one_by_one.pixels) << c.name;
    }
    masked.fill_pixels(0);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) one_by_one.set_pixel(x, y, 0);
    EXPECT_EQ(masked.dirty_pixels, one_by_one.dirty_pixels) << c.name;
    EXPECT_TRUE(masked.pixels == one_by_one.pixels) << c.name;
  }
}

// Filling the text plane, and storing a word of cells, change and mark
// the cells that setting each cell changes and marks.
TEST(MachineTest, CellFillsAndWordsMatchSettingEachCell) {
  const TextCell pair[] = {{0x82, TextAttribute::kNormal, CellKind::kLead}, {0xA0, TextAttribute::kNormal, CellKind::kTrail}};
  Machine words, one_by_one;
  for (Machine* m : {&words, &one_by_one}) {
    m->set_cell(0, 0, TextCell{'a'});
    m->set_cell(7, 79, TextCell{'b', TextAttribute::kHighlight});
    m->set_cell(24, 70, pair[0]);
    m->set_cell(24, 71, pair[1]);
    m->clear_dirty();
  }
  // Bytes "xy" then a pair, highlighted, from row 3, column 5; the first
  // byte of the word is the first cell.
  words.set_cells(3, 5, 4, 0xA0'82'79'78, TextAttribute::kHighlight, 0x02'01'00'00);
  one_by_one.set_cell(3, 5, TextCell{'x', TextAttribute::kHighlight});
  one_by_one.set_cell(3, 6, TextCell{'y', TextAttribute::kHighlight});
  one_by_one.set_cell(3, 7, TextCell{0x82, TextAttribute::kHighlight, CellKind::kLead});
  one_by_one.set_cell(3, 8, TextCell{0xA0, TextAttribute::kHighlight, CellKind::kTrail});
  EXPECT_TRUE(words == one_by_one);

  for (const TextCell value : {TextCell{}, TextCell{'z', TextAttribute::kHighlight}, TextCell{}}) {
    words.clear_dirty();
    one_by_one.clear_dirty();
    words.fill_cells(value);
    for (int row = 0; row < kTextRows; ++row)
      for (int column = 0; column < kTextColumns; ++column) one_by_one.set_cell(row, column, value);
    EXPECT_TRUE(words == one_by_one) << value.byte;
  }
}

}  // namespace
}  // namespace perudan::machine
