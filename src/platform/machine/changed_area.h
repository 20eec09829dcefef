// What a front-end must redraw since it last took the machine's changes.
#pragma once

#include "platform/machine/machine.h"

namespace perudan::machine {

// The changed graphics, and every changed cell with its neighbours, since
// a double-byte character is drawn from both of its cells. compose_into
// redraws it and says which whole cells that took.
DirtyRect changed_area(const Machine& machine);

// Its text part: every changed cell with its neighbours.
DirtyRect changed_cells_area(const Machine& machine);

}  // namespace perudan::machine
