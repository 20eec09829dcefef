#include "platform/machine/machine.h"

#include <algorithm>

namespace perudan::machine {

void DirtyRect::add_all() { *this = DirtyRect{0, 0, kScreenWidth - 1, kScreenHeight - 1}; }

void Machine::fill_pixels(std::uint8_t colour_index) {
  std::array<std::uint8_t, kScreenWidth> filled_row;
  filled_row.fill(colour_index);
  for (int y = 0; y < kScreenHeight; ++y) {
    std::uint8_t* const row = &pixel(0, y);
    if (std::equal(filled_row.begin(), filled_row.end(), row)) continue;
    // The row differs somewhere, so both searches stop on it.
    int first = 0, last = kScreenWidth - 1;
    while (row[first] == colour_index) ++first;
    while (row[last] == colour_index) --last;
    dirty_pixels.add(first, y);
    dirty_pixels.add(last, y);
    std::copy(filled_row.begin(), filled_row.end(), row);
  }
}

void Machine::clear_dirty() {
  dirty_pixels = DirtyRect{};
  dirty_cells.fill(false);
  any_dirty_cell = false;
}

}  // namespace perudan::machine
