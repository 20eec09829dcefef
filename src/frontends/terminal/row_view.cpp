/*
 * Counts the text and graphics cells of each row, picks the row to leave out from those counts,
 * and shifts both the grid and row numbers to match. The caller carries the chosen row from one
 * call to the next as `previous`; nothing is stored here.
 */
#include "frontends/terminal/row_view.h"

#include <algorithm>
#include <array>

namespace perudan::frontends {

namespace {

using machine::kTextColumns;
using machine::kTextRows;

struct RowContent {
  int text = 0;      // cells where the text plane shows something
  int graphics = 0;  // cells where the graphics plane does
};

std::array<RowContent, kTextRows> row_contents(const CellGrid& frame, const CellGrid& graphics) {
  std::array<RowContent, kTextRows> rows{};
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const int i = cell_index(row, column);
      // Text is found by difference: a frame cell equal to its graphics cell counts as no text.
      if (frame[i] != graphics[i]) ++rows[row].text;
      if (graphics[i] != TerminalCell{}) ++rows[row].graphics;
    }
  }
  return rows;
}

}  // namespace

int row_to_hide(const CellGrid& frame, const CellGrid& graphics, int input_row, int previous) {
  const std::array<RowContent, kTextRows> rows = row_contents(frame, graphics);
  const bool any_empty = std::any_of(rows.begin(), rows.end(), [](const RowContent& r) { return r.text + r.graphics == 0; });
  // A previous row holding graphics is given up once some row is empty; an empty one stays.
  if (previous >= 0 && previous != input_row && rows[previous].text == 0 && (rows[previous].graphics == 0 || !any_empty))
    return previous;
  // The fewest text cells first (none, where a row has none), then the
  // fewest graphics cells; the topmost of equals.
  int best = -1;
  for (int row = 0; row < kTextRows; ++row) {
    if (row == input_row) continue;
    if (best < 0 || rows[row].text < rows[best].text ||
        (rows[row].text == rows[best].text && rows[row].graphics < rows[best].graphics))
      best = row;
  }
  return best;
}

// `hidden` must be a real row: -1, which terminal_row accepts, has no case here.
CellGrid without_row(const CellGrid& frame, int hidden) {
  CellGrid view = frame;
  std::copy(frame.begin() + cell_index(hidden + 1, 0), frame.end(), view.begin() + cell_index(hidden, 0));
  std::fill(view.begin() + cell_index(kTextRows - 1, 0), view.end(), TerminalCell{});
  return view;
}

// With row 5 hidden, row 4 stays 4, 5 gives -1 and 6 becomes 5.
int terminal_row(int row, int hidden) {
  if (hidden < 0 || row < hidden) return row;
  return row == hidden ? -1 : row - 1;
}

}  // namespace perudan::frontends
