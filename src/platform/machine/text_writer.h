// Shift-JIS bytes onto the text plane at the cursor, as the console of the
// old machine put them: one column per byte, the attribute sequences,
// wrapping after column 80 and scrolling after row 25.
#pragma once

#include <string_view>

#include "platform/machine/machine.h"

namespace perudan::machine {

// "\n" goes to column 1 of the next row, "\r" to column 1 of this row.
// ESC "[47m" and ESC "[7m" switch the highlight on, ESC "[0m" off, taking
// no columns; a sequence may be split across calls. Any other byte takes
// its column as itself, an ESC and the bytes after it too (ESC "[31m" is
// five cells). A double-byte character (lead and trail in the same call)
// that would straddle column 80 starts the next row instead.
void write_text(Machine& machine, std::string_view bytes);

// The kinds write_text gives the cells of `bytes` written at once where
// nothing wraps: a lead byte with a trail byte after it makes a pair, any
// other byte a single cell (for ESC, "\n" and "\r", which may make none,
// a single cell too: callers keep them out).
void character_kinds(std::string_view bytes, CellKind* kinds);

// What write_text(bytes) does, for bytes without ESC, "\n" or "\r" whose
// kinds character_kinds gave, when no sequence is pending and the bytes
// end within the cursor's row: cells compared and stored a word at a
// time, for printf's lines. Otherwise returns false, changing
// nothing.
bool write_characters(Machine& machine, std::string_view bytes, const CellKind* kinds);

// Moves the cursor back over the last `width` columns written and blanks
// them (the line editor's Backspace); stops at the top-left corner.
void erase_back(Machine& machine, int width);

}  // namespace perudan::machine
