/*
 * Checks which row of the text grid the terminal view leaves out and where the other rows then
 * land. row_to_hide chooses from the composed frame, the graphics under it, the row being typed in
 * and the row hidden before, with -1 for none of either. without_row then builds the shortened
 * grid, and terminal_row must number the rows in the same way.
 */
#include "frontends/terminal/row_view.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace perudan::frontends {
namespace {

using machine::kTextColumns;
using machine::kTextRows;

// A picture: `text` rows carry a character over the graphics, `graphics`
// rows as many graphics cells as given.
struct Picture {
  CellGrid graphics{};
  CellGrid frame{};
};

Picture picture(std::initializer_list<int> text_rows, std::initializer_list<std::pair<int, int>> graphics_rows) {
  Picture p;
  for (const auto& [row, cells] : graphics_rows)
    for (int column = 0; column < cells; ++column) p.graphics[cell_index(row, column)] = TerminalCell{U'\U0001FB02', 7, 2};
  // Copied before the text goes in, so the two grids differ only at column 40 of the text rows.
  p.frame = p.graphics;
  for (const int row : text_rows) p.frame[cell_index(row, 40)] = TerminalCell{U'A'};
  return p;
}

TEST(TerminalRowView, RowToHide) {
  struct Case {
    const char* name;
    Picture p;
    int input_row, previous, hidden;
  };
  // The plot's y-axis is a cell in each of the rows 0 to 19, the x-axis and
  // the separator whole rows 18 and 19.
  const std::initializer_list<std::pair<int, int>> plot = {
      {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1},
      {12, 1}, {13, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 80}, {19, 80}};
  // Each case ends with input_row, previous and the expected row. On the Result screen rows 0, 1,
  // 18 and 19 have no text; 0 and 1 hold one graphics cell against 80, the upper one wins, and
  // previous row 20 is not kept because it has text.
  const Case cases[] = {
      {"the topmost row with nothing", picture({0, 1, 2, 3}, {{4, 5}}), -1, -1, 5},
      {"the flight: the empty rows below the plot", picture({2, 3, 4}, plot), -1, -1, 20},
      {"the Result screen: the text-free row with the fewest graphics",
       picture({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24}, plot), -1, 20, 0},
      {"never the row where typing goes", picture({20, 21, 22, 23}, {}), 0, -1, 1},
      {"nor the previous row once typing goes there", picture({20, 21, 22, 23}, {}), 0, 0, 1},
      {"the previous row while it has no text", picture({20, 21, 22, 23, 24}, plot), -1, 5, 5},
      {"not the previous one where it has graphics and another row nothing", picture({2}, plot), -1, 5, 20},
      {"nothing at all: the top row", picture({}, {}), -1, -1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(row_to_hide(c.p.frame, c.p.graphics, c.input_row, c.previous), c.hidden) << c.name;

  // Row 7 gets two characters and the other rows four, so no row is free of text.
  Picture full = picture({}, {});
  for (int row = 0; row < kTextRows; ++row)
    for (int column = 0; column <= (row == 7 ? 1 : 3); ++column) full.frame[cell_index(row, column)] = TerminalCell{U'x'};
  EXPECT_EQ(row_to_hide(full.frame, full.graphics, -1, -1), 7) << "text everywhere: the row with least of it";
}

TEST(TerminalRowView, WithoutRowAndWhereRowsGo) {
  CellGrid frame{};
  // A letter of its own marks each row: with row 3 hidden, 'd' is gone and 'e' stands in row 3.
  for (int row = 0; row < kTextRows; ++row) frame[cell_index(row, 0)] = TerminalCell{static_cast<char32_t>(U'a' + row)};
  const CellGrid view = without_row(frame, 3);
  for (int row = 0; row < kTextRows - 1; ++row)
    EXPECT_EQ(view[cell_index(row, 0)].code, static_cast<char32_t>(U'a' + (row < 3 ? row : row + 1))) << row;
  for (int column = 0; column < kTextColumns; ++column) EXPECT_EQ(view[cell_index(kTextRows - 1, column)], TerminalCell{});

  // Rows above the hidden one keep their number, the hidden one gives -1, and those below move up
  // by one, 24 to 23.
  EXPECT_EQ(terminal_row(2, 3), 2);
  EXPECT_EQ(terminal_row(3, 3), -1);
  EXPECT_EQ(terminal_row(24, 3), 23);
  EXPECT_EQ(terminal_row(24, -1), 24);
}

}  // namespace
}  // namespace perudan::frontends
