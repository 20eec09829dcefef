// The entry point of the loadable window module: SDL and its fifty-odd
// libraries are mapped only when a window is really opened, so the
// terminal and headless runs start fast and small.
#include "frontends/window/window_frontend.h"
#include "frontends/window/window_module.h"

extern "C" perudan::frontends::Frontend* perudan_make_window_frontend(
    const perudan::frontends::FrontendOptions& options, std::string* error) {
  return perudan::frontends::make_window_frontend(options, error).release();
}
