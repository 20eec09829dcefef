/*
 * Changes the two screen planes and records what changed, as one rectangle for pixels and a flag
 * per cell for text. Writing a value that is already there marks nothing, and marks pile up until
 * clear_dirty.
 */
#include "platform/machine.h"

#include <algorithm>
#include <cassert>

namespace perudan::platform {

// Grows the inclusive bounds just enough to take in the point: adding (10, 5) to columns 2 to 4 of
// row 3 gives columns 2 to 10, rows 3 to 5.
void DirtyRect::add(int x, int y) {
  x0 = std::min(x0, x);
  y0 = std::min(y0, y);
  x1 = std::max(x1, x);
  y1 = std::max(y1, y);
}

void DirtyRect::add_all() { *this = DirtyRect{0, 0, kScreenWidth - 1, kScreenHeight - 1}; }

void Machine::set_pixel(int x, int y, std::uint8_t colour_index) {
  assert(x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight && "pixel off the plane");
  std::uint8_t& p = pixel(x, y);
  if (p == colour_index) return;
  p = colour_index;
  dirty_pixels.add(x, y);
}

void Machine::set_cell(int row, int column, TextCell value) {
  assert(row >= 0 && row < kTextRows && column >= 0 && column < kTextColumns && "cell off the plane");
  TextCell& c = cell(row, column);
  if (c == value) return;
  c = value;
  dirty_cells[row * kTextColumns + column] = true;
  any_dirty_cell = true;
}

void Machine::mark_all_dirty() {
  dirty_pixels.add_all();
  dirty_cells.fill(true);
  any_dirty_cell = true;
}

void Machine::clear_dirty() {
  dirty_pixels = DirtyRect{};
  dirty_cells.fill(false);
  any_dirty_cell = false;
}

}  // namespace perudan::platform
