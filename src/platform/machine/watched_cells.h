// Cells of one row that a writer put there, and whether they still show
// what it put: the change serials of their groups of cells, taken right
// after the write, against the plane's.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine/machine.h"

namespace perudan::machine {

class WatchedCells {
 public:
  // Cells [column, column + count) of `row`, 1 <= count <= 80 within the
  // row, as they are now.
  void watch(const Machine& m, int row, int column, int count) {
    row_ = row;
    column_ = column;
    count_ = count;
    const int index = row * kTextColumns + column;
    first_ = index / CellChanges::kCellsPerGroup;
    groups_ = (index + count - 1) / CellChanges::kCellsPerGroup - first_ + 1;
    for (int g = 0; g < groups_; ++g) serials_[g] = m.cell_changes.serial[first_ + g];
  }

  // After a change the watcher made itself, to cells [column, column +
  // count) among the watched: they are as it wants them.
  void rewatch(const Machine& m, int column, int count) {
    const auto index = static_cast<unsigned>(row_ * kTextColumns + column);
    for (unsigned g = index / CellChanges::kCellsPerGroup; g <= (index + count - 1) / CellChanges::kCellsPerGroup; ++g)
      serials_[g - first_] = m.cell_changes.serial[g];
  }

  void forget() { count_ = 0; }

  // Whether these are the cells watched and none of them changed since.
  bool unchanged(const Machine& m, int row, int column, int count) const {
    if (count_ == 0 || row != row_ || column != column_ || count != count_) return false;
    for (int g = 0; g < groups_; ++g)
      if (serials_[g] != m.cell_changes.serial[first_ + g]) return false;
    return true;
  }

 private:
  int row_ = 0, column_ = 0, count_ = 0;
  int first_ = 0, groups_ = 0;  // the groups of eight cells they lie in
  std::array<std::uint64_t, kTextColumns / CellChanges::kCellsPerGroup + 1> serials_{};
};

}  // namespace perudan::machine
