// The front-ends with heavy libraries (SDL2 for the window, chafa and
// GLib for the terminal) are modules beside the executable, loaded by the
// process entry only when chosen, so a run maps only what it uses. Each
// module exports one C entry that makes its front-end.
#pragma once

#include <string>

#include "frontends/common/frontend.h"

namespace perudan::frontends {

// Null with *error set (one whole line); the caller owns the result.
using FrontendModuleEntry = Frontend* (*)(const FrontendOptions& options, std::string* error);

// Which module makes a front-end (app/frontend_registry.h names them).
struct FrontendModule {
  const char* file;   // beside the executable or in ../lib/perudan from it
  const char* entry;  // exported C symbol of type FrontendModuleEntry
};

}  // namespace perudan::frontends

extern "C" perudan::frontends::Frontend* perudan_make_window_frontend(const perudan::frontends::FrontendOptions&,
                                                                      std::string*);
extern "C" perudan::frontends::Frontend* perudan_make_terminal_frontend(const perudan::frontends::FrontendOptions&,
                                                                        std::string*);
