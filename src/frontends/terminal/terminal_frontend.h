// The front-end for any terminal (also over SSH): text as characters,
// graphics through chafa, keys from the raw terminal.
#pragma once

#include <memory>
#include <string>

#include "frontends/common/frontend.h"

namespace perudan::frontends {

// Null with *error set (one line, no newline) when standard input and
// output are not a usable terminal.
std::unique_ptr<Frontend> make_terminal_frontend(const FrontendOptions& options, std::string* error);

}  // namespace perudan::frontends
