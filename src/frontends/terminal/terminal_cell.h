// One character cell of the terminal picture, and the 80 x 25 grid of them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine/machine.h"

namespace perudan::frontends {

enum class CellSpan : std::uint8_t { kOne, kWideStart, kWideEnd };

struct TerminalCell {
  char32_t code = U' ';  // a printable character; for kWideEnd unused
  std::uint8_t foreground = 7;  // palette index 0..7
  std::uint8_t background = 0;
  bool reverse = false;
  CellSpan span = CellSpan::kOne;
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

using CellGrid = std::array<TerminalCell, machine::kTextColumns * machine::kTextRows>;

inline constexpr int cell_index(int row, int column) { return row * machine::kTextColumns + column; }

}  // namespace perudan::frontends
