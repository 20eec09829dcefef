// The terminal picture of the machine: the text plane's characters, and
// the graphics cells wherever the text plane shows nothing.
#pragma once

#include "frontends/terminal/terminal_cell.h"
#include "platform/machine/machine.h"

namespace perudan::frontends {

// Every byte of the text plane is decoded; control bytes, orphaned halves
// of double-byte characters and undecodable bytes show as blanks, so
// nothing the program printed reaches the terminal as a control sequence.
CellGrid compose_frame(const machine::Machine& machine, const CellGrid& graphics);

// The last row (1-based) holding a visible text character; 0 if none.
int last_text_row(const CellGrid& frame, const CellGrid& graphics);

}  // namespace perudan::frontends
