// The 80 x 25 picture in a terminal of 24 rows (the default size of most
// terminals): one text row is left out, the rows below it move up one. The
// row left out is one that shows nothing where the screen has one, else
// one without text (the fewest graphics cells), never the row where the
// program waits for typing; it stays the same while it still qualifies, so
// the picture does not jump from frame to frame.
#pragma once

#include "frontends/terminal/terminal_cell.h"

namespace perudan::frontends {

// The row (0-based) to leave out of `frame` (text over `graphics`, as
// compose_frame makes it). `input_row`: where the program waits for a
// typed line, -1 for none; `previous`: the row left out before, -1 for none.
int row_to_hide(const CellGrid& frame, const CellGrid& graphics, int input_row, int previous);

// `frame` without row `hidden`: the rows below it one higher, the last row
// blank (a 24-row terminal never shows it).
CellGrid without_row(const CellGrid& frame, int hidden);

// Where text row `row` stands on the terminal when `hidden` is left out
// (-1: none); -1 for the hidden row itself.
int terminal_row(int row, int hidden);

}  // namespace perudan::frontends
