/*
 * Caps the grid by the free rows and the maximum scale, then shortens the side too long for the
 * screen's shape, rounded to the nearest whole cell.
 */
#include "frontends/terminal/picture_layout.h"

#include <algorithm>
#include <cassert>

#include "platform/machine/machine.h"

namespace perudan::frontends {

PictureLayout fit_picture(int columns, int rows, int cell_width, int cell_height, int spare_rows) {
  assert(columns > 0 && rows > 0 && cell_width > 0 && cell_height > 0 && spare_rows >= 0 && "a terminal has cells");
  // One row is kept even where spare_rows would take them all.
  rows = std::max(rows - spare_rows, 1);
  columns = std::clamp(kMaxPictureScale * machine::kScreenWidth / cell_width, 1, columns);
  rows = std::clamp(kMaxPictureScale * machine::kScreenHeight / cell_height, 1, rows);
  PictureLayout layout{columns, rows, cell_width, cell_height};
  // Width against height in pixels, both sides multiplied out to stay in
  // integers: the side that runs out first sets the size.
  const long long wide = static_cast<long long>(columns) * cell_width * machine::kScreenHeight;
  const long long tall = static_cast<long long>(rows) * cell_height * machine::kScreenWidth;
  if (wide <= tall) {
    const long long height = static_cast<long long>(columns) * cell_width * machine::kScreenHeight / machine::kScreenWidth;
    layout.rows = std::clamp(static_cast<int>((height + cell_height / 2) / cell_height), 1, rows);
  } else {
    // Example: 80 x 24 cells of 8 x 16 pixels with one spare row leave 23 rows, 368 pixels high;
    // the width is 588, and (588 + 4) / 8 gives 74 columns.
    const long long width = static_cast<long long>(rows) * cell_height * machine::kScreenWidth / machine::kScreenHeight;
    layout.columns = std::clamp(static_cast<int>((width + cell_width / 2) / cell_width), 1, columns);
  }
  return layout;
}

}  // namespace perudan::frontends
