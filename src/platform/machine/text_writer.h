// Shift-JIS bytes onto the text plane at the cursor, as the console of the
// old machine put them: one column per byte, the attribute sequences,
// wrapping after column 80 and scrolling after row 25.
#pragma once

#include <string_view>

#include "platform/machine/machine.h"

namespace perudan::machine {

// "\n" goes to column 1 of the next row, "\r" to column 1 of this row.
// ESC "[47m" and ESC "[7m" switch the highlight on, ESC "[0m" off; other
// ESC "[" sequences are consumed without effect; a sequence may be split
// across calls. A double-byte character (lead and trail in the same call)
// that would straddle column 80 starts the next row instead.
void write_text(Machine& machine, std::string_view bytes);

// The same, one character at a time: the rules written once, without the
// fast path for plain runs that write_text takes. That path must leave
// exactly what this leaves (the text_writer fuzz target checks it).
void write_text_by_character(Machine& machine, std::string_view bytes);

// Moves the cursor back over the last `width` columns written and blanks
// them (the line editor's Backspace); stops at the top-left corner.
void erase_back(Machine& machine, int width);

}  // namespace perudan::machine
