// Opens a front-end from its module, beside the executable or in
// ../lib/perudan from it.
#pragma once

#include <memory>
#include <string>

#include "frontends/common/frontend.h"
#include "frontends/common/frontend_module.h"

namespace perudan::app {

// Null with *error set (one whole line) when the module cannot be loaded
// or its front-end cannot start.
std::unique_ptr<frontends::Frontend> load_frontend(const frontends::FrontendModule& module,
                                                   const frontends::FrontendOptions& options, std::string* error);

}  // namespace perudan::app
