// What the text writer may change, compared between two machines; the
// graphics plane it never touches.
#pragma once

#include "platform/machine/machine.h"

namespace perudan::fuzz {

inline bool same_text_state(const machine::Machine& a, const machine::Machine& b) {
  return a.text_bytes == b.text_bytes && a.text_attributes == b.text_attributes && a.text_kinds == b.text_kinds &&
         a.dirty_cells == b.dirty_cells && a.any_dirty_cell == b.any_dirty_cell && a.cursor_row == b.cursor_row &&
         a.cursor_column == b.cursor_column && a.attribute == b.attribute && a.escape == b.escape &&
         a.escape_length == b.escape_length;
}

}  // namespace perudan::fuzz
