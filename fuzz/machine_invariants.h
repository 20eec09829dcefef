// What the services keep true of the machine model whatever keys arrive.
#pragma once

#include <cstdint>

#include "check.h"
#include "platform/machine/machine.h"
#include "platform/machine/words.h"

namespace perudan::fuzz {

// The cursor stays on the plane, and every double-byte character sits
// whole within one row: a lead cell is followed by its trail cell.
inline void check_text_plane(const machine::Machine& m) {
  using machine::CellKind;
  check(m.cursor_row >= 0 && m.cursor_row < machine::kTextRows, "cursor row on the plane");
  check(m.cursor_column >= 0 && m.cursor_column < machine::kTextColumns, "cursor column on the plane");
  for (int row = 0; row < machine::kTextRows; ++row) {
    for (int column = 0; column < machine::kTextColumns; ++column) {
      const CellKind kind = m.cell(row, column).kind;
      if (kind == CellKind::kLead)
        check(column + 1 < machine::kTextColumns && m.cell(row, column + 1).kind == CellKind::kTrail,
              "lead cell followed by its trail");
      if (kind == CellKind::kTrail)
        check(column > 0 && m.cell(row, column - 1).kind == CellKind::kLead, "trail cell after its lead");
    }
  }
}

// scanf's buffer: indices in range, and the typed bytes are what the line
// editor takes (no control bytes) with at most one line end, the last.
inline void check_line_buffer(const machine::Machine& m) {
  check(m.line_read <= m.line_length && m.line_length <= machine::kLineBufferSize, "line buffer indices");
  for (std::size_t i = 0; i < m.line_length; ++i) {
    const bool last = i + 1 == m.line_length;
    check(m.line[i] >= 0x20 || (last && m.line[i] == '\n'), "typed line holds only typed bytes and its end");
  }
}

// A word at a time: it runs after every input, over 256,000 pixels.
inline void check_graphics_plane(const machine::Machine& m) {
  static_assert(machine::kScreenWidth * machine::kScreenHeight % machine::kWordBytes == 0);
  machine::Word bits = 0;
  for (std::size_t i = 0; i < m.pixels.size(); i += machine::kWordBytes) bits |= machine::load_word(&m.pixels[i]);
  check((bits & 0xF8 * machine::kEveryByte) == 0, "pixel colour index 0..7");
}

}  // namespace perudan::fuzz
