// The terminal module's entry (see frontends/common/frontend_module.h).
#include "frontends/common/frontend_module.h"
#include "frontends/terminal/terminal_frontend.h"

extern "C" perudan::frontends::Frontend* perudan_make_terminal_frontend(
    const perudan::frontends::FrontendOptions& options, std::string* error) {
  // release() passes ownership to the caller, who must delete the front-end; a null result stays
  // null.
  return perudan::frontends::make_terminal_frontend(options, error).release();
}
