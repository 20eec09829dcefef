// The front-end for a desktop window (SDL2): the composited 640 x 400
// screen with integer scaling.
#pragma once

#include <memory>
#include <string>

#include "frontends/common/frontend.h"

namespace perudan::frontends {

// Null with *error set (one line, no newline) when no window can be opened.
std::unique_ptr<Frontend> make_window_frontend(const FrontendOptions& options, std::string* error);

}  // namespace perudan::frontends
