// The window module's entry (see frontends/common/frontend_module.h).
#include "frontends/common/frontend_module.h"
#include "frontends/window/window_frontend.h"

extern "C" perudan::frontends::Frontend* perudan_make_window_frontend(
    const perudan::frontends::FrontendOptions& options, std::string* error) {
  // release gives up ownership without destroying the frontend, so the raw pointer stays valid;
  // null passes through as null.
  return perudan::frontends::make_window_frontend(options, error).release();
}
