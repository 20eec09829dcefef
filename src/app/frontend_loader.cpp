/*
 * Loads a front-end's shared library, looks up its factory by name and calls it; a step that fails
 * here leaves its line in *error and gives null.
 */
#include "app/frontend_loader.h"

#include <dlfcn.h>

#include <filesystem>

#include "app/module_path.h"
#include "frontends/common/quoted.h"

namespace perudan::app {

std::unique_ptr<frontends::Frontend> load_frontend(const frontends::FrontendModule& module,
                                                   const frontends::FrontendOptions& options, std::string* error) {
  const std::filesystem::path path = module_path(module.file);
  if (path.empty()) {
    *error = std::string("perudan: cannot load a front-end: ") + module.file +
             " is neither beside the executable nor in ../lib/perudan";
    return nullptr;
  }
  // Kept loaded for the life of the process: the front-end's code lives there.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW resolves the module's functions at load time, so a missing one shows up here instead
  // of in the middle of a run.
  if (!handle) {
    *error = std::string("perudan: cannot load a front-end: ") + ::dlerror();
    return nullptr;
  }
  const auto entry = reinterpret_cast<frontends::FrontendModuleEntry>(::dlsym(handle, module.entry));
  if (!entry) {
    *error = "perudan: cannot load a front-end: " + frontends::quoted(path.string()) + " has no " + module.entry;
    return nullptr;
  }
  // The caller owns what the factory made; a null from it is passed on, *error being the factory's
  // to fill.
  return std::unique_ptr<frontends::Frontend>(entry(options, error));
}

}  // namespace perudan::app
