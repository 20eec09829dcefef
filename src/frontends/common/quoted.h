// How a name from outside (a file name, an option's value, TERM) appears
// in a message: between single quotes, with every byte that could change
// the terminal or forge a line shown as an escape instead. Control bytes
// (C0, DEL and the C1 controls) and bytes that are no UTF-8 become \xHH
// (\n, \r, \t and \e for the common ones); a backslash and a quote are
// escaped, so the quoted text ends only at its closing quote. Well-formed
// UTF-8 (a Japanese file name) stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace perudan::frontends {

std::string quoted(std::string_view text);

}  // namespace perudan::frontends
