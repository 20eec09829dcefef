// Text cells as the unit of redrawing: a front-end that draws by cells
// turns a rectangle of changed pixels into the cells it touches, and back
// into the pixels those whole cells cover.
#pragma once

#include <algorithm>

#include "platform/machine/machine.h"

namespace perudan::machine {

// Inclusive ranges of rows and columns (0-based); empty when a range is.
struct CellRect {
  int first_row = 0, last_row = -1, first_column = 0, last_column = -1;

  bool empty() const { return first_row > last_row || first_column > last_column; }
  int rows() const { return last_row - first_row + 1; }
  int columns() const { return last_column - first_column + 1; }

  // The pixels of the whole cells; empty for no cells.
  DirtyRect pixels() const {
    if (empty()) return {};
    return {first_column * kCellWidth, first_row * kCellHeight, (last_column + 1) * kCellWidth - 1,
            (last_row + 1) * kCellHeight - 1};
  }

  friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The cells that the on-screen part of `rect` touches.
inline CellRect cells_touched(const DirtyRect& rect) {
  const int x0 = std::max(rect.x0, 0), y0 = std::max(rect.y0, 0);
  const int x1 = std::min(rect.x1, kScreenWidth - 1), y1 = std::min(rect.y1, kScreenHeight - 1);
  if (x0 > x1 || y0 > y1) return {};
  return {y0 / kCellHeight, y1 / kCellHeight, x0 / kCellWidth, x1 / kCellWidth};
}

}  // namespace perudan::machine
