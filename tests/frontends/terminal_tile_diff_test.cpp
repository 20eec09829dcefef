#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontends/terminal/picture_layout.h"
#include "frontends/terminal/picture_scale.h"
#include "frontends/terminal/tile_diff.h"
#include "platform/machine/changed_area.h"
#include "platform/machine/machine.h"
#include "platform/machine/screen_image.h"
#include "platform/machine/text_writer.h"

namespace perudan::frontends {
namespace {

using machine::Machine;

struct Position {
  int column, row;
  friend bool operator==(const Position&, const Position&) = default;
};

class TileDiffTest : public ::testing::Test {
 protected:
  // 80 x 23 cells of 8 x 17 pixels.
  PictureLayout layout_{80, 23, 8, 17};
  std::unique_ptr<Machine> machine_ = std::make_unique<Machine>();
  machine::Image image_ = machine::screen_image(*machine_);
  TileDiff tiles_{layout_, 4};

  std::vector<Position> changed() {
    const machine::DirtyRect area = machine::compose_into(*machine_, image_, machine::changed_area(*machine_));
    machine_->clear_dirty();
    std::vector<Position> positions;
    for (const Tile& tile : tiles_.update(image_, area)) {
      EXPECT_EQ(tile.pixels.size(), static_cast<std::size_t>(tile.columns * 8 * tile.rows * 17));
      positions.push_back({tile.column, tile.row});
    }
    return positions;
  }
};

TEST_F(TileDiffTest, FirstUpdateIsTheWholePicture) {
  const std::vector<Tile> first = tiles_.update(image_, machine::DirtyRect{});
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].index, tiles_.whole_index());
  EXPECT_EQ(first[0].columns, 80);
  EXPECT_EQ(first[0].rows, 23);
  EXPECT_TRUE(changed().empty());
}

TEST_F(TileDiffTest, ABallChangesTheTilesItTouches) {
  tiles_.update(image_, machine::DirtyRect{});
  // A 5 x 5 disc around screen pixel (100, 200): picture x 100, y 195.5,
  // in cell column 12 (tile 3, columns 12..15) and row 11.
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) machine_->set_pixel(100 + dx, 200 + dy, 2);
  EXPECT_EQ(changed(), (std::vector<Position>{{12, 11}}));
  // Across a tile edge (screen x 128 is picture column 16) and a row edge.
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) machine_->set_pixel(128 + dx, 191 + dy, 2);
  EXPECT_EQ(changed(), (std::vector<Position>{{12, 10}, {16, 10}, {12, 11}, {16, 11}}));
  // Drawing what is already there sends nothing.
  machine_->set_pixel(100, 200, 2);
  machine_->dirty_pixels.add_all();
  EXPECT_TRUE(changed().empty());
}

TEST_F(TileDiffTest, ATextLineChangesTheTilesOfItsCharacters) {
  tiles_.update(image_, machine::DirtyRect{});
  machine_->cursor_row = 4;
  machine_->cursor_column = 40;
  machine::write_text(*machine_, "12.5");
  // Text row 5 (screen rows 64..79) is picture rows 62.6..78: cell rows 3 and 4.
  EXPECT_EQ(changed(), (std::vector<Position>{{40, 3}, {40, 4}}));
}

TEST_F(TileDiffTest, AClearChangesEveryTileThatHeldSomething) {
  for (int x = 0; x < machine::kScreenWidth; ++x) machine_->set_pixel(x, 300, 7);
  for (int y = 0; y < machine::kScreenHeight; ++y) machine_->set_pixel(20, y, 7);
  changed();
  machine_->fill_pixels(0);
  const std::vector<Position> cleared = changed();
  // The x-axis row (screen 300: picture 293, cell row 17) across, and the
  // y-axis tile (columns 0..3) in every other row.
  EXPECT_EQ(cleared.size(), 20u + 22u);
  for (const Position& p : cleared) EXPECT_TRUE(p.row == 17 || p.column == 0) << p.column << "," << p.row;
}

TEST(PictureLayoutTest, KeepsTheScreensShapeToACell) {
  const struct {
    int columns, rows, cell_width, cell_height, spare;
    PictureLayout layout;
  } cases[] = {
      {80, 25, 8, 16, 1, {77, 24, 8, 16}},    // height-limited: 616 x 384
      {80, 25, 6, 13, 2, {80, 23, 6, 13}},    // width-limited: 480 x 299
      {200, 60, 10, 20, 1, {189, 59, 10, 20}},  // a large terminal scales up
      {120, 25, 8, 16, 0, {80, 25, 8, 16}},   // exactly the screen, wider terminal
      // Never beyond four times the screen a side, whatever the terminal says.
      {65535, 65535, 8, 16, 1, {320, 100, 8, 16}},
      {80, 25, 96, 172, 1, {26, 9, 96, 172}},  // 7680 x 4320 pixels: 2496 x 1548
      {65535, 65535, 256, 256, 1, {10, 6, 256, 256}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fit_picture(c.columns, c.rows, c.cell_width, c.cell_height, c.spare), c.layout) << c.columns;
}

TEST(PictureScaleTest, SpansCoverEveryScreenPixelAndKeepThinLines) {
  // Down, each cell's pixels go to that cell's picture pixels, the glyphs'
  // margins merged first: 8 columns in 6 as 2, 1, 1, 1, 2, 1; 16 rows in
  // 11 as 4, 1 (nine times), 3. Up (400 to 800), evenly: one each.
  const struct {
    Axis axis;
    int index, picture, screen, first, last;
  } spans[] = {{Axis::kAcross, 0, 480, 640, 0, 2},  {Axis::kAcross, 1, 480, 640, 2, 3},
               {Axis::kAcross, 4, 480, 640, 5, 7},  {Axis::kAcross, 5, 480, 640, 7, 8},
               {Axis::kAcross, 6, 480, 640, 8, 10},
               {Axis::kDown, 0, 275, 400, 0, 4},    {Axis::kDown, 1, 275, 400, 4, 5},
               {Axis::kDown, 10, 275, 400, 13, 16}, {Axis::kDown, 11, 275, 400, 16, 20},
               {Axis::kDown, 7, 800, 400, 3, 4}};
  for (const auto& c : spans) {
    int first = 0, last = 0;
    screen_span(c.axis, c.index, c.picture, c.screen, &first, &last);
    EXPECT_EQ(first, c.first) << c.index;
    EXPECT_EQ(last, c.last) << c.index;
  }
  // Every screen pixel in exactly one span, in order, at any size smaller
  // than the screen; the changed picture pixels of a cell are its own.
  for (const Axis axis : {Axis::kAcross, Axis::kDown}) {
    const int screen = axis == Axis::kAcross ? 640 : 400;
    for (int picture = 80; picture < screen; picture += 7) {
      int next = 0;
      for (int i = 0; i < picture; ++i) {
        int first = 0, last = 0;
        screen_span(axis, i, picture, screen, &first, &last);
        ASSERT_EQ(first, next) << picture << " " << i;
        ASSERT_LT(first, last) << picture << " " << i;
        next = last;
        int from = 0, to = 0;
        picture_range(axis, first, last, picture, screen, &from, &to);
        EXPECT_TRUE(from <= i && i < to) << picture << " " << i;
      }
      EXPECT_EQ(next, screen) << picture;
    }
  }

  auto machine = std::make_unique<Machine>();
  machine->set_pixel(3, 0, 7);
  const machine::Image screen = machine::screen_image(*machine);
  const PictureLayout small{80, 25, 6, 13};
  EXPECT_EQ(picture_pixel(screen, small, 2, 0), machine::kPalette[7]);  // the line, not black
  EXPECT_EQ(picture_pixel(screen, small, 3, 0), machine::kPalette[0]);
}

// At xterm's default size (80 x 24 cells of 6 x 13 pixels: the picture
// 480 x 286), digits keep their strokes: each of the rows where they have
// ink gets a picture row of its own, and the empty column that parts one
// glyph from the next stays a dark column, so 0 and 8 do not run together.
TEST(PictureScaleTest, DigitsKeepTheirStrokesInASmallPicture) {
  auto machine = std::make_unique<Machine>();
  machine::write_text(*machine, "0123456789");
  const machine::Image screen = machine::screen_image(*machine);
  const PictureLayout xterm{80, 22, 6, 13};
  int y = 0;
  for (int first = 0, last = 0;; ++y) {  // the picture rows of the first text row
    screen_span(Axis::kDown, y, xterm.height(), 400, &first, &last);
    if (first >= machine::kCellHeight) break;
    if (first >= 4 && first <= 12) EXPECT_EQ(last - first, 1) << "rows " << first << " to " << last << " merged";
    for (int cell = 0; cell < 10; ++cell)
      EXPECT_EQ(picture_pixel(screen, xterm, cell * 6 + 5, y), machine::kPalette[0]) << "cell " << cell << ", row " << y;
  }
  EXPECT_GE(y, 11);
}

}  // namespace
}  // namespace perudan::frontends
