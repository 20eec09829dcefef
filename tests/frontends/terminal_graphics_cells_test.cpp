#include <gtest/gtest.h>

#include <ostream>

#include "frontends/terminal/graphics_cells.h"
#include "platform/machine/machine.h"

namespace perudan::frontends {
namespace {

using machine::DirtyRect;
using machine::Machine;

DirtyRect whole_plane() {
  DirtyRect all;
  all.add_all();
  return all;
}

void horizontal_line(Machine& m, int y, std::uint8_t colour) {
  for (int x = 0; x < machine::kScreenWidth; ++x) m.set_pixel(x, y, colour);
}

void vertical_line(Machine& m, int x, std::uint8_t colour) {
  for (int y = 0; y < machine::kScreenHeight; ++y) m.set_pixel(x, y, colour);
}

struct ShapeCase {
  const char* name;
  // Listings and failures show the case by its name, not its bytes.
  friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
  void (*draw)(Machine&);
  int row, column;
  TerminalCell cell;
};

// One-pixel lines and dots show as the quadrant they fall in, in their
// colour on black.
const ShapeCase kShapeCases[] = {
    {"NothingIsBlack", [](Machine&) {}, 10, 10, TerminalCell{U' ', 7, 0}},
    {"LineInUpperHalf", [](Machine& m) { horizontal_line(m, 290, 7); }, 18, 40, TerminalCell{U'▀', 7, 0}},
    {"LineInLowerHalf", [](Machine& m) { horizontal_line(m, 315, 7); }, 19, 40, TerminalCell{U'▄', 7, 0}},
    {"LineInRightHalf", [](Machine& m) { vertical_line(m, 20, 6); }, 5, 2, TerminalCell{U'▐', 6, 0}},
    {"LineInLeftHalf", [](Machine& m) { vertical_line(m, 16, 6); }, 5, 2, TerminalCell{U'▌', 6, 0}},
    {"DotInUpperRight", [](Machine& m) { m.set_pixel(100, 100, 2); }, 6, 12, TerminalCell{U'▝', 2, 0}},
    {"FilledCellIsColouredBlank",
     [](Machine& m) {
       for (int y = 16; y < 32; ++y)
         for (int x = 8; x < 16; ++x) m.set_pixel(x, y, 4);
     },
     1, 1, TerminalCell{U' ', 7, 4}},
    {"TwoColours",
     [](Machine& m) {
       horizontal_line(m, 16, 7);
       horizontal_line(m, 28, 2);
     },
     1, 1, TerminalCell{U'▀', 7, 2}},
};

class GraphicsCellsTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(GraphicsCellsTest, Cell) {
  auto machine = std::make_unique<Machine>();
  GetParam().draw(*machine);
  GraphicsCells cells(TerminalSymbols::kBlocks);
  cells.update(*machine, whole_plane());
  EXPECT_EQ(cells.cells()[cell_index(GetParam().row, GetParam().column)], GetParam().cell);
}

INSTANTIATE_TEST_SUITE_P(Shapes, GraphicsCellsTest, ::testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sextants: the x-axis stays whole, in white, where a ball sits on it
// (the ball shows around it); balls in neighbouring cells stay apart.
TEST(GraphicsCellsSextantTest, AxisOverTheTrailAndBallsApart) {
  auto machine = std::make_unique<Machine>();
  horizontal_line(*machine, 300, 7);  // cell row 18, in its lower third
  auto ball = [&](int cx, int cy) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (dx * dx + dy * dy <= 5) machine->set_pixel(cx + dx, cy + dy, 2);
  };
  ball(84, 299);  // on the axis, in column 10
  ball(82, 100);  // column 10, row 6
  ball(98, 100);  // column 12
  GraphicsCells cells(TerminalSymbols::kSextants);
  cells.update(*machine, whole_plane());
  for (int column = 0; column < machine::kTextColumns; ++column) {
    const TerminalCell& cell = cells.cells()[cell_index(18, column)];
    EXPECT_EQ(cell.code, U'\U0001FB2D') << column;
    EXPECT_EQ(cell.foreground, 7) << column;
    EXPECT_EQ(cell.background, column == 10 ? 2 : 0) << column;
  }
  EXPECT_EQ(cells.cells()[cell_index(6, 10)].foreground, 2);
  EXPECT_EQ(cells.cells()[cell_index(6, 11)], TerminalCell{});
  EXPECT_EQ(cells.cells()[cell_index(6, 12)].foreground, 2);
}

// The flight redraws only the cells a ball touched; that must give the
// very cells a full redraw gives.
TEST(GraphicsCellsPartialTest, PartialUpdatesMatchFullRedraw) {
  auto machine = std::make_unique<Machine>();
  horizontal_line(*machine, 290, 7);
  vertical_line(*machine, 20, 7);
  GraphicsCells partial(TerminalSymbols::kBlocks);
  partial.update(*machine, whole_plane());
  machine->clear_dirty();
  for (int ball = 0; ball < 40; ++ball) {
    const int cx = 22 + ball * 13, cy = 280 - (ball * 37) % 250;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (dx * dx + dy * dy <= 5) machine->set_pixel(cx + dx, cy + dy, ball % 2 ? 2 : 5);
    partial.update(*machine, machine->dirty_pixels);
    machine->clear_dirty();
  }
  GraphicsCells full(TerminalSymbols::kBlocks);
  full.update(*machine, whole_plane());
  EXPECT_EQ(partial.cells(), full.cells());
}

}  // namespace
}  // namespace perudan::frontends
