/*
 * Reduces the machine's change marks to one bounding rectangle in pixels, without clearing them.
 */
#include "platform/machine/changed_area.h"

#include <algorithm>

#include "platform/machine/cell_rect.h"

namespace perudan::machine {

DirtyRect changed_area(const Machine& machine) {
  DirtyRect area = machine.dirty_pixels;
  const DirtyRect cells = changed_cells_area(machine);
  // The corners of an empty rectangle, (640, 400) and (-1, -1), would stretch the area past the
  // screen.
  if (cells.empty()) return area;
  area.add(cells.x0, cells.y0);
  area.add(cells.x1, cells.y1);
  return area;
}

DirtyRect changed_cells_area(const Machine& machine) {
  DirtyRect area;
  if (!machine.any_dirty_cell) return area;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      if (!machine.dirty_cells[row * kTextColumns + column]) continue;
      // Neighbours are clamped to the row: column 0 of row 2 gives columns 0 and 1, pixels (0, 32)
      // to (15, 47).
      const DirtyRect cells = CellRect{row, row, std::max(column - 1, 0), std::min(column + 1, kTextColumns - 1)}.pixels();
      area.add(cells.x0, cells.y0);
      area.add(cells.x1, cells.y1);
    }
  }
  return area;
}

}  // namespace perudan::machine
