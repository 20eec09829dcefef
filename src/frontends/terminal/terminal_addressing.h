// Whether the terminal that $TERM names can place the cursor: the
// terminal front-end draws every frame by cursor addressing, so a dumb
// terminal (or none named) would show a scrolling mess.
#pragma once

#include <string>

namespace perudan::frontends {

// False with *error set (one whole line) when term is null or empty, or
// names no terminfo entry, or one without cursor addressing ("cup").
bool terminal_can_address(const char* term, std::string* error);

}  // namespace perudan::frontends
