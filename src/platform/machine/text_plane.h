// Reading the text plane back as text, for the front-ends that show it as
// characters (headless dump, terminal).
#pragma once

#include <string>

#include "platform/machine/machine.h"

namespace perudan::machine {

// Row (0-based) decoded to UTF-8: a double-byte character from its lead
// and trail cells, a control byte or an orphaned half as a blank; trailing
// blanks removed.
std::string text_row_utf8(const Machine& machine, int row);

}  // namespace perudan::machine
