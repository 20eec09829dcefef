// Opens the window front-end from its module beside the executable.
#pragma once

#include <memory>
#include <string>

#include "frontends/common/frontend.h"

namespace perudan::app {

// Null with *error set (one whole line) when the module cannot be loaded
// or no window can be opened.
std::unique_ptr<frontends::Frontend> load_window_frontend(const frontends::FrontendOptions& options,
                                                          std::string* error);

}  // namespace perudan::app
