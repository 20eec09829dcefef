#include "platform/machine/changed_area.h"

#include <algorithm>

namespace perudan::machine {

DirtyRect changed_area(const Machine& machine) {
  DirtyRect area = machine.dirty_pixels;
  if (!machine.any_dirty_cell) return area;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      if (!machine.dirty_cells[row * kTextColumns + column]) continue;
      area.add(std::max(column - 1, 0) * kCellWidth, row * kCellHeight);
      area.add((std::min(column + 1, kTextColumns - 1) + 1) * kCellWidth - 1, (row + 1) * kCellHeight - 1);
    }
  }
  return area;
}

DirtyRect whole_cells(DirtyRect area) {
  if (area.empty()) return area;
  area.x0 = area.x0 / kCellWidth * kCellWidth;
  area.y0 = area.y0 / kCellHeight * kCellHeight;
  area.x1 = (area.x1 / kCellWidth + 1) * kCellWidth - 1;
  area.y1 = (area.y1 / kCellHeight + 1) * kCellHeight - 1;
  return area;
}

}  // namespace perudan::machine
