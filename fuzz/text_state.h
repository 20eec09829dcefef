// Two machines' text planes side by side: the cursor placed on both,
// and what the text services may change compared (the graphics plane they
// never touch).
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

namespace perudan::fuzz {

// The cursor of both at the cell two input bytes pick (modulo 25 and 80).
inline void place_cursors(const std::uint8_t* bytes, machine::Machine& a, machine::Machine& b) {
  for (machine::Machine* m : {&a, &b}) {
    m->cursor_row = bytes[0] % machine::kTextRows;
    m->cursor_column = bytes[1] % machine::kTextColumns;
  }
}

inline bool same_text_state(const machine::Machine& a, const machine::Machine& b) {
  return a.text_bytes == b.text_bytes && a.text_attributes == b.text_attributes && a.text_kinds == b.text_kinds &&
         a.dirty_cells == b.dirty_cells && a.any_dirty_cell == b.any_dirty_cell && a.cursor_row == b.cursor_row &&
         a.cursor_column == b.cursor_column && a.attribute == b.attribute && a.escape == b.escape &&
         a.escape_length == b.escape_length;
}

}  // namespace perudan::fuzz
